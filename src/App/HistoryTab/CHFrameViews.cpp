// The history tab's view and search filter, the refilling of its tree and the
// advanced search row.
#include "App/HistoryTab/CHFrame.h"

#include "App/MainWindow/TabServices.h"
#include "App/MainWindow/WindowPresenter.h"
#include "Core/MyDataProvider.h"
#include "GUI/CHTreeCtrl.h"
#include "Options/MainFrameOptions.h"
#include "Utility/TestHooks.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <initializer_list>

namespace {

// What each entry of the format choice adds to the search: a condition on the
// clip type and its values (none for "Any format").
struct FormatCondition
{
    const char* condition;
    std::initializer_list<int> types;
};

const FormatCondition formatConditions[] = {
    {nullptr, {}},                   // Any format
    {"type IN(?, ?, ?)", {1, 3, 2}}, // Any text format
    {"type = ?", {1}},               // Plain text
    {"type = ?", {2}},               // Rich Text (RTF)
    {"type = ?", {3}},               // HTML
    {"type = ?", {5}},               // Pictures
    {"type = ?", {4}},               // List of files
    {"type = ?", {0}},               // Unknown data format
};

// Adds "<condition>" with the text as a "%text%" pattern for every "?".
void AddLikeCondition(FilterHelper& filter, const wxString& condition, const wxString& text,
                      int patterns)
{
    filter.AddCondition(condition, true);
    for (int i = 0; i < patterns; ++i)
        filter.AddStringParam("%" + text + "%");
}

} // namespace

void CHFrame::ApplySearchFilter()
{
    pFilter->SetListMode(viewMode, viewLabel);
    const size_t base = pFilter->GetFilterText().length();

    if (!pSearchText->IsEmpty())
        MyDataProvider::AddTextSearch(*pFilter, "%" + pSearchText->GetValue() + "%");
    if (options.advancedSearch) {
        if (!pAppNameText->IsEmpty())
            AddLikeCondition(*pFilter, "appname LIKE ?", pAppNameText->GetValue(), 1);
        if (!pTitleUrlText->IsEmpty())
            AddLikeCondition(*pFilter, "(apptitle LIKE ? OR url LIKE ?)", pTitleUrlText->GetValue(),
                             2);
        const int choice = pFormatChoice->GetSelection();
        if (choice > 0 && choice < static_cast<int>(WXSIZEOF(formatConditions))) {
            const FormatCondition& format = formatConditions[choice];
            pFilter->AddCondition(format.condition, true);
            for (int type : format.types)
                pFilter->AddIntParam(type);
        }
    }

    pSearchButton->Disable();
    const bool searching = pFilter->GetFilterText().length() > base;
    // A search over all clips or the unstarred ones reads the narrow copy
    // of the rows that the list index is; the starred views are few rows,
    // which the engine finds through the star flag.
    if (searching && (viewMode == LM_ALL || viewMode == LM_UNSTARRED))
        pFilter->indexHint = MyDataProvider::listIndex;
    pResetButton->Enable(searching);
    pResetKeepSelectionButton->Enable(searching);
}

void CHFrame::RefreshTree()
{
    HideTooltips();
    StopFilling();
    bool filling = false;
    {
        wxWindowUpdateLocker frozen(this);
        RefreshingScope scope(refreshing);
        tooltipItem = wxTreeItemId();
        pTree->DeleteAllItems();
        if (pDataProvider && pDataProvider->IsOpen()) {
            // Every clip of a long history would hold the window while the
            // list fills: the first slice is listed now, the rest from the
            // event loop.
            if (displayLimit == 0)
                filling = treeFiller.Start(pDataProvider.get(), pTree, pFilter);
            else
                pTree->ListClips(*pDataProvider, pFilter, static_cast<int>(displayLimit));
        }
    }
    if (!filling) {
        pTree->SelectNewestItem();
        ReportTreeForTests(*pTree);
        return;
    }
    // Growing from its oldest clip, the list has its newest only at the end.
    if (treeFiller.IsNewestFirst())
        pTree->SelectNewestItem();
    fillTimer.StartOnce(fillPauseMs);
}

void CHFrame::ContinueFilling()
{
    if (!treeFiller.IsRunning())
        return;
    bool more = false;
    {
        RefreshingScope scope(refreshing);
        more = treeFiller.Step();
    }
    // The newest clip is selected once it is listed, unless the user chose
    // a clip meanwhile.
    if (!pTree->GetFocusedItem().IsOk() && (!more || treeFiller.IsNewestFirst()))
        pTree->SelectNewestItem();
    if (more) {
        fillTimer.StartOnce(fillPauseMs);
        return;
    }
    EndFilling();
}

void CHFrame::EndFilling()
{
    if (followWhenFilled || !pTree->GetFocusedItem().IsOk())
        pTree->SelectNewestItem();
    followWhenFilled = false;
    ReportTreeForTests(*pTree);
}

void CHFrame::FinishFilling()
{
    if (!treeFiller.IsRunning())
        return;
    fillTimer.Stop();
    wxBusyCursor busy;
    {
        RefreshingScope scope(refreshing);
        treeFiller.Finish();
    }
    EndFilling();
}

void CHFrame::StopFilling()
{
    fillTimer.Stop();
    treeFiller.Stop();
    followWhenFilled = false;
}

void CHFrame::RefreshTreeAndShowWindow()
{
    RefreshTree();
    ShowMainWindow();
}

void CHFrame::SetNewestAtTop(bool newestAtTop)
{
    if (!pTree)
        return;
    pTree->newestAtTop = newestAtTop;
    RefreshTree();
}

void CHFrame::HideTooltips()
{
    presenter.HideTooltip();
}

void CHFrame::OnSearchClick(wxCommandEvent&)
{
    // The button is enabled while there is input that was not searched yet;
    // a key that presses it while it is disabled does nothing.
    if (!pSearchButton->IsEnabled())
        return;
    searchTimer.Stop();
    ApplySearchFilter();
    RefreshTree();
}

void CHFrame::SearchNow()
{
    pSearchButton->Enable();
    wxCommandEvent search(wxEVT_BUTTON, ID_SEARCH_BUTTON);
    OnSearchClick(search);
}

void CHFrame::OnSearchTimer(wxTimerEvent&)
{
    SearchNow();
}

void CHFrame::OnSearchTimer(wxCommandEvent&)
{
    // A format chosen in the advanced row searches at once.
    SearchNow();
}

void CHFrame::OnSearchTextEnter(wxCommandEvent& event)
{
    const bool incremental = options.incrementalSearch;
    // Input typed just before Enter is searched first: the clip Enter acts
    // on must be one of the list the user asked for, not of the list before.
    if (incremental && searchTimer.IsRunning()) {
        SearchNow();
        return;
    }
    if (incremental && pResetButton->IsEnabled()) {
        // The list is already filtered: Enter acts on the selected clip.
        SendCommand(options.pastingClipIsDefaultAction ? ID_PASTE : ID_COPY);
        return;
    }
    OnSearchClick(event);
}

void CHFrame::OnSearchTextChanged(wxCommandEvent& event)
{
    wxTextCtrl* field = nullptr;
    for (wxTextCtrl* candidate : {pSearchText, pTitleUrlText, pAppNameText}) {
        if (candidate && candidate->GetId() == event.GetId())
            field = candidate;
    }
    if (!field)
        return;
    bool allEmpty = pFormatChoice->GetSelection() <= 0;
    for (const wxTextCtrl* other : {pSearchText, pTitleUrlText, pAppNameText})
        allEmpty = allEmpty && other->IsEmpty();

    const auto resetKeepingFocus = [&] {
        wxCommandEvent reset(wxEVT_BUTTON, ID_RESET_FILTER_BUTTON);
        OnResetFilterClick(reset);
        field->SetFocus();
    };

    if (options.incrementalSearch) {
        // Searching starts from this many characters while no search is
        // active; a setting below 1 starts from the first.
        const size_t startAfter =
            static_cast<size_t>(std::max<long>(options.incrementalSearchStartAfter, 1));
        if (field->GetValue().length() < startAfter && !pResetButton->IsEnabled()) {
            pSearchButton->Enable();
            return;
        }
        if (allEmpty) {
            resetKeepingFocus();
            return;
        }
        // Restarted by every change: the search runs once typing pauses.
        searchTimer.StartOnce(static_cast<int>(std::max<long>(options.incrementalSearchDelay, 1)));
        return;
    }
    if (allEmpty)
        resetKeepingFocus();
    pSearchButton->Enable(!allEmpty);
}

void CHFrame::ClearSearchFields()
{
    searchTimer.Stop();
    for (wxTextCtrl* field : {pSearchText, pAppNameText, pTitleUrlText})
        field->ChangeValue(wxString());
    pFormatChoice->SetSelection(0);
    ApplySearchFilter();
}

void CHFrame::OnResetFilterClick(wxCommandEvent&)
{
    if (!pResetButton->IsEnabled())
        return;
    ClearSearchFields();
    RefreshTree();
    pTree->SetFocus();
}

void CHFrame::OnResetFilterKeepSelectionClick(wxCommandEvent&)
{
    if (!pResetKeepSelectionButton->IsEnabled())
        return;
    ClearSearchFields();
    const int id = pTree->GetMyItemId(pTree->GetFocusedItem());
    RefreshTree();
    if (id != 0) {
        // The clip may be far down a list that is still filling.
        FinishFilling();
        // Beyond the display limit the clip is not listed: the newest stays
        // selected.
        const wxTreeItemId item = pTree->FindItemById(id);
        if (item.IsOk())
            pTree->SelectAndShowItem(item, true);
    }
    pTree->SetFocus();
}

void CHFrame::OnAdvancedSearchClick(wxCommandEvent&)
{
    services.FlipOption(&MainFrameOptions::advancedSearch);
    // The filter stays as it is: conditions of the advanced row hold until
    // the next search.
    ShowAdvancedSearch(options.advancedSearch);
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Write("/Options/AdvancedSearch", options.advancedSearch);
        config->Flush();
    }
}

void CHFrame::OnAdvancedSearchUpdateUI(wxUpdateUIEvent& event)
{
    event.Check(options.advancedSearch);
}

void CHFrame::OnIncrementalSearchClick(wxCommandEvent&)
{
    // Saved with the main window's options at the end.
    services.FlipOption(&MainFrameOptions::incrementalSearch);
}

void CHFrame::OnIncrementalSearchUpdateUI(wxUpdateUIEvent& event)
{
    event.Check(options.incrementalSearch);
}

void CHFrame::OnDisplayCountClick(wxCommandEvent& event)
{
    wxConfigBase* config = wxConfigBase::Get(false);
    switch (event.GetId()) {
    case ID_SHOW_LESS:
        pMenuBar->Check(ID_SHOW_LESS, true);
        displayLimit = static_cast<unsigned>(ReadNumberOption("/Options/countLastClipsToShowLess"));
        if (config)
            config->Write("/Options/countClipsToShowMode", 1L);
        break;
    case ID_SHOW_MORE:
        pMenuBar->Check(ID_SHOW_MORE, true);
        displayLimit = static_cast<unsigned>(ReadNumberOption("/Options/countLastClipsToShowMore"));
        if (config)
            config->Write("/Options/countClipsToShowMode", 2L);
        break;
    default:
        // Not remembered: the next start shows the newest clips again.
        pMenuBar->Check(ID_SHOW_ALL, true);
        displayLimit = 0;
        break;
    }
    if (!IsDatabaseOpen())
        return;

    const unsigned shown = static_cast<unsigned>(pTree->GetCount());
    // A list still filling is not yet the one to grow from.
    if (displayLimit == 0 || shown == 0 || shown >= displayLimit || treeFiller.IsRunning()) {
        RefreshTree();
        return;
    }
    // The list grows: only the missing older clips are read, and the
    // selection stays.
    HideTooltips();
    {
        wxWindowUpdateLocker frozen(this);
        RefreshingScope scope(refreshing);
        pTree->ListClipsNear(*pDataProvider, pFilter, pTree->GetMyItemId(pTree->GetOldestItem()),
                             false, static_cast<int>(displayLimit - shown));
    }
    const wxTreeItemId focused = pTree->GetFocusedItem();
    if (!focused.IsOk())
        pTree->SelectNewestItem();
    else
        pTree->EnsureVisible(focused);
    ReportTreeForTests(*pTree);
}

wxString CHFrame::MenuItemText(int id) const
{
    const wxMenuItem* item = pMenuBar->FindItem(id);
    return item ? item->GetItemLabelText() : wxString();
}

void CHFrame::OnViewStarredClick(wxCommandEvent& event)
{
    const int id = event.GetId();
    viewLabel.clear();
    if (id == ID_VIEW_ALL) {
        viewMode = LM_ALL;
    } else if (id == ID_VIEW_STARRED) {
        viewMode = LM_STARRED;
    } else if (id == ID_VIEW_UNSTARRED) {
        viewMode = LM_UNSTARRED;
    } else {
        viewMode = LM_LABEL;
        viewLabel = MenuItemText(id);
    }
    ApplySearchFilter();
    RefreshTree();
    viewCaption = MenuItemText(id);
    if (IsActiveTab())
        ShowViewInTitle();
}

void CHFrame::ShowAdvancedSearch(bool show)
{
    wxWindowUpdateLocker frozen(this);
    for (wxSizerItem* item : pAdvancedSearchSizer->GetChildren())
        item->Show(show);
    Layout();
}
