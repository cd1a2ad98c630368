#include "Utility/Helpers.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/file.h>

#include <vector>

namespace {

// Copies through a temporary file renamed over the target, so a copy that
// fails half way never leaves a truncated target behind.
bool CopyFileReplacing(const wxString& from, const wxString& to)
{
    wxFile source;
    if (!source.Open(from))
        return false;
    const wxFileOffset length = source.Length();
    if (length == wxInvalidOffset)
        return false;
    std::vector<char> bytes(static_cast<size_t>(length));
    if (!bytes.empty() &&
        source.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return false;

    wxTempFile target(to);
    if (!target.IsOpened())
        return false;
    if (!bytes.empty() && !target.Write(bytes.data(), bytes.size())) {
        target.Discard();
        return false;
    }
    return target.Commit();
}

} // namespace

bool BackupConfigFile(const wxString& path, bool make)
{
    const wxString backup = path + ".bak";
    return make ? CopyFileReplacing(path, backup) : CopyFileReplacing(backup, path);
}

wxSize GetVirtualScreenSize()
{
    wxRect all;
    const unsigned count = wxDisplay::GetCount();
    for (unsigned i = 0; i < count; ++i)
        all.Union(wxDisplay(i).GetGeometry());
    return all.GetSize();
}
