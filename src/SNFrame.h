#pragma once

// The "Snippets" tab, the main window's second notebook page. So far it holds
// what the main window needs of it: its place in the notebook, activation and
// the database path from the options; the snippets database, tree, menus and
// commands come with the snippets themselves.

#include "MyTabFrameBase.h"

class SNFrame : public MyTabFrameBase
{
public:
    SNFrame();
    SNFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~SNFrame() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void ActivatePanel(bool active) override;
    void StartWork() override;
    void SetFocusToTree() override;
    // In portable mode "/Options/PortableSnippetsPath" (default "snippets.sdb",
    // a relative path taken inside the program folder), else
    // "/Options/SnippetsPath" (default the data folder + "snippets.sdb").
    wxString GetPathToDBFileFromOptions() override;
    MyDataProviderBase* GetDataProvider() override;

    // Sets the tab's database path from the options and creates its folder.
    void LoadDatabaseOptions();

private:
    wxDECLARE_DYNAMIC_CLASS(SNFrame);
};
