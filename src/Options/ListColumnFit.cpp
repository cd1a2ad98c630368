#include "Options/ListColumnFit.h"

#include <wx/listctrl.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

void OnListSize(wxSizeEvent& event)
{
    if (auto* list = dynamic_cast<wxListCtrl*>(event.GetEventObject())) {
        const int width =
            list->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list) - 6;
        list->SetColumnWidth(0, std::max(width, 0));
    }
    // The list on this platform lays out its own parts on this event.
    event.Skip();
}

} // namespace

void KeepColumnFillingList(wxListCtrl* list)
{
    list->Bind(wxEVT_SIZE, &OnListSize);
}
