// The history tab's commands on clips, other than pasting: copy, star and
// labels, rename, delete, move, snippets, saving, the viewer, links and web
// searches, the database options, with the rules that enable their items.
#include "App/HistoryTab/CHFrame.h"

#include "App/MainWindow/TabServices.h"
#include "App/MainWindow/WindowPresenter.h"
#include "App/SnippetsTab/SNFrame.h"
#include "Core/CaptureGate.h"
#include "Core/ClipType.h"
#include "Core/LabelList.h"
#include "Core/ModalScope.h"
#include "Core/MultiplePastingTextBuilder.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/SNData.h"
#include "Core/SNDataProvider.h"
#include "Core/SynthesizedInput.h"
#include "Core/TickCount.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/ClipViewerDlg.h"
#include "GUI/ExportHandler.h"
#include "GUI/ExportWizard.h"
#include "GUI/ManageTagDlg.h"
#include "GUI/TitledMessageBox.h"
#include "Options/DatabaseOptionsCH.h"
#include "Platform/FileDialog.h"
#include "Platform/FocusKeeper.h"
#include "Utility/Helpers.h"
#include "Utility/StringHelpers.h"
#include "Utility/TestHooks.h"
#include "Utility/UsageStats.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/textdlg.h>
#include <wx/tokenzr.h>
#include <wx/uri.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <exception>
#include <optional>

namespace {

// How the program's own copy is treated by the capture
// ("/Options/CatchDataCopiedFromKestrilog").
enum CatchOwnCopy
{
    CATCH_OWN_COPY_AS_NEW = 0,
    CATCH_OWN_COPY_AS_ANY = 1,
    CATCH_OWN_COPY_NEVER = 2,
};

} // namespace

bool CHFrame::HasClips() const
{
    return pTree->GetCount() != 0;
}

std::vector<int> CHFrame::SelectedIds() const
{
    wxArrayTreeItemIds selection;
    pTree->GetSelections(selection);
    std::vector<int> ids;
    ids.reserve(selection.size());
    for (const wxTreeItemId item : selection)
        ids.push_back(pTree->GetMyItemId(item));
    return ids;
}

void CHFrame::SendCommand(int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

// ---------------------------------------------------------------------------
// Copy

bool CHFrame::CopyItemToClipboard(int id, bool plainText)
{
    // Shift held (Shift+Enter, or a click with Shift) asks for plain text;
    // it is let go so that it does not stay down in the program in front.
    if (wxGetKeyState(WXK_SHIFT)) {
        ReleaseShiftKey();
        plainText = true;
    }
    CountUse(true);

    MCContentDataBasePtr clip;
    if (id == -1) {
        wxArrayTreeItemIds selection;
        pTree->GetSelections(selection);
        MultiplePastingTextBuilder builder(pTree->GetDataProvider(), pTree->GetClips(selection));
        builder.isTexts = true;
        builder.isImages = false;
        builder.isFiles = false;
        // Oldest clip first, whatever the list's order.
        builder.isReverse = pTree->newestAtTop;
        builder.separator = "\r\n\r\n";
        const wxString text = builder.Build();
        // Selected clips without text (pictures) give nothing to copy: the
        // clipboard keeps what it holds instead of being emptied.
        if (text.empty())
            return false;
        clip = MakeTextContent(text);
        if (options.highlightPastedItems) {
            for (const wxTreeItemId item : selection)
                HighlightPastedItem(item);
        }
    } else {
        clip = pDataProvider ? pDataProvider->GetClipboardContentDataBase(id) : nullptr;
        if (!clip)
            return false;
        if (plainText)
            ToPlainText(clip);
        if (!clip || clip->formats.empty())
            return false;
        HighlightPastedItem(wxTreeItemId());
    }

    const long mode = options.catchDataCopiedFromKestrilog;
    std::optional<CaptureGate::Hold> gate;
    if (mode == CATCH_OWN_COPY_NEVER) {
        gate.emplace(services.Gate());
    } else if (mode == CATCH_OWN_COPY_AS_NEW) {
        ownCopyPending = true;
        ownCopyTick = GetTickCount();
    }

    bool result = false;
    {
        MyClipboardBase clipboard(this, true);
        result =
            clipboard.opened && clip->PutToClipboard(&clipboard, options.addCVIFormatWhenCopying);
        // The contents reach the clipboard when it closes: a failure there
        // is a failure of the copy.
        result = clipboard.Close() && result;
    }
    // The notice of this change arrives while the gate is in the state the
    // mode asks for.
    platform::SafeYield(false);
    return result;
}

void CHFrame::CopySelection(bool plainText)
{
    wxArrayTreeItemIds selection;
    if (pTree->GetSelections(selection) <= 1) {
        const int id = pTree->GetMyItemId(pTree->GetFocusedItem());
        if (id == 0)
            return;
        CopyItemToClipboard(id, plainText);
    } else {
        CopyItemToClipboard(-1, false);
    }
    if (options.hideWindowAfter)
        HideMainWindow();
}

void CHFrame::OnCopyClick(wxCommandEvent&)
{
    CopySelection(false);
}

void CHFrame::OnCopyPlainClick(wxCommandEvent&)
{
    CopySelection(true);
}

// ---------------------------------------------------------------------------
// Update-UI rules

void CHFrame::OnHasClipsUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(HasClips());
}

void CHFrame::OnOneSelectedUpdateUI(wxUpdateUIEvent& event)
{
    wxArrayTreeItemIds selection;
    event.Enable(pTree->GetSelections(selection) == 1);
}

void CHFrame::OnOpenUrlUpdateUI(wxUpdateUIEvent& event)
{
    wxArrayTreeItemIds selection;
    const CHTreeCtrl::MyItemData* data = pTree->GetMyItemData(pTree->GetFocusedItem());
    event.Enable(pTree->GetSelections(selection) == 1 && data && !data->url.empty());
}

void CHFrame::OnViewClipUpdateUI(wxUpdateUIEvent& event)
{
    wxArrayTreeItemIds selection;
    const CHTreeCtrl::MyItemData* data = pTree->GetMyItemData(pTree->GetFocusedItem());
    event.Enable(pTree->GetSelections(selection) == 1 && data && data->type == CT_BITMAP);
}

// ---------------------------------------------------------------------------
// Stars and labels

void CHFrame::SetStarredForSelection(bool starred, const wxString& label)
{
    if (!IsDatabaseOpen())
        return;
    if (smartCaptureClipId != 0) {
        // The Smart Capture menu is up: the command is for the clip it took.
        if (pDataProvider->SetStarredFlag({smartCaptureClipId}, starred, label)) {
            const wxTreeItemId item = pTree->FindItemById(smartCaptureClipId);
            if (item.IsOk())
                pTree->SetStarredFlag(item, starred);
        }
        return;
    }
    wxArrayTreeItemIds selection;
    if (pTree->GetSelections(selection) == 0)
        return;
    std::vector<int> ids;
    for (const wxTreeItemId item : selection)
        ids.push_back(pTree->GetMyItemId(item));
    // The list shows the new state only once the database has it.
    if (!pDataProvider->SetStarredFlag(ids, starred, label))
        return;
    for (const wxTreeItemId item : selection)
        pTree->SetStarredFlag(item, starred);
    if (options.showTooltipInMainWindow)
        ShowTooltipForCurrentItem();
}

void CHFrame::OnAddStarClick(wxCommandEvent&)
{
    SetStarredForSelection(true, wxString());
}

void CHFrame::OnRemoveStarClick(wxCommandEvent&)
{
    SetStarredForSelection(false, wxString());
}

void CHFrame::OnAddLabelClick(wxCommandEvent& event)
{
    const wxString label = MenuItemText(event.GetId());
    if (!label.empty())
        SetStarredForSelection(true, label);
}

void CHFrame::UpdateLabelItems(wxMenu* menu, size_t selected, const wxString& tags)
{
    if (!menu)
        return;
    for (int id = ID_ADD_LABEL_FIRST; id <= ID_ADD_LABEL_LAST; ++id) {
        wxMenuItem* item = menu->FindItem(id);
        if (!item)
            break;
        item->Enable(selected != 0);
        const bool carries = selected == 1 && tags.Contains(LabelEntry(item->GetItemLabelText()));
        if (item->IsCheckable())
            item->Check(carries);
    }
}

void CHFrame::OnAddStarUpdateUI(wxUpdateUIEvent& event)
{
    if (smartCaptureClipId != 0) {
        event.Enable(true);
        return;
    }
    wxArrayTreeItemIds selection;
    pTree->GetSelections(selection);
    bool someUnstarred = false;
    for (const wxTreeItemId item : selection) {
        const CHTreeCtrl::MyItemData* data = pTree->GetMyItemData(item);
        someUnstarred = someUnstarred || (data && !data->starred);
    }
    event.Enable(someUnstarred);

    wxString tags;
    if (selection.size() == 1 && IsDatabaseOpen())
        tags = pDataProvider->GetClipTags(pTree->GetMyItemId(selection[0]));
    UpdateLabelItems(pLabelsMenu, selection.size(), tags);
    UpdateLabelItems(pContextLabelsMenu, selection.size(), tags);
}

void CHFrame::BuildRemoveLabelMenu(wxMenu* menu, const wxString& tags)
{
    // The items this selection asks for: every label of the list that one
    // of the selected clips carries, with the place it has in the list.
    std::vector<std::pair<int, wxString>> wanted;
    // Every comma separates, as in the label menus; the first label has the
    // place 1, after the empty piece before the first comma.
    const wxArrayString pieces = wxSplit(labelList, ',', '\0');
    size_t more = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].empty() || !tags.Contains(LabelEntry(pieces[i])))
            continue;
        const int id = ID_REMOVE_LABEL_FIRST + static_cast<int>(i);
        if (id > ID_REMOVE_LABEL_LAST) {
            ++more; // beyond the id range; "Remove all" still removes it
            continue;
        }
        wxString text = pieces[i];
        text.Replace("&", "&&");
        wanted.emplace_back(id, text);
    }

    // Built afresh only when it changes: this runs whenever the menus are
    // brought up to date.
    std::vector<std::pair<int, wxString>> present;
    const wxMenuItemList& items = menu->GetMenuItems();
    for (size_t i = 2; i < items.size(); ++i)
        present.emplace_back(items[i]->GetId(), items[i]->GetItemLabel());
    if (more > 0)
        wanted.emplace_back(wxID_NONE,
                            wxString::Format(_("(%lu more)"), static_cast<unsigned long>(more)));
    if (items.size() >= 2 && present.size() == wanted.size()) {
        bool same = true;
        for (size_t i = 0; same && i < wanted.size(); ++i)
            same = (wanted[i].first == wxID_NONE || present[i].first == wanted[i].first) &&
                   present[i].second == wanted[i].second;
        if (same)
            return;
    }

    while (menu->GetMenuItemCount() > 0)
        menu->Destroy(menu->FindItemByPosition(0));
    menu->Append(ID_REMOVE_ALL_LABELS, _("Remove a&ll"));
    menu->AppendSeparator();
    for (const auto& [id, text] : wanted) {
        if (id == wxID_NONE)
            menu->Append(wxID_ANY, text)->Enable(false);
        else
            menu->Append(id, text);
    }
}

void CHFrame::OnRemoveStarUpdateUI(wxUpdateUIEvent& event)
{
    wxArrayTreeItemIds selection;
    pTree->GetSelections(selection);
    bool someStarred = false;
    for (const wxTreeItemId item : selection) {
        const CHTreeCtrl::MyItemData* data = pTree->GetMyItemData(item);
        someStarred = someStarred || (data && data->starred);
    }
    event.Enable(someStarred);
    wxString tags;
    if (someStarred && IsDatabaseOpen())
        tags = pDataProvider->GetClipTags(SelectedIds());
    for (wxMenuItem* removeItem : {pRemoveLabelItem, pContextRemoveLabelItem}) {
        if (!removeItem)
            continue;
        // A submenu that would hold nothing but "Remove all" is disabled.
        const bool labelled = someStarred && tags.length() > 1;
        removeItem->Enable(labelled);
        if (labelled && removeItem->GetSubMenu())
            BuildRemoveLabelMenu(removeItem->GetSubMenu(), tags);
    }
}

void CHFrame::OnRemoveLabelClick(wxCommandEvent& event)
{
    const std::vector<int> ids = SelectedIds();
    if (ids.empty() || !IsDatabaseOpen())
        return;
    // The item's label as the list holds it (an empty one: every label).
    wxString label;
    if (event.GetId() != ID_REMOVE_ALL_LABELS) {
        wxMenuItem* item = pMenuBar->FindItem(event.GetId());
        if (!item && pContextLabelsMenu)
            item = pContextLabelsMenu->FindItem(event.GetId());
        if (!item)
            return;
        label = item->GetItemLabelText();
    }
    pDataProvider->RemoveTag(ids, label);
    if (options.showTooltipInMainWindow)
        ShowTooltipForCurrentItem();
}

void CHFrame::OnManageLabelsClick(wxCommandEvent&)
{
    {
        ModalScope modal(ModalDialogs());
        ManageTagDlg dialog(this, services.History(), ManageTagDlg::ID_DIALOG, _("Manage labels"),
                            wxDefaultPosition, wxDefaultSize,
                            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                                wxTAB_TRAVERSAL);
        dialog.ShowModal();
    }
    // The menus follow the list the dialog stored, once it is gone.
    CallAfter(&CHFrame::BuildLabelMenus);
}

// ---------------------------------------------------------------------------
// Rename and delete

void CHFrame::OnRenameClick(wxCommandEvent&)
{
    const wxTreeItemId item = pTree->GetFocusedItem();
    const int id = pTree->GetMyItemId(item);
    if (id == 0 || !IsDatabaseOpen())
        return;
    wxString title;
    {
        ModalScope modal(ModalDialogs());
        wxTextEntryDialog dialog(this, _("Enter new title:"), wxTheApp->GetAppDisplayName(),
                                 pTree->GetItemText(item), wxOK | wxCANCEL | wxCENTRE);
        if (dialog.ShowModal() != wxID_OK)
            return;
        title = dialog.GetValue();
    }
    // Blanks around the title are kept, but a title of blanks only is none.
    if (wxString(title).Trim(true).Trim(false).empty())
        return;
    if (pDataProvider->SetClipTitle(id, title) && pTree->GetItemParent(item).IsOk())
        pTree->SetItemText(item, title);
}

void CHFrame::OnDeleteClick(wxCommandEvent&)
{
    wxArrayTreeItemIds selection;
    if (pTree->GetSelections(selection) == 0 || !IsDatabaseOpen())
        return;
    std::vector<wxTreeItemId> kept;
    for (const wxTreeItemId item : selection) {
        const CHTreeCtrl::MyItemData* data = pTree->GetMyItemData(item);
        if (data && !data->starred)
            kept.push_back(item);
    }
    if (kept.empty()) {
        wxMessageBox(_("You can not delete starred clips, you should first remove star."),
                     "Message", wxOK | wxCENTRE);
        return;
    }
    DeleteItems(kept);
}

void CHFrame::DeleteItems(const std::vector<wxTreeItemId>& items)
{
    std::vector<int> ids;
    ids.reserve(items.size());
    for (const wxTreeItemId& item : items)
        ids.push_back(pTree->GetMyItemId(item));
    if (!pDataProvider->DeleteClip(ids, pDuplicateCheck.get()))
        return;

    if (items.size() == pTree->GetCount()) {
        RefreshTree();
    } else {
        HideTooltips();
        RefreshingScope scope(refreshing);
        {
            wxWindowUpdateLocker frozen(this);
            for (const wxTreeItemId& item : items)
                pTree->Delete(item);
            // A limited list keeps its length: older clips take the places.
            if (displayLimit != 0)
                pTree->ListClipsNear(*pDataProvider, pFilter,
                                     pTree->GetMyItemId(pTree->GetOldestItem()), false,
                                     static_cast<int>(items.size()));
        }
        const wxTreeItemId focused = pTree->GetFocusedItem();
        if (!focused.IsOk())
            pTree->SelectNewestItem();
        else
            pTree->EnsureVisible(focused);
        ReportTreeForTests(*pTree);
    }
    if (options.showTooltipInMainWindow)
        ShowTooltipForCurrentItem();
}

// ---------------------------------------------------------------------------
// Moving clips

void CHFrame::MoveSelection(int direction)
{
    if (!IsDatabaseOpen())
        return;
    // A clip moves past its neighbours in the whole list, which may still
    // be filling at the end it moves to.
    FinishFilling();
    wxArrayTreeItemIds selection;
    if (pTree->GetSelections(selection) == 0)
        return;
    const wxTreeItemId root = pTree->GetRootItem();
    wxTreeItemIdValue cookie;
    const wxTreeItemId edge =
        direction < 0 ? pTree->GetFirstChild(root, cookie) : pTree->GetLastChild(root);
    if (pTree->IsSelected(edge))
        return; // nothing can move beyond the end of the list

    const auto neighbour = [&](const wxTreeItemId& item) {
        return direction < 0 ? pTree->GetPrevSibling(item) : pTree->GetNextSibling(item);
    };
    // Top to bottom for up, bottom to top for down, so that a run of
    // selected clips moves as one.
    std::vector<wxTreeItemId> items(selection.begin(), selection.end());
    if (direction > 0)
        std::reverse(items.begin(), items.end());
    std::vector<int> selectedIds;
    for (const wxTreeItemId& item : items)
        selectedIds.push_back(pTree->GetMyItemId(item));

    HideTooltips();
    bool moved = false;
    {
        wxWindowUpdateLocker frozen(this);
        RefreshingScope scope(refreshing);
        const wxTreeItemId focused = pTree->GetFocusedItem();
        const wxTreeItemId newFocus = focused.IsOk() ? neighbour(focused) : wxTreeItemId();
        pTree->UnselectAll();
        try {
            pDataProvider->Begin();
            bool swapped = true;
            for (const wxTreeItemId& item : items) {
                const wxTreeItemId partner = neighbour(item);
                CHTreeCtrl::MyItemData* data = pTree->GetMyItemData(item);
                CHTreeCtrl::MyItemData* partnerData = pTree->GetMyItemData(partner);
                if (!data || !partnerData ||
                    !pDataProvider->SwapClipsData(data->id, partnerData->id)) {
                    swapped = false;
                    break;
                }
                // The contents move, the ids stay in their places.
                std::swap(data->id, partnerData->id);
                pTree->SwapItems(item, partner);
                pTree->SelectItem(partner, true);
            }
            if (swapped) {
                pDataProvider->Commit();
                moved = true;
                if (newFocus.IsOk())
                    pTree->SetFocusedItem(newFocus);
            } else {
                pDataProvider->Rollback();
            }
        } catch (const std::exception& e) {
            wxLogError(_("Can't move the clips.\n %s"), wxString::FromUTF8(e.what()));
            try {
                pDataProvider->Rollback();
            } catch (const std::exception&) {
                // The engine ended the transaction itself.
            }
        }
    }
    if (moved) {
        ReportTreeForTests(*pTree);
        return;
    }
    // Whatever was exchanged on screen is undone by listing the clips as the
    // database has them, with the same clips selected.
    RefreshTree();
    FinishFilling();
    bool first = true;
    for (int id : selectedIds) {
        const wxTreeItemId item = pTree->FindItemById(id);
        if (!item.IsOk())
            continue;
        pTree->SelectAndShowItem(item, first);
        first = false;
    }
}

void CHFrame::OnMoveUpClick(wxCommandEvent&)
{
    MoveSelection(-1);
}

void CHFrame::OnMoveDownClick(wxCommandEvent&)
{
    MoveSelection(1);
}

// ---------------------------------------------------------------------------
// Snippets, files, the viewer and the database options

void CHFrame::OnCreateSnippetClick(wxCommandEvent&)
{
    CreateSnippetFromFocusedClip(false);
}

void CHFrame::OnCreateTextSnippetClick(wxCommandEvent&)
{
    CreateSnippetFromFocusedClip(true);
}

void CHFrame::OnSaveToFileClick(wxCommandEvent&)
{
    wxArrayTreeItemIds selection;
    const size_t selected = pTree->GetSelections(selection);
    if (selected == 0 || !IsDatabaseOpen())
        return;
    if (selected > 1) {
        ModalScope modal(ModalDialogs());
        ExportWizard wizard(this, pTree, ExportWizard::ID_WIZARD, wxDefaultPosition);
        wizard.Run();
        return;
    }
    const wxTreeItemId item = selection[0];
    const int id = pTree->GetMyItemId(item);
    const int type = pTree->GetMyItemType(item);

    // The id, a dot and the start of the cleaned title.
    wxString title = pTree->GetItemText(item);
    ReplaceForbiddenFileNameChars(title, "_", true);
    const wxString name = wxString::Format("%i.", id) + title.Left(20);
    const char* const wildcard =
        type == CT_BITMAP ? "PNG file(*.png)|*.png|Windows bitmap file(*.bmp)|*.bmp|JPEG "
                            "file(*.jpg)|*.jpg|XPM file(*.xpm)|*.xpm"
                          : "Text Documents (*.txt)|*.txt|All Files (*.*)|*.*";

    wxString path;
    {
        ModalScope modal(ModalDialogs());
        // A save dialog from the start: this toolkit's native dialog keeps
        // the kind it was made with.
        platform::FileDialog dialog(this, "Select a file", wxString(), name, wildcard,
                                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                                    wxDefaultSize, "filedlg");
        if (dialog.ShowModal() != wxID_OK)
            return;
        path = dialog.GetPath();
    }
    ExportHandler handler(pTree);
    handler.isTexts = true;
    handler.isImages = true;
    handler.isFiles = true;
    handler.imageExtension.clear();
    wxString reason;
    if (handler.SaveClip(item, path, &reason))
        return;
    ModalScope modal(ModalDialogs());
    wxMessageBox(wxString::Format(_("Can't save the clip to %s:\n%s"), path, reason),
                 wxTheApp->GetAppName(), wxOK | wxICON_ERROR, this);
}

void CHFrame::OnViewClipClick(wxCommandEvent&)
{
    const int id = pTree->GetMyItemId(pTree->GetFocusedItem());
    if (id == 0 || !IsDatabaseOpen())
        return;
    bool deleteRequested = false;
    {
        ModalScope modal(ModalDialogs());
        ClipViewerDlg viewer(this, services.History(), id, ClipViewerDlg::ID_DIALOG,
                             _("Clip Viewer"), wxDefaultPosition, wxDefaultSize,
                             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX |
                                 wxRESIZE_BORDER | wxTAB_TRAVERSAL);
        viewer.ShowModal();
        deleteRequested = viewer.deleteRequested;
    }
    if (deleteRequested)
        SendCommand(ID_DELETE);
}

void CHFrame::OnDatabaseOptionsClick(wxCommandEvent&)
{
    if (RunDatabaseOptionsDialog() == wxID_OK)
        SetFocusToTree();
}

// ---------------------------------------------------------------------------
// Links and web searches

bool CHFrame::IsWebAddress(const wxString& address)
{
    const wxURI uri(address);
    if (!uri.HasScheme() || !uri.HasServer())
        return false;
    const wxString scheme = uri.GetScheme();
    return scheme == "http" || scheme == "https" || scheme == "ftp";
}

wxString CHFrame::FindWebLink(const wxString& text)
{
    // Any blank separates words: texts on this system end their lines with
    // a line feed alone.
    wxStringTokenizer words(text, " \t\r\n", wxTOKEN_STRTOK);
    while (words.HasMoreTokens()) {
        const wxString word = words.GetNextToken();
        if (IsWebAddress(word))
            return wxURI(word).BuildURI();
    }
    return wxString();
}

wxString CHFrame::MakeWebSearchAddress(const wxString& searchAddress, const wxString& text)
{
    // Every byte that could end the value or change the address (& # ? = +
    // % and the rest) is encoded, whole characters only, up to the length.
    wxString query;
    for (const wxUniChar c : text) {
        const wxString encoded = PercentEncode(wxString(c));
        if (query.length() + encoded.length() > maxSearchQueryLength)
            break;
        query += encoded;
    }
    wxString address = searchAddress;
    address.Replace("{SelectedText}", query, false);
    return address;
}

void CHFrame::OnOpenUrlClick(wxCommandEvent&)
{
    wxArrayTreeItemIds selection;
    if (pTree->GetSelections(selection) != 1)
        return;
    const CHTreeCtrl::MyItemData* data = pTree->GetMyItemData(pTree->GetFocusedItem());
    // The address comes from another program: only a web page is opened.
    if (data && IsWebAddress(data->url))
        OpenInBrowser(data->url);
}

void CHFrame::OnOpenInBrowserClick(wxCommandEvent&)
{
    const int id = pTree->GetMyItemId(pTree->GetFocusedItem());
    if (id == 0 || !IsDatabaseOpen())
        return;
    wxString text = pDataProvider->GetDescriptionById(id);
    text.Trim(true).Trim(false);
    text.Replace("\r\n", " ");
    text.Replace("\t", " ");
    const wxString link = FindWebLink(text);
    if (!link.empty()) {
        OpenInBrowser(link);
        return;
    }
    OpenInBrowser(MakeWebSearchAddress(options.searchString, text));
}

// ---------------------------------------------------------------------------
// What the commands need of the main window, the desktop and the other tab

void CHFrame::ShowMainWindow()
{
    presenter.ShowWindow(false);
}

void CHFrame::HideMainWindow()
{
    presenter.MinimizeToTray();
}

void CHFrame::CountUse(bool copy)
{
    services.IncreaseUseCounter(copy);
}

void CHFrame::ReleaseShiftKey()
{
    SendKeyUp(VK_SHIFT);
}

void CHFrame::OpenInBrowser(const wxString& address)
{
    OpenWebPage(address);
}

ModalCount* CHFrame::ModalDialogs()
{
    return &presenter.ModalDialogs();
}

int CHFrame::RunDatabaseOptionsDialog()
{
    ModalScope modal(ModalDialogs());
    DatabaseOptionsCH dialog(this, services.History(), DatabaseOptionsCH::ID_DIALOG, _("Options"),
                             wxDefaultPosition, wxDefaultSize,
                             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    return dialog.ShowModal();
}

void CHFrame::CreateSnippetFromFocusedClip(bool textOnly)
{
    const wxTreeItemId focused = pTree->GetFocusedItem();
    const int id = pTree->GetMyItemId(focused);
    SNFrame* snippets = services.SnippetsTab();
    if (id == 0 || !IsDatabaseOpen() || !snippets)
        return;
    // A locked snippets file takes nothing until the user opens it: the
    // snippets tab, with its password field, comes to the front.
    auto* provider = dynamic_cast<SNDataProvider*>(snippets->GetDataProvider());
    if (!provider || !provider->IsOpen()) {
        {
            ModalScope modal(ModalDialogs());
            TitledMessageBox(_("The snippets are locked. Enter their password on the Snippets "
                               "tab, then create the snippet again."),
                             wxTheApp->GetAppDisplayName(), wxOK | wxICON_INFORMATION,
                             &presenter.Window());
        }
        services.ShowSnippetsTab();
        return;
    }
    SNDataBasePtr item = CreateSNData(textOnly ? SNDataBase::SNT_TEXT : SNDataBase::SNT_CLIP);
    if (!item)
        return;
    item->name = pTree->GetItemText(focused);
    if (textOnly) {
        item->data = pDataProvider->GetDescriptionById(id);
    } else {
        item->description = pDataProvider->GetDescriptionById(id);
        auto* clip = dynamic_cast<SNDataClip*>(item.get());
        if (!clip)
            return;
        // A clip whose row is gone or cannot be read (the provider has said
        // so) makes no snippet: the editor would offer an empty one.
        clip->pContent = pDataProvider->GetClipboardContentDataBase(id);
        if (!clip->pContent)
            return;
    }
    // Last among the top-level items.
    item->pid = 0;
    item->pos = provider->GetCountChildForId(0) + 1;
    // The snippet editor runs first; a cancelled one adds nothing.
    if (snippets->AddNewItem(item))
        services.ShowSnippetsTab();
}
