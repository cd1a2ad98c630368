#include "Options/PropertyGrid.h"

#include <wx/propgrid/manager.h>

namespace {

// The toolkit's own choice for a box made with the grid: its splitter 100
// pixels above the bottom, less the splitter's 5 pixels.
constexpr int descriptionHeight = 95;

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
