// The clip database: reading stored clips (their formats, their whole record,
// the next one for Quick Copy, the description) and two summaries over many
// clips.
#include "Core/MCContentData.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <set>

namespace {

// Code of the failure when no clip has the id asked for.
constexpr int resultEmptyCode = 100;

// The time of capture from its stored text, to the second; invalid when the
// text is not a date and time.
wxDateTime ParseCreated(const wxString& text)
{
    wxDateTime created;
    wxString::const_iterator end;
    if (text.empty() || !created.ParseDateTime(text, &end))
        return wxDateTime();
    created.SetMillisecond(0);
    return created;
}

// The UTF-16 code unit that `c` begins with: characters beyond the first
// plane begin with a lead surrogate, below U+E000.
wxUint32 FirstUtf16Unit(wxUniChar c)
{
    const wxUint32 value = c.GetValue();
    return value > 0xFFFF ? 0xD800 + ((value - 0x10000) >> 10) : value;
}

// Ordinal order of the UTF-16 code units, the order in which format names are
// listed everywhere (capitals before small letters).
struct Utf16Less
{
    bool operator()(const wxString& a, const wxString& b) const
    {
        auto left = a.begin();
        auto right = b.begin();
        for (; left != a.end() && right != b.end(); ++left, ++right) {
            const wxUint32 x = (*left).GetValue();
            const wxUint32 y = (*right).GetValue();
            if (x == y)
                continue;
            const wxUint32 unitX = FirstUtf16Unit(*left);
            const wxUint32 unitY = FirstUtf16Unit(*right);
            // Equal first units: both beyond the first plane (ordered by code
            // point), or a lone surrogate against a pair (the pair is longer).
            if (unitX != unitY)
                return unitX < unitY;
            return x < y;
        }
        return left == a.end() && right != b.end();
    }
};

} // namespace

MCContentDataBasePtr MyDataProvider::GetClipboardContentDataBase(int id)
{
    wxCHECK_MSG(IsOpen(), nullptr, "Database should be opened");
    try {
        SqlStatement query = db->PrepareStatement("SELECT data FROM log WHERE id=?;");
        query.Bind(1, id);
        SqlResultSet row = query.ExecuteQuery();
        if (!row.NextRow())
            throw SqlException(resultEmptyCode, "Result is empty");
        auto clip = std::make_shared<MCContentDataBase>();
        // A damaged blob gives the formats read before the damage.
        clip->Load(row.GetBlob(0), true);
        return clip;
    } catch (const SqlException& e) {
        wxLogError(_("Can't get clipboard content from database.\n Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
        return nullptr;
    }
}

wxString MyDataProvider::GetDescriptionById(int id)
{
    wxCHECK_MSG(IsOpen(), wxString(), "Database should be opened");
    try {
        SqlStatement query = db->PrepareStatement("SELECT description FROM log WHERE id=?;");
        query.Bind(1, id);
        SqlResultSet row = query.ExecuteQuery();
        return row.NextRow() ? row.GetAsString("description") : wxString();
    } catch (const SqlException&) {
        // A missing description reads as empty; callers need no report.
        return wxString();
    }
}

MCContentDataPtr MyDataProvider::GetClipboardContentDataForQuickPaste(int id, bool newer)
{
    wxCHECK_MSG(IsOpen(), nullptr, "Database should be opened");
    try {
        SqlStatement query = db->PrepareStatement(
            newer
                ? "SELECT data, id, description, type FROM log WHERE id>? ORDER by id ASC limit 1;"
                : "SELECT data, id, description, type FROM log WHERE id<? ORDER by id DESC limit "
                  "1;");
        query.Bind(1, id);
        SqlResultSet row = query.ExecuteQuery();
        // The given clip is the newest or the oldest: nothing to report.
        if (!row.NextRow())
            return nullptr;
        auto clip = std::make_shared<MCContentData>(row.GetBlob(0), true);
        clip->id = row.GetInt(1);
        clip->description = row.GetAsString(2);
        clip->type = row.GetInt(3);
        return clip;
    } catch (const SqlException& e) {
        wxLogError(_("Can't get clipboard content from database.\n Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
        return nullptr;
    }
}

MCContentDataPtr MyDataProvider::GetMCContentDataFromDB(int id, bool parse)
{
    wxCHECK_MSG(IsOpen(), nullptr, "Database should be opened");
    MCContentDataPtr clip;
    try {
        SqlStatement query =
            db->PrepareStatement("SELECT created, title, type, description, appname, apptitle, "
                                 "data, datasize, url FROM log WHERE id=?;");
        query.Bind(1, id);
        SqlResultSet row = query.ExecuteQuery();
        if (!row.NextRow())
            throw SqlException(resultEmptyCode, "Result is empty");
        if (parse) {
            clip = std::make_shared<MCContentData>(row.GetBlob(6), true);
        } else {
            clip = std::make_shared<MCContentData>();
            clip->data = row.GetBlob(6);
        }
        clip->id = id;
        clip->created = ParseCreated(row.GetAsString(0));
        clip->title = row.GetAsString(1);
        clip->type = row.GetInt(2);
        clip->description = row.GetAsString(3);
        clip->appname = row.GetAsString(4);
        clip->apptitle = row.GetAsString(5);
        clip->datasize = row.GetInt(7);
        clip->url = row.GetAsString(8);
    } catch (const SqlException& e) {
        wxLogError(_("GetMCContentDataFromDB Error (%d): %s"), PrimaryCode(e), e.GetMessage());
    }
    return clip;
}

wxArrayString MyDataProvider::GetFormatNamesForLastXClips(int count)
{
    wxCHECK_MSG(IsOpen(), wxArrayString(), "Database should be opened");
    wxArrayString result;
    // The engine reads a negative LIMIT as none at all, which would unpack
    // every stored clip.
    if (count <= 0)
        return result;
    try {
        SqlStatement query = db->PrepareStatement("SELECT data FROM log ORDER by id DESC limit ?");
        query.Bind(1, count);
        SqlResultSet rows = query.ExecuteQuery();
        std::set<wxString, Utf16Less> names;
        while (rows.NextRow()) {
            MCContentDataBase clip;
            clip.Load(rows.GetBlob(0), true);
            for (const MCFormatDataPtr& format : clip.formats)
                names.insert(format->name);
        }
        for (const wxString& name : names)
            result.Add(name);
    } catch (const SqlException& e) {
        wxLogError(_("Can't get clipboard content from database.\n Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
    }
    return result;
}

wxArrayString MyDataProvider::GetListAppnamesAndCountForCleanupWizard()
{
    wxCHECK_MSG(IsOpen(), wxArrayString(), "Database should be opened");
    try {
        SqlResultSet rows = db->ExecuteQuery("SELECT appname, COUNT(appname) FROM log WHERE "
                                             "starred = 0 GROUP BY appname order by "
                                             "COUNT(appname) DESC");
        wxArrayString result;
        while (rows.NextRow())
            result.Add(rows.GetAsString(1) + " - " + rows.GetAsString(0));
        return result;
    } catch (const SqlException& e) {
        wxLogError(
            _("Can't GetListAppnamesAndCountForCleanupWizard from database .\n Error (%d): %s"),
            PrimaryCode(e), e.GetMessage());
        return wxArrayString();
    }
}
