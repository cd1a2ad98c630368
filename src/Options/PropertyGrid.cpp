#include "Options/PropertyGrid.h"

#include "Utility/Helpers.h"
#include "Utility/TooltipPlacement.h"

#include <wx/propgrid/manager.h>

#include <algorithm>

namespace {

// The toolkit's own choice for a box made with the grid: its splitter 100
// pixels above the bottom, less the splitter's 5 pixels.
constexpr int descriptionHeight = 95;

// What a row shows of a value: one line, the blanks that end it unseen.
wxString ShownLine(const wxString& value)
{
    wxString line = value.BeforeFirst('\n');
    line.Trim(true);
    return line;
}

// The widest width the grid may ask for: the work area of the screen that
// the options dialog opens on, less the page tree and the margins beside the
// page.
int WidestGrid(const wxWindow& grid)
{
    return GetDialogWorkArea(grid).width - Scaled(&grid, 300);
}

} // namespace

wxPropertyGridManager* CreateDescribedPropertyGrid(wxWindow* page, int id, const wxSize& size,
                                                   long style)
{
    auto* grid = new wxPropertyGridManager(page, id, wxDefaultPosition, size, style,
                                           "wxPropertyGridManager");
    grid->SendSizeEvent();
    grid->SetWindowStyleFlag(grid->GetWindowStyleFlag() | wxPG_DESCRIPTION);
    // A box added later starts at the top, the grid one row high.
    grid->SetDescBoxHeight(descriptionHeight);
    return grid;
}

void FitGridColumns(wxPropertyGridManager& grid, bool centred)
{
    wxPropertyGrid* rows = grid.GetGrid();
    int values = 0;
    for (wxPropertyGridIterator it = rows->GetIterator(); !it.AtEnd(); ++it) {
        wxPGProperty* property = *it;
        if (property->IsCategory())
            continue;
        const int picture = property->GetImageOffset(rows->GetImageRect(property, -1).GetWidth());
        const int text = rows->GetTextExtent(ShownLine(property->GetDisplayedString())).x;
        values = std::max(values, text + picture + 2 * wxPG_XBEFORETEXT);
    }
    // The toolkit's own width for the names (sub-properties indented).
    rows->SetSplitterLeft(true);
    const int names = rows->GetSplitterPosition();
    int width = centred ? 2 * std::max(names, values) : names + values;
    // What the grid keeps beside its rows (a scroll bar's place), once it has
    // a size to tell it.
    width += std::clamp(grid.GetSize().x - rows->GetClientSize().x, 0, Scaled(&grid, 20));
    width = std::min(width, WidestGrid(grid));
    wxSize minimum = grid.GetMinSize();
    if (width > minimum.x) {
        minimum.x = width;
        grid.SetMinSize(minimum);
    }
    if (centred)
        rows->CenterSplitter(true);
}
