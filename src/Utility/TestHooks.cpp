#include "Utility/TestHooks.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/treectrl.h>

#include <cstdio>
#include <cstdlib>

void ReportTreeForTests(const wxTreeCtrl& tree)
{
    static const char* const path = std::getenv("KESTRILOG_TEST_TREE_FILE");
    if (!path || !*path)
        return;
    wxString text;
    const wxTreeItemId root = tree.GetRootItem();
    if (root.IsOk()) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree.GetFirstChild(root, cookie); item.IsOk();
             item = tree.GetNextChild(root, cookie))
            text << tree.GetItemText(item) << "\n";
    }
    // Whole or not at all: the reader never sees a file being written.
    const wxString target = wxString::FromUTF8(path);
    const wxString temporary = target + ".new";
    {
        wxFFile file(temporary, "wb");
        if (!file.IsOpened() || !file.Write(text, wxConvUTF8) || !file.Close())
            return;
    }
    std::rename(temporary.utf8_str(), target.utf8_str());
}
