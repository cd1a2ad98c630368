#pragma once

// Hosts for what a test makes without a main window or a snippets tab: no
// tooltips, tab, wizard, editor or paste, the options' defaults.

#include "Core/HistoryHost.h"
#include "Core/SnippetHost.h"

#include <wx/string.h>

class StubHistoryHost : public HistoryHost
{
public:
    void HideTooltip() override {}
    void IncreaseUseCounter(bool copy) override { ++(copy ? copies : pastes); }
    MyDataProvider* GetHistoryDataProvider() override { return historyProvider; }
    DatabaseTab* GetHistoryTab() override { return nullptr; }
    FilterHelperPtr GetHistoryFilter() override { return nullptr; }
    void RefreshHistoryAndShowWindow() override {}
    void HistoryClipsDeleted() override {}
    void OpenCleanupWizard() override {}
    void CleanupWizardClosed(wxWindow*) override {}
    long GetCountStoredItems() const override { return countStoredItems; }
    void SetCountStoredItems(long count) override { countStoredItems = count; }
    wxString GetSnippetsDatabasePath() override { return wxString(); }
    bool InPortableMode() const override { return false; }
    wxString MakePortablePath(const wxString& path) const override { return path; }

    // The history's database, when a test gives it one.
    MyDataProvider* historyProvider = nullptr;
    long countStoredItems = 50000;
    int copies = 0;
    int pastes = 0;
};

class StubSnippetHost : public SnippetHost
{
public:
    wxWindow* GetMainWindow() override { return nullptr; }
    ModalCount* ModalDialogs() override { return nullptr; }
    bool RunSnippetEditor(SNDataBase&) override { return false; }
    bool PasteSnippetContent(MCContentDataBasePtr) override { return false; }
    bool AddViewerIgnoreWhenCopying() override { return false; }
    MyClipboardBaseFormatFilter* GetBaseFormatFilter() override { return nullptr; }
};
