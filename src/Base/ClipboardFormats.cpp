#include "Base/ClipboardFormats.h"

#include <map>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// The registry lives as long as the process; ids are never reused.
class FormatRegistry
{
public:
    int Register(const wxString& name)
    {
        if (name.empty())
            return 0;
        std::lock_guard lock(mutex);
        auto [it, inserted] = ids.try_emplace(name, 0);
        if (inserted) {
            if (names.size() >= static_cast<size_t>(0xFFFF - firstRegisteredFormat)) {
                ids.erase(it);
                return 0; // the platform's id space is full
            }
            it->second = firstRegisteredFormat + static_cast<int>(names.size());
            names.push_back(name);
        }
        return it->second;
    }

    wxString Name(int format)
    {
        std::lock_guard lock(mutex);
        const long index = static_cast<long>(format) - firstRegisteredFormat;
        if (index < 0 || index >= static_cast<long>(names.size()))
            return wxString();
        return names[static_cast<size_t>(index)];
    }

private:
    std::mutex mutex;
    std::map<wxString, int> ids;
    std::vector<wxString> names;
};

FormatRegistry& Registry()
{
    static FormatRegistry registry;
    return registry;
}

} // namespace

int RegisterClipboardFormat(const wxString& name)
{
    return Registry().Register(name);
}

wxString GetRegisteredFormatName(int format)
{
    return Registry().Name(format);
}

} // namespace platform
