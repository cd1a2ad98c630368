#pragma once

// The look the first-run wizard's pages share: one column, every text
// wrapped at 430 pixels (times the screen's scale), titles 1.2 times larger
// and bold.

#include <wx/string.h>

class wxCheckBox;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

class WizardPageLayout
{
public:
    // Gives `page` a vertical sizer that the Add operations fill.
    explicit WizardPageLayout(wxWindow* page);

    wxStaticText* AddTitle(const wxString& text, bool centred);
    // A text, its left side `indent` pixels in.
    wxStaticText* AddText(const wxString& text, int indent = 0);
    wxStaticText* AddBold(const wxString& text, int indent = 0);
    // A larger bold heading.
    wxStaticText* AddHeading(const wxString& text);
    wxStaticText* AddCentred(const wxString& text);
    void AddGap(int pixels);
    // A row of controls, centred when asked.
    wxSizer* AddRow(bool centred);
    // A multi-line input field, `height` pixels high; -1 takes the rest of
    // the page. Never lower than its scroll bars need.
    wxTextCtrl* AddInputField(int id, int height);
    // A check box on a line of its own, its label wrapped as the texts are.
    wxCheckBox* AddCheckBox(int id, const wxString& label);
    // A hyperlink with a bold label that opens `address` in the browser.
    void AddLink(int id, const wxString& label, const wxString& address);
    // Adds a control of the page as a line of its own.
    void Add(wxWindow* control, int flags = 0);

    wxWindow* Page() const { return page; }

private:
    // A label in the page's font made `scale` times larger (and bold when
    // asked), wrapped to the page's width less `indent`.
    wxStaticText* AddLabel(const wxString& text, int indent, int flags, double scale, bool bold);

    wxWindow* page;
    wxSizer* sizer;
    int wrap;
};
