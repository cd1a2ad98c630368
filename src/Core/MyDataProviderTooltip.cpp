// The clip database: the tooltip text of one clip, laid out as the main
// window's options say at every call.
#include "Core/ClipTooltipText.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <wx/debug.h>
#include <wx/log.h>

namespace {

// Code of the failure when no clip has the id asked for.
constexpr int noTooltipRowCode = 110;

} // namespace

wxString MyDataProvider::GetToolTipForItem(int id, const ClipTooltipLayout& layout)
{
    wxCHECK_MSG(IsOpen(), wxString(), "Database should be opened");
    try {
        // Only the start of the description that the tooltip can show, and
        // one character more to tell that it is cut: the description of a
        // large text is megabytes.
        SqlStatement query = db->PrepareStatement(
            "SELECT created, substr(description, 1, ?), appname, apptitle, tags, starred, url "
            "FROM log WHERE id=?;");
        query.Bind(1, static_cast<int>(maxTooltipChars + 1));
        query.Bind(2, id);
        SqlResultSet row = query.ExecuteQuery();
        if (!row.NextRow())
            throw SqlException(noTooltipRowCode, "Result is empty");
        ClipTooltipInfo clip;
        clip.created = row.GetAsString(0);
        clip.description = row.GetAsString(1);
        clip.appname = row.GetAsString(2);
        clip.apptitle = row.GetAsString(3);
        clip.tags = row.GetAsString(4);
        clip.starred = row.GetInt(5) != 0;
        clip.url = row.GetAsString(6);
        return MakeClipTooltipText(clip, layout.clipInfoAtTop, layout.useOwnWordWrap);
    } catch (const SqlException& e) {
        const int code = PrimaryCode(e);
        if (code == SqlException::Busy || code == SqlException::Locked) {
            wxLogDebug("No tooltip while the clip history is locked: %s", e.GetMessage());
            return wxString();
        }
        // The damage has been said, once, by whoever listens for it; a clip
        // on a damaged page is no fault of the program's.
        if (e.IsDamage()) {
            wxLogDebug("No tooltip for clip %d of a damaged history: %s", id, e.GetMessage());
            return wxString();
        }
        // No tooltip is no news for the user: only the assertion handler hears.
        wxFAIL_MSG(
            wxString::Format("Can't get ToolTip for item.\n Error (%d): %s", code, e.GetMessage()));
        return wxString();
    }
}
