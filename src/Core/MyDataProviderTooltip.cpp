// The clip database: the tooltip text of one clip, laid out as the main
// window's options say. Lives with the program (not the clip library)
// because it reads those options at every call.
#include "Core/ClipTooltipText.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "MainFrame.h"

#include <wx/debug.h>

#include <variant>

namespace {

// Code of the failure when no clip has the id asked for.
constexpr int noTooltipRowCode = 110;

// The live option, or its default while there is no main window (tools and
// tests that run without one).
bool TooltipOption(bool MainFrameOptions::*field, const char* key)
{
    if (mainFrame)
        return mainFrame->*field;
    const MainFrameOption* option = FindMainFrameOption(key);
    return option && std::get<bool>(option->defaultValue);
}

} // namespace

wxString FormatTooltipText(const wxString& text)
{
    return FormatTooltipText(text, TooltipOption(&MainFrameOptions::useOwnWordWrapForTooltips,
                                                 "/Options/UseOwnWordWrapForTooltips"));
}

wxString MyDataProvider::GetToolTipForItem(int id)
{
    wxCHECK_MSG(IsOpen(), wxString(), "Database should be opened");
    try {
        SqlStatement query = db->PrepareStatement(
            "SELECT created, description, appname, apptitle, tags, starred, url FROM log "
            "WHERE id=?;");
        query.Bind(1, id);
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
        return MakeClipTooltipText(
            clip, TooltipOption(&MainFrameOptions::clipInfoAtTop, "/Options/ClipInfoAtTop"),
            TooltipOption(&MainFrameOptions::useOwnWordWrapForTooltips,
                          "/Options/UseOwnWordWrapForTooltips"));
    } catch (const SqlException& e) {
        // No tooltip is no news for the user: only the assertion handler hears.
        wxFAIL_MSG(wxString::Format("Can't get ToolTip for item.\n Error (%d): %s", PrimaryCode(e),
                                    e.GetMessage()));
        return wxString();
    }
}
