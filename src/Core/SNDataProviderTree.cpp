// Filling the snippets tree from the database: the whole tree (optionally
// filtered) and one item with its subtree.
#include "Core/SNDataProvider.h"

#include "Core/SNTreeCtrl.h"
#include "Core/SnippetsTab.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/wupdlock.h>

namespace {

// Folders below this depth are not shown: a file made elsewhere could nest
// them deeply enough to exhaust the stack of the recursive filling.
constexpr int maxFolderDepth = 64;

// Names up to this many bytes are read whole for their titles.
constexpr int longestWholeName = 4 * SNTreeCtrl::maxTitleChars;

// The picture of a type; types without one of their own show as unknown.
int ImageOf(int type)
{
    return type == SNDataBase::SNT_FOLDER || type == SNDataBase::SNT_TEXT ||
                   type == SNDataBase::SNT_CLIP
               ? type
               : 1;
}

// The tab ignores the tree's selection changes while it is rebuilt.
class IgnoreTreeEvents
{
public:
    explicit IgnoreTreeEvents(wxWindow* tabWindow) : tab(dynamic_cast<SnippetsTab*>(tabWindow))
    {
        if (tab)
            tab->SetIgnoreTreeEvents(true);
    }
    ~IgnoreTreeEvents()
    {
        if (tab)
            tab->SetIgnoreTreeEvents(false);
    }
    IgnoreTreeEvents(const IgnoreTreeEvents&) = delete;
    IgnoreTreeEvents& operator=(const IgnoreTreeEvents&) = delete;

private:
    SnippetsTab* tab;
};

} // namespace

// A file made elsewhere is a graph rather than a tree: ids may repeat, and
// parents may loop. Each folder id has its children listed once per filling,
// so each row is shown once at most, whatever the file holds.
struct SNDataProvider::TreeFill
{
    TreeFill(SNTreeCtrl* tree, const wxString& filter) : tree(tree), filter(filter) {}

    SNTreeCtrl* tree;
    wxString filter;
    std::set<int> listedFolders;
    size_t items = 0;
    // Rows were left out for want of room.
    bool cut = false;
};

wxString SNDataProvider::TitleColumn() const
{
    // Where the ids are the row ids, a long name is left out of the query,
    // which then only measures it, and read from its start (TitleOf).
    if (!readOnly)
        return wxString::Format("iif(octet_length(name) <= %d, name, NULL)", longestWholeName);
    return wxString::Format("substr(name, 1, %d)", SNTreeCtrl::maxTitleChars);
}

wxString SNDataProvider::TitleOf(const SqlResultSet& row, int id)
{
    if (!readOnly && row.IsNull(0))
        return db->ReadTextStart("common", "name", id, SNTreeCtrl::maxTitleChars);
    return SNTreeCtrl::TitleOf(row.GetAsString(0));
}

bool SNDataProvider::FillTree(SNTreeCtrl* tree, int pid, wxTreeItemId parent,
                              const wxString& filter)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    TreeFill fill(tree, filter);
    if (parent.IsOk())
        return FillTreeLevel(fill, pid, parent, 0);

    wxWindow* tab = tree->GetParent();
    wxWindowUpdateLocker frozen(tab);
    IgnoreTreeEvents ignoring(tab);
    tree->DeleteAllItems();
    const wxTreeItemId root =
        tree->AddRoot("root", -1, -1, new SNTreeCtrl::MyItemData(0, SNDataBase::SNT_FOLDER));
    const bool filled = FillTreeLevel(fill, pid, root, 0);
    if (fill.cut)
        wxLogWarning(_("The snippets file %s holds more items than can be shown: the first %d "
                       "are shown."),
                     fileName, static_cast<int>(maxTreeItems));
    if (!filled)
        return false;
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(root, cookie);
    if (first.IsOk())
        tree->SelectItem(first);
    return true;
}

bool SNDataProvider::FillTreeLevel(TreeFill& fill, int pid, wxTreeItemId parent, int depth)
{
    if (!fill.listedFolders.insert(pid).second)
        return true;
    SNTreeCtrl* tree = fill.tree;
    try {
        const wxString columns = TitleColumn() + ", id, type";
        SqlStatement query;
        if (fill.filter.empty()) {
            query = db->PrepareStatement(wxString::Format(
                "SELECT %s FROM common WHERE pid = %i ORDER BY pos", columns, pid));
        } else {
            // The pattern meets what the user sees of a snippet: its name, a
            // text snippet's text, a clip snippet's description; never the
            // compressed blob of a clip.
            query = db->PrepareStatement(
                "SELECT " + columns +
                " FROM common WHERE pid = ? AND (type = ? OR name LIKE ? OR "
                "(type = ? AND data LIKE ?) OR (type = ? AND description LIKE ?)) ORDER BY pos");
            query.Bind(1, pid);
            query.Bind(2, static_cast<int>(SNDataBase::SNT_FOLDER));
            query.Bind(3, fill.filter);
            query.Bind(4, static_cast<int>(SNDataBase::SNT_TEXT));
            query.Bind(5, fill.filter);
            query.Bind(6, static_cast<int>(SNDataBase::SNT_CLIP));
            query.Bind(7, fill.filter);
        }
        SqlResultSet rows = query.ExecuteQuery();
        while (rows.NextRow()) {
            if (fill.items >= maxTreeItems) {
                fill.cut = true;
                break;
            }
            const int type = rows.GetInt(2);
            wxCHECK_MSG(type != SNDataBase::SNT_INVALID, false, "Invalid Item???");
            const int id = rows.GetInt(1);
            // Ids below 1 are never given out; such a row (from a file made
            // elsewhere) could be its own parent.
            if (id <= 0)
                continue;
            const wxTreeItemId item = tree->AppendItem(parent, TitleOf(rows, id), ImageOf(type), -1,
                                                       new SNTreeCtrl::MyItemData(id, type));
            ++fill.items;
            if (type != SNDataBase::SNT_FOLDER)
                continue;
            if (depth + 1 < maxFolderDepth)
                FillTreeLevel(fill, id, item, depth + 1);
            if (!fill.filter.empty() && !tree->ItemHasChildren(item))
                tree->Delete(item);
        }
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("FillTree error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return false;
    }
}

wxTreeItemId SNDataProvider::InsertItemInTree(SNTreeCtrl* tree, int id, wxTreeItemId parent,
                                              wxTreeItemId previous)
{
    wxCHECK_MSG(IsOpen(), wxTreeItemId(), "Database should be opened");
    try {
        SqlResultSet row = db->ExecuteQuery(
            wxString::Format("SELECT %s, type FROM common WHERE id = %i", TitleColumn(), id));
        if (!row.NextRow())
            return wxTreeItemId();
        const int type = row.GetInt(1);
        wxCHECK_MSG(type != SNDataBase::SNT_INVALID, wxTreeItemId(), "Invalid Item???");
        auto* data = new SNTreeCtrl::MyItemData(id, type);
        const wxString name = TitleOf(row, id);
        const wxTreeItemId item =
            previous.IsOk() ? tree->InsertItem(parent, previous, name, ImageOf(type), -1, data)
                            : tree->AppendItem(parent, name, ImageOf(type), -1, data);
        if (type == SNDataBase::SNT_FOLDER && id > 0) {
            TreeFill fill(tree, wxString());
            FillTreeLevel(fill, id, item, 0);
        }
        return item;
    } catch (const SqlException& e) {
        wxLogError(_("InsertItemInTree error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return wxTreeItemId();
    }
}
