#include "Utility/TestHooks.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Whole or not at all: the reader never sees a file being written.
void ReplaceFile(const char* path, const wxString& text)
{
    const wxString target = wxString::FromUTF8(path);
    const wxString temporary = target + ".new";
    {
        wxFFile file(temporary, "wb");
        if (!file.IsOpened() || !file.Write(text, wxConvUTF8) || !file.Close())
            return;
    }
    std::rename(temporary.utf8_str(), target.utf8_str());
}

} // namespace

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
    ReplaceFile(path, text);
}

void ReportMenuBarForTests(const wxMenuBar& menuBar)
{
    static const char* const path = std::getenv("KESTRILOG_TEST_MENU_FILE");
    if (!path || !*path)
        return;
    wxString text;
    for (size_t i = 0; i < menuBar.GetMenuCount(); ++i) {
        text << wxMenuItem::GetLabelText(menuBar.GetMenuLabel(i)) << "\n";
        for (const wxMenuItem* item : menuBar.GetMenu(i)->GetMenuItems()) {
            if (!item->IsSeparator())
                text << "  " << item->GetItemLabelText() << "\n";
        }
    }
    ReplaceFile(path, text);
}

bool LanguageQuestionSkippedForTests()
{
    const char* skip = std::getenv("KESTRILOG_TEST_SKIP_LANGUAGE_QUESTION");
    return skip && *skip;
}

std::chrono::milliseconds WaitForOtherPrograms(std::chrono::milliseconds usual)
{
    const char* text = std::getenv("KESTRILOG_TEST_WAIT_FOR_OTHERS_MS");
    if (!text || !*text)
        return usual;
    char* end = nullptr;
    const long long ms = std::strtoll(text, &end, 10);
    // Never shorter, and never longer than a minute.
    if (*end != '\0' || ms <= usual.count())
        return usual;
    return std::chrono::milliseconds(std::min(ms, 60'000LL));
}
