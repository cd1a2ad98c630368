// The history tab's keys, seen from every control of the tab, and the
// context menu of its clip tree.
#include "App/HistoryTab/CHFrame.h"

#include "App/MainWindow/WindowPresenter.h"
#include "GUI/CHTreeCtrl.h"
#include "Utility/Helpers.h"

#include <wx/bmpbuttn.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace {

// Keys that type into the search field when pressed in the tree: a
// printable character (Space is none), a digit or operator of the numeric
// pad, and Backspace.
bool IsTypingKey(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const wxChar character = event.GetUnicodeKey();
    return (character > 32 && character != 127) || (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9) ||
           key == WXK_BACK || (key >= WXK_NUMPAD_MULTIPLY && key <= WXK_NUMPAD_DIVIDE);
}

bool IsEnter(int key)
{
    return key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
}

} // namespace

void CHFrame::PressButton(wxBitmapButton* button)
{
    wxCommandEvent press(wxEVT_BUTTON, button->GetId());
    press.SetEventObject(button);
    ProcessWindowEvent(press);
}

// Each key the tab acts on is consumed (the function returns); every other
// key goes on to the control that has the focus.
void CHFrame::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const wxObject* object = event.GetEventObject();
    const bool inTree = object == pTree;
    const bool inField = object == pSearchText || object == pTitleUrlText || object == pAppNameText;
    wxBitmapButton* button = nullptr;
    for (wxBitmapButton* candidate : {pSearchButton, pResetButton, pResetKeepSelectionButton}) {
        if (object == candidate)
            button = candidate;
    }
    const bool pasteByDefault = options.pastingClipIsDefaultAction;

    switch (event.GetModifiers()) {
    case wxMOD_SHIFT:
        if (inTree && IsEnter(key)) {
            SendCommand(pasteByDefault ? ID_PASTE_PLAIN : ID_COPY_PLAIN);
            return;
        }
        break;
    case wxMOD_CONTROL | wxMOD_SHIFT:
        if (inTree && (key == 'C' || key == WXK_INSERT)) {
            SendCommand(ID_COPY_PLAIN);
            return;
        }
        if (inTree && key == 'V') {
            SendCommand(ID_PASTE_PLAIN);
            return;
        }
        break;
    case wxMOD_CONTROL:
        if (key == WXK_UP || key == WXK_DOWN) {
            SendCommand(key == WXK_UP ? ID_MOVE_UP : ID_MOVE_DOWN);
            return;
        }
        if (inTree && key == WXK_RIGHT) {
            ShowTooltipForCurrentItem();
            // The tooltip stays until something hides it.
            presenter.KeepTooltip();
            return;
        }
        if (inTree && key == WXK_LEFT) {
            HideTooltips();
            return;
        }
        if (inTree && (key == 'C' || key == WXK_INSERT)) {
            SendCommand(ID_COPY);
            return;
        }
        if (inTree &&
            (key == WXK_DELETE || key == WXK_NUMPAD_DELETE || key == WXK_NUMPAD_DECIMAL)) {
            SendCommand(ID_DELETE);
            return;
        }
        if (inTree && key == 'A') {
            FinishFilling();
            if (pTree->GetRootItem().IsOk())
                pTree->SelectChildren(pTree->GetRootItem());
            HideTooltips();
            return;
        }
        if (key == WXK_F1) {
            // The two display counts take turns.
            const wxMenuItem* less = pMenuBar->FindItem(ID_SHOW_LESS);
            SendCommand(less && less->IsChecked() ? ID_SHOW_MORE : ID_SHOW_LESS);
            return;
        }
        if (key == WXK_F9) {
            PressButton(pResetKeepSelectionButton);
            return;
        }
        break;
    case wxMOD_ALT:
        if (key == WXK_F12) {
            ShowStatistics();
            return;
        }
        break;
    case wxMOD_NONE:
        if (inTree && key == WXK_RIGHT) {
            SendCommand(ID_PASTE);
            return;
        }
        if (inTree && key == WXK_LEFT) {
            SendCommand(ID_COPY);
            return;
        }
        if (inField && (key == WXK_UP || key == WXK_DOWN)) {
            pTree->SetFocus();
            return;
        }
        if (key == WXK_F9) {
            PressButton(pResetButton);
            return;
        }
        if (button && (IsEnter(key) || key == WXK_UP || key == WXK_DOWN)) {
            PressButton(button);
            return;
        }
        break;
    default:
        break;
    }

    // A typing key in the list goes on to become a character (OnTreeChar).
    event.Skip();
}

void CHFrame::OnTreeChar(wxKeyEvent& event)
{
    // A character typed in the list is typed into the search field, which
    // keeps the focus for the rest. The character is taken from the
    // character event, which alone carries it as the keyboard makes it (in
    // its case and layout); capitals (Shift) count, so that a search for
    // "Müller" can start in the list.
    const int modifiers = event.GetModifiers();
    if ((modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT) && !IsEnter(event.GetKeyCode()) &&
        IsTypingKey(event)) {
        pSearchText->SetFocus();
        // Typed at the end of what the field holds, as in the field itself.
        pSearchText->SetInsertionPointEnd();
        pSearchText->EmulateKeyPress(event);
        return;
    }
    event.Skip();
}

wxMenu* CHFrame::CopyLabelsMenu()
{
    auto* copy = new wxMenu;
    for (const wxMenuItem* item : pLabelsMenu->GetMenuItems()) {
        if (item->IsSeparator()) {
            copy->AppendSeparator();
            continue;
        }
        wxMenu* subMenu = item->IsSubMenu() ? new wxMenu : nullptr;
        const int id = item->IsSubMenu() ? wxID_ANY : item->GetId();
        wxMenuItem* added =
            AppendMenuItemWithBitmaps(copy, id, item->GetItemLabel(), wxString(), item->GetBitmap(),
                                      item->GetBitmap(), item->GetKind(), subMenu);
        if (item == pRemoveLabelItem)
            pContextRemoveLabelItem = added;
        if (!item->IsEnabled())
            added->Enable(false);
    }
    return copy;
}

void CHFrame::OnTreeItemMenu(wxTreeEvent& event)
{
    if (presenter.ConsumeContextMenuSuppression())
        return; // the button that opened the window asked for it
    if (!pClipMenu || pContextLabelsMenu)
        return; // not while one is shown
    wxPoint where = event.GetPoint();
    if (where == wxPoint(-1, -1)) {
        // Asked for from the keyboard: the middle of the tab.
        const wxSize size = GetClientSize();
        where = wxPoint(size.x / 2, size.y / 2);
    } else {
        where = ScreenToClient(pTree->ClientToScreen(where));
    }

    // The menu bar's Labels menu cannot be in two places at once on this
    // toolkit: the context menu gets a copy with the same items and ids,
    // which the update-UI rules keep in step with the original.
    pContextLabelsMenu = CopyLabelsMenu();
    wxMenuItem* labelsItem = new wxMenuItem(pClipMenu.get(), wxID_ANY, "&" + _("Labels"),
                                            wxString(), wxITEM_NORMAL, pContextLabelsMenu);
    pClipMenu->Insert(pClipMenu->GetMenuItemCount() - 1, labelsItem);
    // Returns when the menu is closed, after the chosen command has run.
    PopupMenu(pClipMenu.get(), where);
    pContextRemoveLabelItem = nullptr;
    pContextLabelsMenu = nullptr;
    pClipMenu->Destroy(labelsItem);
}

void CHFrame::OnContextMenu(wxContextMenuEvent& event)
{
    // Shift+F10 in the list asks for its context menu (the Menu key and a
    // right click reach the tree's own menu event).
    if (event.GetEventObject() != pTree || event.GetPosition() != wxDefaultPosition) {
        event.Skip();
        return;
    }
    wxTreeEvent menu(wxEVT_TREE_ITEM_MENU, pTree, pTree->GetFocusedItem());
    menu.SetPoint(wxPoint(-1, -1));
    OnTreeItemMenu(menu);
}
