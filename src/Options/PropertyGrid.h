#pragma once

// The option pages' property grids with their description box below.

class wxPropertyGridManager;
class wxSize;
class wxWindow;

// A property grid manager of `size` with the description box (`style` adds
// the grid's other flags). On its first resize the toolkit lays a box that
// it already has out at a width it has not measured yet (a large negative
// one, which the desktop toolkit rejects with a critical warning): the grid
// takes its first size without the box, and the box is added then, as high
// as the toolkit would have made it.
wxPropertyGridManager* CreateDescribedPropertyGrid(wxWindow* page, int id, const wxSize& size,
                                                   long style);

// Makes every name and value of `grid` stand whole in its column, the rows
// of folded categories included; call once the properties hold their values.
// The names' column becomes as wide as the widest name needs, unless
// `centred`, where the toolkit keeps the splitter in the middle. The grid
// asks for the width that this and the widest value need, as far as the
// screen holds it beside the rest of the options dialog. A value of several
// lines counts with its first line, which is what its row shows.
void FitGridColumns(wxPropertyGridManager& grid, bool centred);
