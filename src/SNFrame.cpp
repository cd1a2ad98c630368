#include "SNFrame.h"

#include "Core/MyClipboardBase.h"
#include "Core/SNDataProvider.h"
#include "Core/SNTreeCtrl.h"
#include "GUI/PasswordFrame.h"
#include "GUI/Snippets/SNEditClip.h"
#include "GUI/Snippets/SNEditText.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Utility/AppFolders.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

wxIMPLEMENT_DYNAMIC_CLASS(SNFrame, MyTabFrameBase);

SNFrame::SNFrame() : searchTimer(this, ID_SN_SEARCH_TIMER) {}

SNFrame::SNFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 long style)
    : searchTimer(this, ID_SN_SEARCH_TIMER)
{
    Create(parent, id, pos, size, style);
}

SNFrame::~SNFrame()
{
    LeaveHost();
    delete pContextMenu;
    searchTimer.Stop();
    // Deleting the provider writes what the file still lacks.
    delete pDataProvider;
    pDataProvider = nullptr;
}

bool SNFrame::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style)
{
    if (!wxPanel::Create(parent, id, pos, size, style, "panel"))
        return false;
    CreateControls();
    BecomeHost();
    return true;
}

void SNFrame::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    pTree = new SNTreeCtrl(this, ID_SN_TREE, wxDefaultPosition, wxDefaultSize,
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                               wxTR_FULL_ROW_HIGHLIGHT);
    sizer->Add(pTree, 1, wxEXPAND);

    pPasswordPanel =
        new PasswordFrame(this, wxID_ANY, wxDefaultPosition, wxSize(100, 100), wxTAB_TRAVERSAL);
    pPasswordPanel->Hide();
    sizer->Add(pPasswordPanel, 1, wxEXPAND);
}

void SNFrame::ActivatePanel(bool active)
{
    if (!active)
        return;
    if (mainFrame && pMenuBar)
        mainFrame->SetMenuBar(pMenuBar.get());
    if (pToolBar)
        pToolBar->Show();
    SetFocusToTree();
    if (mainFrame)
        mainFrame->SetTitle(wxString::Format("%s (%s)", mainFrame->frameTitle, _("Snippets")));
}

void SNFrame::StartWork()
{
    LoadDatabaseOptions();
    LoadDatabase(wxString());
}

void SNFrame::LoadDatabase(const wxString& password)
{
    ignoreTreeEvents = true;
    pTree->DeleteAllItems();
    ignoreTreeEvents = false;

    auto* provider = new SNDataProvider();
    // When the file cannot be written at the end, the snippets go to the
    // data folder rather than nowhere.
    provider->emergencyFolder = dataDir;
    delete pDataProvider;
    pDataProvider = provider;
    pDataProvider->Open(pathToDBFile, password);
    UpdateControls();
    if (!IsDatabaseOpen())
        return;
    pDataProvider->FillTree(pTree, 0, wxTreeItemId(), wxString());
    if (IsActiveTab())
        pTree->SetFocus();
}

void SNFrame::LockDatabase()
{
    if (IsDatabaseEncrypted() && IsDatabaseOpen())
        LoadDatabase(wxString());
}

void SNFrame::UpdateControls()
{
    const bool open = IsDatabaseOpen();
    pTree->Show(open);
    if (pSearchSizer) {
        for (wxSizerItem* item : pSearchSizer->GetChildren())
            item->Show(open);
    }
    pPasswordPanel->Show(!open);
    if (open)
        pTree->SetFocus();
    else
        pPasswordPanel->SetFocus();
    Layout();
}

void SNFrame::SetFocusToTree()
{
    if (IsDatabaseOpen())
        pTree->SetFocus();
    else if (pPasswordPanel)
        pPasswordPanel->SetFocus();
}

wxString SNFrame::GetPathToDBFileFromOptions()
{
    return GetDatabasePathFromOptions(IsPortableMode(), "/Options/PortableSnippetsPath",
                                      "/Options/SnippetsPath", "snippets.sdb");
}

MyDataProviderBase* SNFrame::GetDataProvider()
{
    return pDataProvider;
}

FixedRowTreeCtrl* SNFrame::GetTree()
{
    return pTree;
}

void SNFrame::LoadDatabaseOptions()
{
    SetPathToDBFile(GetPathToDBFileFromOptions());
    CreateFolderOf(pathToDBFile);
}

bool SNFrame::AddNewItem(SNDataBasePtr item)
{
    if (!item || !IsDatabaseOpen())
        return false;
    if (item->type != SNT_FOLDER && !item->Edit())
        return false;
    if (!pDataProvider->SaveSnippetData(item))
        return false;
    const wxTreeItemId parent = pTree->FindItemById(item->pid);
    if (!parent.IsOk())
        return true; // stored in a folder that the tree does not show now
    const wxTreeItemId added =
        pDataProvider->InsertItemInTree(pTree, item->id, parent, wxTreeItemId());
    if (added.IsOk())
        pTree->SelectItem(added);
    return true;
}

void SNFrame::PasteContent(MCContentDataBasePtr content)
{
    if (!content)
        return;
    {
        MyClipboardBase clipboard(mainFrame, true);
        content->PutToClipboard(&clipboard, mainFrame && mainFrame->addCVIFormatWhenPasting);
    }
    const long sleep = mainFrame ? mainFrame->pasteSleep : 0;
    wxMilliSleep(0);
    wxMilliSleep(static_cast<unsigned long>(sleep));
    wxMilliSleep(0);
    wxTheApp->Yield();
    if (mainFrame)
        mainFrame->SendPasteKeystroke();
    wxMilliSleep(0);
    wxTheApp->Yield();
    // The first-run wizard's practice fields are windows of this thread: the
    // paste reaches them only while their events are processed.
    if (mainFrame && mainFrame->pTutorialWizard)
        wxTheApp->Yield();
    wxMilliSleep(static_cast<unsigned long>(sleep));
}

wxWindow* SNFrame::GetMainWindow()
{
    return mainFrame;
}

void SNFrame::SetModalDialogOpen(bool open)
{
    if (mainFrame)
        mainFrame->modalDialogOpen = open;
}

bool SNFrame::RunSnippetEditor(SNDataBase& item)
{
    const long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;
    if (auto* clip = dynamic_cast<SNDataClip*>(&item)) {
        SNEditClip dialog(mainFrame, 10000, wxString(), wxDefaultPosition, wxDefaultSize, style);
        dialog.SetData(clip);
        return dialog.ShowModal() == wxID_SAVE;
    }
    if (auto* text = dynamic_cast<SNDataText*>(&item)) {
        SNEditText dialog(mainFrame, 10000, wxString(), wxDefaultPosition, wxDefaultSize, style);
        dialog.SetData(text);
        return dialog.ShowModal() == wxID_SAVE;
    }
    return false;
}

void SNFrame::PasteSnippetContent(MCContentDataBasePtr content)
{
    PasteContent(content);
}

bool SNFrame::AddViewerIgnoreWhenCopying()
{
    return mainFrame && mainFrame->addCVIFormatWhenCopying;
}

MyClipboardBaseFormatFilter* SNFrame::GetBaseFormatFilter()
{
    return mainFrame ? mainFrame->pBaseFormatFilter.get() : nullptr;
}

void SNFrame::SetIgnoreTreeEvents(bool ignore)
{
    ignoreTreeEvents = ignore;
}
