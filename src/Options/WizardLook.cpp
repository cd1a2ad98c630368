#include "Options/WizardLook.h"

#include "Platform/WindowSizes.h"
#include "Utility/Helpers.h"

#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textwrapper.h>

#include <algorithm>

namespace {

// A text broken into lines no wider than a width, in a window's font.
class WrappedText : public wxTextWrapper
{
public:
    WrappedText(wxWindow* window, const wxString& text, int width) { Wrap(window, text, width); }
    const wxString& Text() const { return text; }

protected:
    void OnOutputLine(const wxString& line) override { text += line; }
    void OnNewLine() override { text += '\n'; }

private:
    wxString text;
};

} // namespace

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
    // A field that takes the rest of the page is as low as two lines of
    // text when the wizard is squeezed, and a pasted text of a few lines
    // brings its scroll bar, which needs more.
    const wxSize scrolling = platform::ScrollingMinimumSize(*field);
    field->SetMinSize(
        wxSize(std::max(field->GetBestSize().x, scrolling.x), std::max(height, scrolling.y)));
    sizer->Add(field, height < 0 ? 1 : 0, wxEXPAND | wxALL, 5);
    return field;
}

wxCheckBox* WizardPageLayout::AddCheckBox(int id, const wxString& label)
{
    auto* box = new wxCheckBox(page, id, label);
    // A long label would make the page, and the wizard, wider than the
    // texts and than a small screen, which then squeezes the box below its
    // own width. The label's room is the wrap less the box's mark.
    const int mark = box->GetBestSize().x - box->GetTextExtent(label).x;
    if (box->GetBestSize().x > wrap)
        box->SetLabel(WrappedText(box, label, wrap - mark).Text());
    sizer->Add(box, 0, wxALL, 5);
    return box;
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
