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
    // Ids of the dialog and its controls.
    enum
    {
        ID_DIALOG = 10015,
        ID_REVERSE = 10000,
        ID_TEXTS = 10011,
        ID_IMAGES = 10012,
        ID_FILES = 10013,
        ID_PLAIN_TEXT = 10016,
        ID_ORIGINAL_CLIPS = 10017,
        ID_ENTER = 10018,
        ID_TWO_ENTERS = 10019,
        ID_TAB = 10020,
        ID_OTHER = 10021,
        ID_SEPARATOR_TEXT = 10022,
    };

    // Builds no window; for creation by name.
    MultiplePasting();
    MultiplePasting(wxWindow* parent, wxWindowID id = ID_DIALOG,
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
