#pragma once

// The common base of the main window's two notebook pages, the history tab
// and the snippets tab. The main window and the database dialogs drive a tab
// only through these operations, the windows inside a tab through its
// DatabaseTab part. The base keeps the tab's database path and
// toolbar and answers what the tab's data provider can answer; the other
// operations are the tab's own, and the base versions only report that a tab
// lacks them.

#include "Core/DatabaseTab.h"
#include "Utility/DatabaseFileLock.h"

#include <wx/panel.h>
#include <wx/string.h>

class FixedRowTreeCtrl;
class MyDataProviderBase;
class wxFont;
class wxToolBar;

class MyTabFrameBase : public wxPanel, public DatabaseTab
{
public:
    MyTabFrameBase();
    ~MyTabFrameBase() override;

    // Installs (true) or leaves (false) the tab as the visible page.
    virtual void ActivatePanel(bool active);
    virtual void ShowTooltipForCurrentItem();
    // Called once, after the main window has built both tabs: reads the
    // database options and opens the database with an empty password.
    virtual void StartWork();
    // (Re)opens the database at pathToDBFile with the password.
    void LoadDatabase(const wxString& password) override;
    // An encrypted open database is reopened without a password (locked).
    virtual void LockDatabase();
    virtual void SetFocusToTree();
    // The database file that the configuration names for this tab.
    wxString GetPathToDBFileFromOptions() override;
    // Whether the tab's provider exists and has its database open.
    bool IsDatabaseOpen() override;
    bool IsDatabaseEncrypted() override;
    // The tab's provider, null while the tab has none.
    MyDataProviderBase* GetDataProvider() override;
    wxString GetPathToDBFile() override;
    void SetPathToDBFile(const wxString& path) override;

    // The tab's tree, which takes the interface look; null while the tab has
    // none.
    virtual FixedRowTreeCtrl* GetTree();
    // Gives the tab's tree the interface look (ApplyTreeLook, with the row
    // height scaled from `initialItemHeight`, the main window's tree row
    // height as it was built), and its search fields the font and colours.
    // The base version serves a tab whose only such control is its tree.
    virtual void ApplyInterfaceSettings(const wxFont& font, const wxString& backgroundColour,
                                        const wxString& textColour, unsigned lineHeight,
                                        unsigned initialItemHeight);

    // Whether this tab is the selected page of the notebook it is in.
    bool IsActiveTab();

protected:
    // Lays out what the tab shows now, after it showed or hid some of its
    // controls (the password panel in place of the tree). Until the notebook
    // gives the tab its place, the tab is laid out at its own size, and the
    // toolkit's first layout of the window draws its controls at that size:
    // the tab grows to what it shows now instead of squeezing it into the
    // room of what it showed before.
    void LayOutShownControls();
    // Says `message`, that the tab's file is damaged, unless that was said
    // of this file already: once a run, however often the engine finds it.
    // It is said from the event loop, after what the caller says.
    void SayDamageOnce(const wxString& message);
    // Makes pathToDBFile the tab's among the running instances, letting go
    // of the file the tab had: to be called once the tab's provider has
    // closed that one. False, after saying that another instance has it
    // open, and then `staysClosed`: the tab must leave it closed.
    bool TakeDatabaseFile(const wxString& staysClosed);

public:
    // The tab's toolbar; its parent is the main window. Null until made.
    wxToolBar* pToolBar = nullptr;
    // A file path, or ":memory:" for a history kept in memory.
    wxString pathToDBFile;

private:
    // The file whose damage was said.
    wxString damageSaidFor;
    // Keeps other instances away from the file the tab has open.
    DatabaseFileLock fileLock;

    wxDECLARE_DYNAMIC_CLASS(MyTabFrameBase);
};
