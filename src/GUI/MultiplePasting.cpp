#include "GUI/MultiplePasting.h"

#include "GUI/TwoStepCreate.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

const char* const keyAsPlainText = "/Options/MultiplePastingDLG/AsPlainText";
const char* const keyReverse = "/Options/MultiplePastingDLG/isReverse";
const char* const keyTexts = "/Options/MultiplePastingDLG/isTexts";
const char* const keyImages = "/Options/MultiplePastingDLG/isImages";
const char* const keyFiles = "/Options/MultiplePastingDLG/isFiles";
const char* const keySeparatorType = "/Options/MultiplePastingDLG/SeparatorType";
const char* const keySeparator = "/Options/MultiplePastingDLG/Separator";

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(MultiplePasting, wxDialog);

wxBEGIN_EVENT_TABLE(MultiplePasting, wxDialog)
    EVT_CHAR_HOOK(MultiplePasting::OnCharHook)
    EVT_RADIOBUTTON(ID_PLAIN_TEXT, MultiplePasting::OnPlainTextClick)
    EVT_RADIOBUTTON(ID_ORIGINAL_CLIPS, MultiplePasting::OnOriginalClipsClick)
    EVT_RADIOBUTTON(ID_ENTER, MultiplePasting::OnFixedSeparatorClick)
    EVT_RADIOBUTTON(ID_TWO_ENTERS, MultiplePasting::OnFixedSeparatorClick)
    EVT_RADIOBUTTON(ID_TAB, MultiplePasting::OnFixedSeparatorClick)
    EVT_RADIOBUTTON(ID_OTHER, MultiplePasting::OnOtherSeparatorClick)
wxEND_EVENT_TABLE()

MultiplePasting::MultiplePasting() = default;

MultiplePasting::MultiplePasting(wxWindow* parent, wxWindowID id, const wxString& caption,
                                 const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

MultiplePasting::~MultiplePasting()
{
    if (pPlainText)
        SaveOptions();
}

bool MultiplePasting::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                             const wxPoint& pos, const wxSize& size, long style)
{
    if (!CreateDialogInTwoSteps(*this, &MultiplePasting::CreateControls, parent, id, caption, pos,
                                size, style))
        return false;
    LoadOptions();
    return true;
}

void MultiplePasting::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* pasteAs = new wxStaticBoxSizer(wxVERTICAL, this, _("Paste as:"));
    sizer->Add(pasteAs, 0, wxEXPAND | wxALL, 5);
    wxWindow* box = pasteAs->GetStaticBox();
    pPlainText = new wxRadioButton(box, ID_PLAIN_TEXT, _("One &plain text clip"), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    pPlainText->SetValue(true);
    pasteAs->Add(pPlainText, 0, wxALL, 5);
    pOriginalClips = new wxRadioButton(box, ID_ORIGINAL_CLIPS, _("&Set of original clips"));
    pasteAs->Add(pOriginalClips, 0, wxALL, 5);
    pasteAs->Add(5, 5);
    pReverse = new wxCheckBox(box, ID_REVERSE, _("In &reverse order"));
    pasteAs->Add(pReverse, 0, wxALL, 5);

    auto* separateBy = new wxStaticBoxSizer(wxVERTICAL, this, _("Separate by:"));
    sizer->Add(separateBy, 1, wxEXPAND | wxALL, 5);
    box = separateBy->GetStaticBox();
    pEnter =
        new wxRadioButton(box, ID_ENTER, _("&Enter"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    pEnter->SetValue(true);
    pTwoEnters = new wxRadioButton(box, ID_TWO_ENTERS, _("&2*Enter"));
    pTab = new wxRadioButton(box, ID_TAB, _("&TAB"));
    pOther = new wxRadioButton(box, ID_OTHER, _("&Other"));
    for (wxRadioButton* radio : {pEnter, pTwoEnters, pTab, pOther})
        separateBy->Add(radio, 0, wxALL, 5);
    pSeparatorText =
        new wxTextCtrl(box, ID_SEPARATOR_TEXT, wxString(), wxDefaultPosition,
                       wxSize(FromDIP(120), -1), wxTE_MULTILINE | wxHSCROLL | wxTE_NOHIDESEL);
    pSeparatorText->Disable();
    separateBy->Add(pSeparatorText, 1, wxEXPAND | wxALL, 5);

    auto* processOnly = new wxStaticBoxSizer(wxVERTICAL, this, _("Process only:"));
    sizer->Add(processOnly, 0, wxEXPAND | wxALL, 5);
    box = processOnly->GetStaticBox();
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    processOnly->Add(kinds, 0, wxEXPAND);
    pTexts = new wxCheckBox(box, ID_TEXTS, _("&Text clips"));
    pImages = new wxCheckBox(box, ID_IMAGES, _("&Images"));
    pFiles = new wxCheckBox(box, ID_FILES, _("&Lists of copied files"));
    for (wxCheckBox* check : {pTexts, pImages, pFiles}) {
        check->SetValue(true);
        kinds->Add(check, 1, wxALL, 5);
    }
    pImages->Disable();

    sizer->Add(5, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK, _("Paste")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
}

void MultiplePasting::LoadOptions()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    auto readBool = [config](const char* key, bool fallback) {
        return config ? config->ReadBool(key, fallback) : fallback;
    };
    const bool asPlainText = readBool(keyAsPlainText, true);
    pPlainText->SetValue(asPlainText);
    pOriginalClips->SetValue(!asPlainText);
    pImages->Enable(!asPlainText);
    pReverse->SetValue(readBool(keyReverse, false));
    pTexts->SetValue(readBool(keyTexts, true));
    pImages->SetValue(readBool(keyImages, true));
    pFiles->SetValue(readBool(keyFiles, true));
    pSeparatorText->SetValue(config ? config->Read(keySeparator, wxString()) : wxString());
    const long type = config ? config->ReadLong(keySeparatorType, 0) : 0;
    wxRadioButton* chosen = type == MultiplePastingContolData::ST_TWO_ENTERS ? pTwoEnters
                            : type == MultiplePastingContolData::ST_TAB      ? pTab
                            : type == MultiplePastingContolData::ST_CUSTOM   ? pOther
                                                                             : pEnter;
    chosen->SetValue(true);
    pSeparatorText->Enable(chosen == pOther);
}

void MultiplePasting::SaveOptions()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    config->Write(keyAsPlainText, pPlainText->GetValue());
    config->Write(keyReverse, pReverse->GetValue());
    config->Write(keyTexts, pTexts->GetValue());
    config->Write(keyImages, pImages->GetValue());
    config->Write(keyFiles, pFiles->GetValue());
    config->Write(keySeparatorType, static_cast<long>(SeparatorType()));
    config->Write(keySeparator, pSeparatorText->GetValue());
}

int MultiplePasting::SeparatorType() const
{
    if (pEnter->GetValue())
        return MultiplePastingContolData::ST_ENTER;
    if (pTwoEnters->GetValue())
        return MultiplePastingContolData::ST_TWO_ENTERS;
    if (pTab->GetValue())
        return MultiplePastingContolData::ST_TAB;
    return MultiplePastingContolData::ST_CUSTOM;
}

MultiplePastingContolDataPtr MultiplePasting::GetControlData() const
{
    auto data = std::make_shared<MultiplePastingContolData>();
    data->asPlainText = pPlainText->GetValue();
    data->isReverse = pReverse->GetValue();
    data->isTexts = pTexts->GetValue();
    data->isFiles = pFiles->GetValue();
    data->isImages = pImages->GetValue(); // also while it is disabled
    data->separatorType = SeparatorType();
    if (data->separatorType == MultiplePastingContolData::ST_CUSTOM) {
        data->separator = pSeparatorText->GetValue();
        data->separator.Replace("\n", "\r\n");
    }
    return data;
}

void MultiplePasting::OnCharHook(wxKeyEvent& event)
{
    wxWindow* focus = wxWindow::FindFocus();
    const int key = event.GetKeyCode();
    if (focus && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && focus != pSeparatorText &&
        focus->GetId() != wxID_CANCEL) {
        EndModal(wxID_OK);
        return;
    }
    event.Skip();
}

void MultiplePasting::OnPlainTextClick(wxCommandEvent&)
{
    pImages->Disable();
}

void MultiplePasting::OnOriginalClipsClick(wxCommandEvent&)
{
    pImages->Enable();
}

void MultiplePasting::OnFixedSeparatorClick(wxCommandEvent&)
{
    pSeparatorText->Disable();
}

void MultiplePasting::OnOtherSeparatorClick(wxCommandEvent&)
{
    pSeparatorText->Enable();
}
