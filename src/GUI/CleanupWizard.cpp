#include "GUI/CleanupWizard.h"

#include "Core/HistoryHost.h"
#include "Core/MyDataProvider.h"
#include "GUI/HistoryData.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CleanupWizard::CleanupWizard(wxWindow* parent, wxWindowID id, const wxPoint& pos)
{
    if (MyDataProvider* provider = GetHistoryDataProvider(parent))
        startClipCount = provider->GetCountClipInDatabase(std::make_shared<FilterHelper>());
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    Create(parent, id, _("Cleanup database wizard"), wxBitmapBundle(), pos,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    CreateControls();
}

CleanupWizard::~CleanupWizard()
{
    if (HistoryHost* host = HistoryHost::Get())
        host->CleanupWizardClosed(this);
}

void CleanupWizard::CreateControls()
{
    pFirstPage = new wxWizardPageSimple(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(pFirstPage, wxID_ANY, _("Cleanup database wizard"),
                                   wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    wxFont font = title->GetFont();
    title->SetFont(font.Scaled(1.2f).Bold());
    sizer->Add(title, 0, wxEXPAND | wxALL, 5);
    pFirstPage->SetSizerAndFit(sizer);
    GetPageAreaSizer()->Add(pFirstPage);
}
