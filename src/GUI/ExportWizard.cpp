#include "GUI/ExportWizard.h"

#include <wx/intl.h>

ExportWizard::ExportWizard(wxWindow* parent, CHTreeCtrl* tree, wxWindowID id, const wxPoint& pos)
    : pTree(tree)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    Create(parent, id, _("Save to file(s) wizard"), wxBitmapBundle(), pos,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
}

bool ExportWizard::Run()
{
    return pFirstPage && RunWizard(pFirstPage);
}
