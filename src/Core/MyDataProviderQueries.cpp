// The clip database: counting clips and running a filter as a statement.
#include "Core/FilterHelper.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace {

// The condition of a filter, empty for none.
wxString ConditionOf(const FilterHelperPtr& filter)
{
    return filter ? filter->GetFilterText() : wxString();
}

} // namespace

int MyDataProvider::GetCountClipInDatabase(FilterHelperPtr filter)
{
    wxCHECK_MSG(IsOpen(), 0, "Database should be opened");
    try {
        // count(*) lets the engine add up the entries of its narrowest index
        // page by page (the star index), where count(id) would step through
        // every row: milliseconds instead of a scan at a million clips. The
        // id is never null, so both give the same number.
        if (!filter || !filter->IsSet())
            return db->ExecuteScalar("SELECT count(*) FROM log;");
        SqlStatement count = db->PrepareStatement("SELECT count(id)" + FromLog(filter) + "WHERE " +
                                                  filter->GetFilterText());
        filter->BindParams(count);
        return count.ExecuteScalar();
    } catch (const SqlException& e) {
        wxLogError(_("GetCountClipInDatabase Error : %s.\n Error (%d): %s"), ConditionOf(filter),
                   PrimaryCode(e), e.GetMessage());
        return 0;
    }
}

int MyDataProvider::GetCountNotStarredClipInDatabase()
{
    wxCHECK_MSG(IsOpen(), 0, "Database should be opened");
    try {
        return db->ExecuteScalar("SELECT count(id) FROM log where starred = 0;");
    } catch (const SqlException& e) {
        wxLogError(_("GetCountNotStarredClipInDatabase Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
        return 0;
    }
}

int MyDataProvider::GetCountStarredClipInDatabase()
{
    wxCHECK_MSG(IsOpen(), 0, "Database should be opened");
    try {
        return db->ExecuteScalar("SELECT count(id) FROM log where starred > 0;");
    } catch (const SqlException& e) {
        wxLogError(_("GetCountStarredClipInDatabase Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
        return 0;
    }
}

bool MyDataProvider::RunSQLUsingFilter(FilterHelperPtr filter)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(filter && filter->IsSet(), false, "Filter can't be empty");
    try {
        SqlStatement statement = db->PrepareStatement(filter->GetFilterText());
        filter->BindParams(statement);
        // One step runs a DELETE or UPDATE to its end.
        statement.ExecuteQuery();
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't RunSQLUsingFilter.\n Error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return false;
    }
}
