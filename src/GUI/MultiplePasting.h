#pragma once

// The modal dialog that asks how several selected clips are pasted: as one
// plain-text clip or one after the other, with which separator, in which
// order, and which kinds of clips. The choices are read from the
// configuration store when it opens and written back when it goes, however it
// was closed.

#include "GUI/MultiplePastingContolData.h"

#include <wx/dialog.h>
#include <wx/intl.h>

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class MultiplePasting : public wxDialog
{
public:
    // Builds no window; for creation by name.
    MultiplePasting();
    MultiplePasting(wxWindow* parent, wxWindowID id = 10015,
                    const wxString& caption = _("Multiple Pasting"),
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxWANTS_CHARS);
    ~MultiplePasting() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    // A new record of the choices as the controls show them now.
    MultiplePastingContolDataPtr GetControlData() const;

private:
    void CreateControls();
    void LoadOptions();
    void SaveOptions();
    int SeparatorType() const;

    void OnCharHook(wxKeyEvent& event);
    void OnPlainTextClick(wxCommandEvent& event);
    void OnOriginalClipsClick(wxCommandEvent& event);
    void OnFixedSeparatorClick(wxCommandEvent& event);
    void OnOtherSeparatorClick(wxCommandEvent& event);

    wxRadioButton* pPlainText = nullptr;
    wxRadioButton* pOriginalClips = nullptr;
    wxCheckBox* pReverse = nullptr;
    wxRadioButton* pEnter = nullptr;
    wxRadioButton* pTwoEnters = nullptr;
    wxRadioButton* pTab = nullptr;
    wxRadioButton* pOther = nullptr;
    wxTextCtrl* pSeparatorText = nullptr;
    wxCheckBox* pTexts = nullptr;
    wxCheckBox* pImages = nullptr;
    wxCheckBox* pFiles = nullptr;

    wxDECLARE_DYNAMIC_CLASS(MultiplePasting);
    wxDECLARE_EVENT_TABLE();
};
