// What the snippets tab does for the user: its commands from the menus, the
// toolbar, the context menu and the reset button, its keys, the tree's
// events, the incremental filter, and the paste and copy roads.
#include "App/SnippetsTab/SNFrame.h"

#include "App/MainWindow/PasteService.h"
#include "App/MainWindow/TabServices.h"
#include "App/MainWindow/WindowPresenter.h"
#include "Core/ModalScope.h"
#include "Core/SNData.h"
#include "Core/SNDataProvider.h"
#include "GUI/SNTreeCtrl.h"
#include "GUI/Snippets/SNNewItem.h"
#include "Options/DatabaseOptionsSN.h"
#include "Platform/FocusKeeper.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

wxBEGIN_EVENT_TABLE(SNFrame, MyTabFrameBase)
    EVT_KEY_DOWN(SNFrame::OnKeyDown)
    EVT_TREE_SEL_CHANGED(SNFrame::ID_SN_TREE, SNFrame::OnTreeSelChanged)
    EVT_TREE_ITEM_ACTIVATED(SNFrame::ID_SN_TREE, SNFrame::OnTreeItemActivated)
    EVT_TREE_ITEM_MENU(SNFrame::ID_SN_TREE, SNFrame::OnTreeItemMenu)
    EVT_BUTTON(SNFrame::ID_SN_CLEAR_FILTER, SNFrame::OnClearFilterClick)
    EVT_MENU(SNFrame::ID_SN_CLEAR_FILTER, SNFrame::OnClearFilterClick)
    EVT_MENU(SNFrame::ID_SN_COLLAPSE_ALL_BUT_THIS, SNFrame::OnCollapseAllButThisClick)
    EVT_UPDATE_UI(SNFrame::ID_SN_CLEAR_FILTER, SNFrame::OnUpdateClearFilter)
    EVT_UPDATE_UI(SNFrame::ID_SN_COLLAPSE_ALL_BUT_THIS, SNFrame::OnUpdateCollapseAllButThis)
    EVT_TEXT(SNFrame::ID_SN_SEARCH_TEXT, SNFrame::OnSearchTextChanged)
    EVT_TIMER(SNFrame::ID_SN_SEARCH_TIMER, SNFrame::OnSearchTimer)
    EVT_UPDATE_UI(SNFrame::ID_SN_PASTE, SNFrame::OnUpdateSnippetSelected)
    EVT_MENU(SNFrame::ID_SN_PASTE, SNFrame::OnPasteClick)
    EVT_UPDATE_UI(SNFrame::ID_SN_COPY, SNFrame::OnUpdateSnippetSelected)
    EVT_MENU(SNFrame::ID_SN_COPY, SNFrame::OnCopyClick)
    EVT_UPDATE_UI(SNFrame::ID_SN_ADD_NEW, SNFrame::OnUpdateAddNew)
    EVT_MENU(SNFrame::ID_SN_ADD_NEW, SNFrame::OnAddNewClick)
    EVT_UPDATE_UI(SNFrame::ID_SN_EDIT, SNFrame::OnUpdateItemSelected)
    EVT_MENU(SNFrame::ID_SN_EDIT, SNFrame::OnEditClick)
    EVT_UPDATE_UI(SNFrame::ID_SN_MOVE_DOWN, SNFrame::OnUpdateMoveDown)
    EVT_MENU(SNFrame::ID_SN_MOVE_DOWN, SNFrame::OnMoveDownClick)
    EVT_UPDATE_UI(SNFrame::ID_SN_MOVE_UP, SNFrame::OnUpdateMoveUp)
    EVT_MENU(SNFrame::ID_SN_MOVE_UP, SNFrame::OnMoveUpClick)
    EVT_UPDATE_UI(SNFrame::ID_SN_DELETE, SNFrame::OnUpdateItemSelected)
    EVT_MENU(SNFrame::ID_SN_DELETE, SNFrame::OnDeleteClick)
    EVT_UPDATE_UI(SNFrame::ID_SN_LOCK_DATABASE, SNFrame::OnUpdateLockDatabase)
    EVT_MENU(SNFrame::ID_SN_LOCK_DATABASE, SNFrame::OnLockDatabaseClick)
    EVT_MENU(SNFrame::ID_SN_DATABASE, SNFrame::OnDatabaseClick)
    EVT_UPDATE_UI(SNFrame::ID_SN_COLLAPSE_AFTER_PASTING, SNFrame::OnUpdateCollapseAfterPasting)
    EVT_MENU(SNFrame::ID_SN_COLLAPSE_AFTER_PASTING, SNFrame::OnCollapseAfterPastingClick)
wxEND_EVENT_TABLE()

namespace {

bool IsSnippet(const SNTreeCtrl::MyItemData* data)
{
    return data && data->type != SNDataBase::SNT_FOLDER;
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers

SNTreeCtrl::MyItemData* SNFrame::FocusedData() const
{
    SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(pTree->GetFocusedItem());
    // The hidden root (id 0, the parent of the top level) is no item: after
    // a search that found nothing it is all the tree holds.
    return data && data->id > 0 ? data : nullptr;
}

bool SNFrame::CanChangeSnippets() const
{
    return pDataProvider && pDataProvider->IsOpen() && !pDataProvider->readOnly;
}

void SNFrame::PostCommand(int id)
{
    wxCommandEvent* command = new wxCommandEvent(wxEVT_MENU, id);
    command->SetEventObject(this);
    QueueEvent(command);
}

void SNFrame::PostActivation(const wxTreeItemId& item)
{
    auto* activation = new wxTreeEvent(wxEVT_TREE_ITEM_ACTIVATED, pTree, item);
    QueueEvent(activation);
}

void SNFrame::CollapseAllAndSelect(wxTreeItemId item)
{
    pTree->CollapseAll();
    if (!item.IsOk()) {
        const wxTreeItemId root = pTree->GetRootItem();
        wxTreeItemIdValue cookie;
        item = root.IsOk() ? pTree->GetFirstChild(root, cookie) : wxTreeItemId();
    }
    if (!item.IsOk() || item == pTree->GetRootItem())
        return;
    pTree->SelectItem(item);
    pTree->EnsureVisible(item);
}

void SNFrame::CountUse(bool copy)
{
    services.IncreaseUseCounter(copy);
}

void SNFrame::HideMainWindow()
{
    presenter.MinimizeToTray();
}

// ---------------------------------------------------------------------------
// Update-UI rules

void SNFrame::OnUpdateSnippetSelected(wxUpdateUIEvent& event)
{
    event.Enable(IsSnippet(FocusedData()));
}

void SNFrame::OnUpdateAddNew(wxUpdateUIEvent& event)
{
    event.Enable(!FilterActive() && CanChangeSnippets());
}

void SNFrame::OnUpdateItemSelected(wxUpdateUIEvent& event)
{
    event.Enable(CanChangeSnippets() && FocusedData() != nullptr);
}

void SNFrame::OnUpdateMoveUp(wxUpdateUIEvent& event)
{
    event.Enable(!FilterActive() && CanChangeSnippets() && FocusedData() &&
                 pTree->GetPrevSibling(pTree->GetFocusedItem()).IsOk());
}

void SNFrame::OnUpdateMoveDown(wxUpdateUIEvent& event)
{
    event.Enable(!FilterActive() && CanChangeSnippets() && FocusedData() &&
                 pTree->GetNextSibling(pTree->GetFocusedItem()).IsOk());
}

void SNFrame::OnUpdateClearFilter(wxUpdateUIEvent& event)
{
    // The reset button shares the id; it keeps its picture and no label.
    if (event.GetEventObject() == pResetButton)
        return;
    event.SetText(FilterActive() ? _("&Clear filter") + "\tF9" : _("&Collapse all") + "\tF9");
}

void SNFrame::OnUpdateCollapseAllButThis(wxUpdateUIEvent& event)
{
    event.SetText(FilterActive() ? _("&Clear filter and show current") + "\tCtrl+F9"
                                 : _("&Collapse all but this") + "\tCtrl+F9");
}

void SNFrame::OnUpdateLockDatabase(wxUpdateUIEvent& event)
{
    event.Enable(IsDatabaseEncrypted() && IsDatabaseOpen());
}

void SNFrame::OnUpdateCollapseAfterPasting(wxUpdateUIEvent& event)
{
    event.Check(options.collapseTreeAfterPasting);
}

// ---------------------------------------------------------------------------
// Items: add, edit, delete, move

void SNFrame::OnAddNewClick(wxCommandEvent&)
{
    // Filtered, the tree shows only part of the folder the item would end.
    if (FilterActive() || !CanChangeSnippets())
        return;
    // What the dialog's event loop may take away (a search that fills the
    // tree anew) is read before it runs.
    const SNTreeCtrl::MyItemData* focused = FocusedData();
    const bool inFolder = focused && focused->type == SNT_FOLDER;
    const int focusedId = focused ? focused->id : 0;
    const SNTreeCtrl::MyItemData* parent =
        focused ? pTree->GetMyItemData(pTree->GetItemParent(pTree->GetFocusedItem())) : nullptr;
    const int parentId = parent ? parent->id : 0;
    ModalScope modal(ModalDialogs());
    SNNewItem dialog(this);
    dialog.pChildItem->SetValue(inFolder);
    dialog.pChildItem->Enable(inFolder);
    if (dialog.ShowModal() != wxID_SAVE)
        return;
    SNDataBasePtr item = CreateSNData(dialog.GetType());
    item->name = dialog.GetTitle();
    item->pid = inFolder && dialog.pChildItem->GetValue() ? focusedId : parentId;
    if (!IsDatabaseOpen())
        return;
    item->pos = pDataProvider->GetCountChildForId(item->pid) + 1;
    AddNewItem(item);
}

void SNFrame::OnEditClick(wxCommandEvent&)
{
    const SNTreeCtrl::MyItemData* data = FocusedData();
    if (!data || !CanChangeSnippets())
        return;
    SNDataBasePtr snippet = pDataProvider->GetSnippetData(data->id);
    if (!snippet)
        return;
    bool edited = false;
    {
        ModalScope modal(ModalDialogs());
        edited = snippet->Edit(*this);
    }
    // The editor ran an event loop: the item is looked up again.
    if (!edited || !pDataProvider || !pDataProvider->SaveSnippetData(snippet))
        return;
    const wxTreeItemId item = pTree->FindItemById(snippet->id);
    if (item.IsOk())
        pTree->SetItemText(item, SNDataProvider::TitleOf(snippet->name));
}

void SNFrame::OnDeleteClick(wxCommandEvent&)
{
    const SNTreeCtrl::MyItemData* data = FocusedData();
    if (!data || !CanChangeSnippets())
        return;
    const int id = data->id;
    if (wxMessageBox(_("Are you sure?"), wxTheApp->GetAppDisplayName(),
                     wxOK | wxCANCEL | wxICON_EXCLAMATION) == wxCANCEL)
        return;
    // The box ran an event loop, in which a search may have filled the tree
    // anew: the item is looked up again, never through its old handle.
    if (!pDataProvider || !pDataProvider->IsOpen() || !pDataProvider->DeleteSnippet(id))
        return;
    const wxTreeItemId item = pTree->FindItemById(id);
    if (item.IsOk())
        pTree->Delete(item);
}

void SNFrame::OnMoveDownClick(wxCommandEvent&)
{
    // Renumbering a filtered folder would number only the items shown.
    if (FilterActive() || !FocusedData() || !CanChangeSnippets())
        return;
    const wxTreeItemId item = pTree->GetFocusedItem();
    const wxTreeItemId next = pTree->GetNextSibling(item);
    if (!next.IsOk())
        return;
    const wxTreeItemId moved =
        pTree->MoveOrCopySnippet(item, pTree->GetItemParent(item), next, true);
    if (moved.IsOk())
        pTree->SelectItem(moved);
}

void SNFrame::OnMoveUpClick(wxCommandEvent&)
{
    if (FilterActive() || !FocusedData() || !CanChangeSnippets())
        return;
    const wxTreeItemId item = pTree->GetFocusedItem();
    const wxTreeItemId previous = pTree->GetPrevSibling(item);
    if (!previous.IsOk())
        return;
    // The previous item goes below this one, which keeps its tree item and
    // its selection.
    pTree->MoveOrCopySnippet(previous, pTree->GetItemParent(item), item, true);
}

// ---------------------------------------------------------------------------
// Paste and copy

void SNFrame::OnPasteClick(wxCommandEvent&)
{
    const SNTreeCtrl::MyItemData* data = FocusedData();
    if (!IsSnippet(data) || !pDataProvider)
        return;
    if (SNDataBasePtr snippet = pDataProvider->GetSnippetData(data->id))
        PasteSnippet(snippet);
}

bool SNFrame::PasteSnippet(SNDataBasePtr snippet)
{
    if (!snippet || !paste)
        return false;
    // A clip snippet without formats has nothing to paste: as in the
    // history, nothing happens, and the clipboard keeps what it holds.
    if (const auto* clip = dynamic_cast<const SNDataClip*>(snippet.get());
        clip && (!clip->pContent || clip->pContent->formats.empty()))
        return false;
    // The history's paste road; the snippet puts its own content and types
    // the keystroke (SNFrame::PasteSnippetContent).
    return paste->Run(
        false, [&] { return snippet->Paste(*this); },
        [this] {
            if (options.collapseTreeAfterPasting) {
                wxCommandEvent collapse(wxEVT_MENU, ID_SN_CLEAR_FILTER);
                OnClearFilterClick(collapse);
            }
        });
}

void SNFrame::OnCopyClick(wxCommandEvent&)
{
    const SNTreeCtrl::MyItemData* data = FocusedData();
    if (!IsSnippet(data) || !pDataProvider)
        return;
    CountUse(true);
    SNDataBasePtr snippet = pDataProvider->GetSnippetData(data->id);
    if (!snippet)
        return;
    snippet->CopyToCB(*this);
    platform::SafeYield(true);
    if (options.collapseTreeAfterPasting) {
        wxCommandEvent collapse(wxEVT_MENU, ID_SN_CLEAR_FILTER);
        OnClearFilterClick(collapse);
    }
    if (options.hideWindowAfter)
        HideMainWindow();
}

// ---------------------------------------------------------------------------
// Tree events

void SNFrame::OnTreeItemActivated(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(item);
    if (!data || data->id <= 0)
        return;
    if (data->type == SNT_FOLDER) {
        pTree->Toggle(item);
        return;
    }
    platform::SafeYield(true);
    wxMilliSleep(25);
    PostCommand(options.pastingClipIsDefaultAction ? ID_SN_PASTE : ID_SN_COPY);
}

void SNFrame::OnTreeSelChanged(wxTreeEvent& event)
{
    if (ignoreTreeEvents)
        return;
    presenter.HideTooltip();
    if (options.showTooltipInMainWindow)
        ShowTooltipForItem(event.GetItem());
}

void SNFrame::OnTreeItemMenu(wxTreeEvent& event)
{
    if (presenter.ConsumeContextMenuSuppression())
        return; // the button that opened the window asked for it
    ignoreTreeEvents = true;
    if (event.GetItem().IsOk())
        pTree->SelectItem(event.GetItem());
    ignoreTreeEvents = false;
    const wxPoint screen = pTree->ClientToScreen(event.GetPoint());
    const wxPoint at = event.GetPoint() == wxDefaultPosition
                           ? wxPoint(GetSize().x / 2, GetSize().y / 2)
                           : ScreenToClient(screen);
    PopupMenu(pContextMenu, at);
}

// ---------------------------------------------------------------------------
// The filter

void SNFrame::OnClearFilterClick(wxCommandEvent&)
{
    if (FilterActive()) {
        // The text event clears the filter.
        pSearchText->SetValue(wxString());
        return;
    }
    CollapseAllAndSelect(wxTreeItemId());
}

void SNFrame::OnCollapseAllButThisClick(wxCommandEvent&)
{
    if (FilterActive()) {
        if (const SNTreeCtrl::MyItemData* data = FocusedData())
            reselectId = data->id;
        pSearchText->SetValue(wxString());
        return;
    }
    CollapseAllAndSelect(pTree->GetFocusedItem());
}

void SNFrame::OnSearchTextChanged(wxCommandEvent&)
{
    filterText = pSearchText->GetValue();
    if (filterText.empty()) {
        ClearFilter();
        return;
    }
    const long delay = options.incrementalSearchDelay;
    searchTimer.StartOnce(static_cast<int>(delay > 0 ? delay : 1));
}

void SNFrame::OnSearchTimer(wxTimerEvent&)
{
    if (!FilterActive() || !IsDatabaseOpen())
        return;
    pTree->Fill(*pDataProvider, "%" + filterText + "%");
    // The tooltip spoke of an item that the new list replaced; a snippet
    // found below brings its own.
    presenter.HideTooltip();
    // Focusing a field selects all its text here, and the next key typed
    // would replace the search: the caret stays where the user left it.
    long from = 0;
    long to = 0;
    pSearchText->GetSelection(&from, &to);
    pSearchText->SetFocus();
    pSearchText->SetSelection(from, to);
    const long expandBelow = options.autoExpandSNTreeCount;
    if (static_cast<long>(pTree->GetCount()) < expandBelow) {
        pTree->ExpandAll();
        const wxTreeItemId first = pTree->FindFirstSnippet();
        if (first.IsOk())
            pTree->SelectItem(first);
    }
    pResetButton->Enable();
}

void SNFrame::ClearFilter()
{
    searchTimer.Stop();
    filterText.clear();
    if (IsDatabaseOpen())
        pTree->Fill(*pDataProvider, wxString());
    presenter.HideTooltip();
    if (pTree->IsShown())
        pTree->SetFocus();
    if (reselectId > 0) {
        const wxTreeItemId item = pTree->FindItemById(reselectId);
        if (item.IsOk()) {
            pTree->SelectItem(item);
            pTree->EnsureVisible(item);
        }
    }
    reselectId = 0;
    pResetButton->Disable();
}

// ---------------------------------------------------------------------------
// Database and options

void SNFrame::OnLockDatabaseClick(wxCommandEvent&)
{
    LockDatabase();
}

void SNFrame::OnDatabaseClick(wxCommandEvent&)
{
    if (RunDatabaseOptionsDialog() == wxID_OK)
        SetFocusToTree();
}

void SNFrame::OnCollapseAfterPastingClick(wxCommandEvent&)
{
    services.FlipOption(&MainFrameOptions::collapseTreeAfterPasting);
}

// ---------------------------------------------------------------------------
// Keys

void SNFrame::OnKeyDown(wxKeyEvent& event)
{
    const wxObject* source = event.GetEventObject();
    const bool fromTree = source == pTree;
    const bool fromSearch = source == pSearchText;
    const int key = event.GetKeyCode();
    switch (event.GetModifiers()) {
    case wxMOD_CONTROL:
        switch (key) {
        case WXK_UP:
            PostCommand(ID_SN_MOVE_UP);
            return;
        case WXK_DOWN:
            PostCommand(ID_SN_MOVE_DOWN);
            return;
        case WXK_F9:
            PostCommand(ID_SN_COLLAPSE_ALL_BUT_THIS);
            return;
        default:
            break;
        }
        if (fromTree) {
            switch (key) {
            case WXK_RIGHT:
                ShowTooltipForCurrentItem();
                presenter.KeepTooltip();
                return;
            case WXK_LEFT:
                presenter.HideTooltip();
                return;
            case 'C':
            case WXK_INSERT:
                PostCommand(ID_SN_COPY);
                return;
            case WXK_DELETE:
            case WXK_NUMPAD_DELETE:
            case WXK_NUMPAD_DECIMAL:
                PostCommand(ID_SN_DELETE);
                return;
            default:
                break;
            }
        }
        break;
    case wxMOD_ALT:
        if (key == WXK_F9) {
            pTree->ExpandAll();
            return;
        }
        break;
    case wxMOD_NONE:
        if (key == WXK_F9) {
            PostCommand(ID_SN_CLEAR_FILTER);
            return;
        }
        if (fromSearch && (key == WXK_UP || key == WXK_DOWN)) {
            pTree->SetFocus();
            return;
        }
        if (fromTree && key == WXK_RIGHT && IsSnippet(FocusedData())) {
            PostActivation(pTree->GetFocusedItem());
            return;
        }
        if (fromSearch && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
            if (FocusedData())
                PostActivation(pTree->GetFocusedItem());
            return;
        }
        if (source == pResetButton && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
            auto* click = new wxCommandEvent(wxEVT_BUTTON, ID_SN_CLEAR_FILTER);
            click->SetEventObject(pResetButton);
            QueueEvent(click);
            return;
        }
        if (fromTree && StartsSearch(event)) {
            pSearchText->SetFocus();
            pSearchText->SetInsertionPointEnd();
            // Key-down events name letters in upper case; without Shift the
            // user typed the lower-case one.
            wxKeyEvent typed(event);
            typed.m_uniChar = wxTolower(typed.m_uniChar);
            pSearchText->EmulateKeyPress(typed);
            return;
        }
        break;
    default:
        break;
    }
    event.Skip();
}

bool SNFrame::StartsSearch(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9) || key == WXK_NUMPAD_MULTIPLY ||
        key == WXK_NUMPAD_ADD || key == WXK_NUMPAD_SEPARATOR || key == WXK_NUMPAD_SUBTRACT ||
        key == WXK_NUMPAD_DECIMAL || key == WXK_NUMPAD_DIVIDE || key == WXK_BACK)
        return true;
    const wxChar character = event.GetUnicodeKey();
    return character != WXK_NONE && character > 32 && character != 127;
}

int SNFrame::RunDatabaseOptionsDialog()
{
    ModalScope modal(ModalDialogs());
    DatabaseOptionsSN dialog(this, services.History(), DatabaseOptionsSN::ID_DIALOG, _("Options"),
                             wxDefaultPosition, wxDefaultSize,
                             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    return dialog.ShowModal();
}
