#include "Options/WizardLook.h"

#include "Utility/Helpers.h"

#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

WizardPageLayout::WizardPageLayout(wxWindow* page)
    : page(page), sizer(new wxBoxSizer(wxVERTICAL)), wrap(Scaled(page, 430))
{
    page->SetSizer(sizer);
}

wxStaticText* WizardPageLayout::AddLabel(const wxString& text, int indent, int flags, double scale,
                                         bool bold)
{
    auto* label =
        new wxStaticText(page, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize, flags);
    // The font first: the wrap measures the text in it.
    wxFont font = label->GetFont().Scaled(static_cast<float>(scale));
    if (bold)
        font.MakeBold();
    label->SetFont(font);
    label->Wrap(wrap - indent);
    const int align = flags & wxALIGN_CENTRE_HORIZONTAL ? wxALIGN_CENTRE_HORIZONTAL : 0;
    if (indent > 0) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(indent);
        row->Add(label);
        sizer->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    } else {
        sizer->Add(label, 0, align | wxLEFT | wxRIGHT | wxTOP, 5);
    }
    return label;
}

wxStaticText* WizardPageLayout::AddTitle(const wxString& text, bool centred)
{
    wxStaticText* title = AddLabel(text, 0, centred ? wxALIGN_CENTRE_HORIZONTAL : 0, 1.2, true);
    AddGap(5);
    return title;
}

wxStaticText* WizardPageLayout::AddText(const wxString& text, int indent)
{
    return AddLabel(text, indent, 0, 1.0, false);
}

wxStaticText* WizardPageLayout::AddBold(const wxString& text, int indent)
{
    return AddLabel(text, indent, 0, 1.0, true);
}

wxStaticText* WizardPageLayout::AddHeading(const wxString& text)
{
    return AddLabel(text, 0, 0, 1.2, true);
}

wxStaticText* WizardPageLayout::AddCentred(const wxString& text)
{
    return AddLabel(text, 0, wxALIGN_CENTRE_HORIZONTAL, 1.0, false);
}

void WizardPageLayout::AddGap(int pixels)
{
    sizer->AddSpacer(pixels);
}

wxSizer* WizardPageLayout::AddRow(bool centred)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, (centred ? wxALIGN_CENTRE_HORIZONTAL : 0) | wxALL, 5);
    return row;
}

wxTextCtrl* WizardPageLayout::AddInputField(int id, int height)
{
    auto* field = new wxTextCtrl(page, id, wxString(), wxDefaultPosition, wxSize(-1, height),
                                 wxTE_MULTILINE | wxTE_RICH2);
    sizer->Add(field, height < 0 ? 1 : 0, wxEXPAND | wxALL, 5);
    return field;
}

void WizardPageLayout::AddLink(int id, const wxString& label, const wxString& address)
{
    auto* link = new wxHyperlinkCtrl(page, id, label, address);
    link->SetFont(link->GetFont().Bold());
    sizer->Add(link, 0, wxLEFT | wxRIGHT | wxTOP, 5);
}

void WizardPageLayout::Add(wxWindow* control, int flags)
{
    sizer->Add(control, 0, flags | wxALL, 5);
}
