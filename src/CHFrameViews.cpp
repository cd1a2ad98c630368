// The history tab's view and search filter, the refilling of its tree and the
// advanced search row.
#include "CHFrame.h"

#include "Core/CHTreeCtrl.h"
#include "Core/MyDataProvider.h"
#include "MainFrame.h"
#include "Utility/TestHooks.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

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
        AddLikeCondition(*pFilter, "(description LIKE ? OR title LIKE ?)", pSearchText->GetValue(),
                         2);
    if (mainFrame && mainFrame->advancedSearch) {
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
    pResetButton->Enable(searching);
    pResetKeepSelectionButton->Enable(searching);
}

void CHFrame::RefreshTree()
{
    if (mainFrame)
        mainFrame->HideTooltip();
    wxWindowUpdateLocker frozen(this);
    refreshing = true;
    tooltipItem = wxTreeItemId();
    pTree->DeleteAllItems();
    if (pDataProvider && pDataProvider->IsOpen())
        pDataProvider->FillTree(pTree, pFilter, static_cast<int>(displayLimit));
    refreshing = false;
    pTree->SelectNewestItem();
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
    if (mainFrame && IsActiveTab())
        mainFrame->SetTitle(wxString::Format("%s (%s)", mainFrame->frameTitle, viewCaption));
}

void CHFrame::ShowAdvancedSearch(bool show)
{
    wxWindowUpdateLocker frozen(this);
    for (wxSizerItem* item : pAdvancedSearchSizer->GetChildren())
        item->Show(show);
    Layout();
}
