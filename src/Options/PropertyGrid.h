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
