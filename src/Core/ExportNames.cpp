#include "Core/ExportNames.h"

#include "Utility/Helpers.h"

#include <wx/config.h>
#include <wx/intl.h>

#include <clocale>
#include <locale.h>

namespace {

// The conversions that the C runtime's time formatting knows.
const char* const knownConversions = "aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%";

// Whether every "%" of the format starts a known conversion (with the
// alternate-form flag "#" allowed before it).
bool HasOnlyKnownConversions(const wxString& format)
{
    for (size_t i = 0; i < format.length(); ++i) {
        if (format[i] != '%')
            continue;
        size_t next = i + 1;
        if (next < format.length() && format[next] == '#')
            ++next;
        if (next >= format.length() || !wxString(knownConversions).Contains(format[next]))
            return false;
        i = next;
    }
    return true;
}

// Switches this thread to a named C runtime locale for its life.
class ThreadLocale
{
public:
    explicit ThreadLocale(const wxString& name)
    {
        locale = newlocale(LC_ALL_MASK, name.utf8_string().c_str(), static_cast<locale_t>(0));
        if (locale)
            previous = uselocale(locale);
    }
    ~ThreadLocale()
    {
        if (!locale)
            return;
        uselocale(previous);
        freelocale(locale);
    }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

private:
    locale_t locale = static_cast<locale_t>(0);
    locale_t previous = static_cast<locale_t>(0);
};

// `text` cut to at most `bytes` bytes of UTF-8, at a character boundary.
wxString CutToBytes(const wxString& text, size_t bytes)
{
    wxString cut;
    size_t used = 0;
    for (const wxUniChar c : text) {
        const size_t size = wxString(c).utf8_string().size();
        if (used + size > bytes)
            break;
        cut += c;
        used += size;
    }
    return cut;
}

} // namespace

wxString InvalidExTimeText()
{
    return _(" <Invalid ExTime(...) parameter> ");
}

wxString ClipFileName(int id, const wxString& title, const wxString& extension)
{
    wxString cleaned = title;
    ReplaceForbiddenFileNameChars(cleaned, "_", true);
    return LimitFileNameBytes(wxString::Format("%i.", id) + cleaned.Left(20) + extension,
                              extension);
}

wxString LimitFileNameBytes(const wxString& name, const wxString& keep)
{
    if (name.utf8_string().size() <= maxFileNameBytes)
        return name;
    const size_t keepBytes = keep.utf8_string().size();
    if (keepBytes >= maxFileNameBytes || !name.EndsWith(keep))
        return CutToBytes(name, maxFileNameBytes);
    const wxString stem = name.Left(name.length() - keep.length());
    return CutToBytes(stem, maxFileNameBytes - keepBytes) + keep;
}

wxString BuildExportPath(const wxString& folder, const wxString& name, const wxDateTime& when)
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    const wxString locale = config ? config->Read("/Macros/LocateForExTime", "") : wxString();
    wxString expanded = name;
    ExpandExTime(expanded, locale, when);
    ReplaceForbiddenFileNameChars(expanded, ".", true);
    expanded = LimitFileNameBytes(expanded);
    // Cutting may leave dots at the end again.
    ReplaceForbiddenFileNameChars(expanded, ".", true);
    if (expanded.empty())
        expanded = "KestrilogExport";
    return folder + wxFILE_SEP_PATH + expanded;
}

void ExpandExTime(wxString& name, const wxString& locale, const wxDateTime& when)
{
    size_t start = 0;
    size_t end = 0;
    wxString parameter;
    while (FindExTime(name, "%ExTime(", start, end, parameter))
        name = name.Left(start) + FormatExTime(parameter, locale, when) + name.Mid(end);
}

bool FindExTime(const wxString& text, const wxString& marker, size_t& start, size_t& end,
                wxString& parameter)
{
    const size_t found = text.find(marker);
    if (found == wxString::npos)
        return false;
    const size_t from = found + marker.length();
    size_t close = from;
    while (true) {
        close = text.find(")%", close);
        if (close == wxString::npos)
            return false;
        if (close > from && text[close - 1] == '\\') {
            ++close;
            continue;
        }
        break;
    }
    start = found;
    end = close + 2;
    parameter = text.Mid(from, close - from);
    return true;
}

wxString ExTimeFormat(const wxString& parameter)
{
    const wxString placeholder = "FP_DIES_REPLACE";
    wxString format = parameter;
    format.Replace("\\#", placeholder);
    format.Replace("\\)", ")");
    format.Replace("###", "%" + placeholder);
    format.Replace("#", "%");
    format.Replace(placeholder, "#");
    return format;
}

wxString FormatExTime(const wxString& parameter, const wxString& locale, const wxDateTime& when)
{
    const wxDateTime time = when.IsValid() ? when : wxDateTime::Now();
    const wxString format = ExTimeFormat(parameter);
    if (format.empty() || !HasOnlyKnownConversions(format))
        return InvalidExTimeText();
    wxString result;
    {
        // For this thread only: the rest of the program keeps its locale.
        const ThreadLocale named(locale);
        result = time.Format(format, wxDateTime::Local);
    }
    return result.empty() ? InvalidExTimeText() : result;
}
