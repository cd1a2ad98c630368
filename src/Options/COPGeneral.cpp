#include "Options/COPGeneral.h"

#include "GUI/TwoStepCreate.h"
#include "Options/OptionsHost.h"
#include "Platform/Sound.h"
#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"
#include "Utility/LocalizationHelper.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <set>

namespace {

constexpr const char* languageKey = "/Options/Localization/LanguageStr";
constexpr const char* soundFolder = "sounds";

// The folders a capture sound is played from, beside the program first.
wxArrayString SoundFolders()
{
    wxArrayString folders;
    folders.Add(programDir + soundFolder);
    wxFileName installed(programDir + "../share/kestrilog/" + soundFolder, wxEmptyString);
    installed.Normalize(wxPATH_NORM_DOTS);
    folders.Add(installed.GetPath());
    return folders;
}

// The interface languages whose catalogs are installed, English first: the
// program's own texts are English, so it is always there. The others follow
// in the order of their folders' names.
void InstalledLanguages(wxArrayString& names, wxArrayInt& ids)
{
    names.clear();
    ids.clear();
    names.Add(wxLocale::GetLanguageName(englishLanguage));
    ids.Add(englishLanguage);
    std::vector<InstalledLanguage> installed = ListInstalledLanguages();
    std::sort(
        installed.begin(), installed.end(),
        [](const InstalledLanguage& a, const InstalledLanguage& b) { return a.name < b.name; });
    for (const InstalledLanguage& language : installed) {
        // Two folders may name one language ("de" and "German"); only a
        // folder that holds a catalog offers one.
        if (ids.Index(language.info->Language) != wxNOT_FOUND ||
            wxDir::FindFirst(language.path, "*.mo").empty())
            continue;
        names.Add(language.info->Description);
        ids.Add(language.info->Language);
    }
}

// The configured interface language; English when none is stored or the
// stored name is no language the toolkit knows.
int ConfiguredLanguage()
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    const wxString name = config ? config->Read(languageKey, wxString()) : wxString();
    const wxLanguageInfo* info = name.empty() ? nullptr : wxLocale::FindLanguageInfo(name);
    // Every English is the program's own texts, the one English on offer.
    if (!info || info->CanonicalName.BeforeFirst('_') == "en")
        return englishLanguage;
    return info->Language;
}

} // namespace

void SetAutoUpdateCheckEnabled(bool enabled)
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    config->Write("/updates/CCheckForUpdates", enabled);
    config->Flush();
}

wxArrayString ListSoundFiles()
{
    std::set<wxString> names;
    for (const wxString& folder : SoundFolders()) {
        wxDir dir(folder);
        if (!wxDirExists(folder) || !dir.IsOpened())
            continue;
        wxString name;
        for (bool more = dir.GetFirst(&name, "*.wav", wxDIR_FILES | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
            names.insert(name);
    }
    wxArrayString files;
    for (const wxString& name : names)
        files.Add(name);
    return files;
}

wxIMPLEMENT_DYNAMIC_CLASS(COPGeneral, wxPanel);

wxBEGIN_EVENT_TABLE(COPGeneral, wxPanel)
    EVT_CHECKBOX(ID_PLAY_SOUND, COPGeneral::OnPlaySoundClick)
    EVT_BUTTON(ID_PLAY, COPGeneral::OnPlayClick)
    EVT_COMBOBOX(ID_LANGUAGE, COPGeneral::OnLanguageSelected)
wxEND_EVENT_TABLE()

COPGeneral::COPGeneral() = default;

COPGeneral::COPGeneral(wxWindow* parent, OptionsHost& optionsHost, wxWindowID id,
                       const wxPoint& pos, const wxSize& size, long style)
    : host(&optionsHost)
{
    Create(parent, id, pos, size, style);
}

COPGeneral::~COPGeneral() = default;

bool COPGeneral::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        long style)
{
    return CreatePanelInTwoSteps(*this, &COPGeneral::CreateControls, parent, id, pos, size, style,
                                 PanelPlace::centred);
}

wxCheckBox* COPGeneral::Check(int id) const
{
    return dynamic_cast<wxCheckBox*>(FindWindow(id));
}

void COPGeneral::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    const struct
    {
        int id;
        const char* text;
    } checks[] = {
        {ID_ACTIVE_MONITOR, wxTRANSLATE("&Open on the active monitor")},
        {ID_TRAY_ICON, wxTRANSLATE("&Display icon in the system tray")},
        {ID_MINIMIZE_ON_RUN, wxTRANSLATE("&Minimize to the system tray on run")},
        {ID_MINIMIZE_ON_CLOSE, wxTRANSLATE("Minimize to the system tray instead of &closing ")},
        {ID_AUTO_RUN, wxTRANSLATE("&Run on system startup")},
        {ID_UPDATE_CHECK, wxTRANSLATE("Check for &updates every 30 days")},
    };
    for (const auto& check : checks)
        sizer->Add(new wxCheckBox(this, check.id, wxGetTranslation(check.text)), 0,
                   wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 15);

    auto* soundRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(soundRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 15);
    soundRow->Add(new wxCheckBox(this, ID_PLAY_SOUND, _("Play sound:")), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    soundChoice = new wxComboBox(this, ID_SOUND_FILE, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, 0, nullptr, wxCB_READONLY | wxCB_DROPDOWN);
    soundRow->Add(soundChoice, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    const wxImage picture =
        LoadImageFromResourceZip(resourceZipUrl, "buttons/PlaySound.png", wxBITMAP_TYPE_PNG);
    playButton =
        new wxBitmapButton(this, ID_PLAY, picture.IsOk() ? wxBitmap(picture) : wxBitmap(16, 16));
    playButton->SetToolTip(_("Play"));
    soundRow->Add(playButton, 0, wxALIGN_CENTER_VERTICAL, 0);

    auto* languageRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(languageRow, 0, wxEXPAND | wxALL, 15);
    languageRow->Add(new wxStaticText(this, wxID_STATIC, _("Interface language:")), 0,
                     wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    languageChoice = new wxComboBox(this, ID_LANGUAGE, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, 0, nullptr, wxCB_READONLY | wxCB_DROPDOWN);
    languageRow->Add(languageChoice, 1, wxALIGN_CENTER_VERTICAL, 0);

    Load();
}

void COPGeneral::Load()
{
    wxCHECK_RET(host, "the options pages need the main window");
    const MainFrameOptions& live = host->GetLiveOptions();
    const wxConfigBase* config = wxConfigBase::Get(false);

    Check(ID_ACTIVE_MONITOR)->SetValue(live.showAtActiveMonitor);
    trayIconAtLoad = ReadStoredBool(config, "/Options/ShowIconInSystray");
    Check(ID_TRAY_ICON)->SetValue(trayIconAtLoad);
    minimizeOnRunAtLoad = ReadStoredBool(config, "/Options/MinimizeOnRun");
    Check(ID_MINIMIZE_ON_RUN)->SetValue(minimizeOnRunAtLoad);
    Check(ID_MINIMIZE_ON_CLOSE)->SetValue(live.minimizeOnClose);
    autoRunAtLoad =
        IsAutoRunEnabled(wxTheApp->GetAppName(), MakeAutoRunCommand(host->IsPortable()));
    Check(ID_AUTO_RUN)->SetValue(autoRunAtLoad);
    Check(ID_UPDATE_CHECK)->SetValue(ReadStoredBool(config, "/updates/CCheckForUpdates"));

    playSoundAtLoad = ReadStoredBool(config, "/Options/PlaySound");
    Check(ID_PLAY_SOUND)->SetValue(playSoundAtLoad);
    soundChoice->Enable(playSoundAtLoad);
    playButton->Enable(playSoundAtLoad);
    soundChoice->Append(ListSoundFiles());
    soundFileAtLoad = ReadStoredText(config, "/Options/PlaySoundFile");
    int sound = wxNOT_FOUND;
    for (unsigned item = 0; item < soundChoice->GetCount(); ++item) {
        if (soundChoice->GetString(item).IsSameAs(soundFileAtLoad, false)) {
            sound = static_cast<int>(item);
            break;
        }
    }
    if (sound == wxNOT_FOUND && !soundFileAtLoad.empty()) {
        // The user's choice stays until the user makes another; the box
        // says that its file is not there.
        sound = soundChoice->Append(wxString::Format(_("%s (missing)"), soundFileAtLoad));
        missingSoundItem = sound;
    }
    soundChoice->SetSelection(sound);

    InstalledLanguages(languageNames, languageIds);
    languageChoice->Append(languageNames);
    languageAtLoad = chosenLanguage = ConfiguredLanguage();
    languageChoice->SetSelection(FindLanguageIndex(languageAtLoad));
}

int COPGeneral::FindLanguageIndex(int language) const
{
    const int index = languageIds.Index(language);
    return index == wxNOT_FOUND ? 0 : index;
}

wxString COPGeneral::GetChosenSoundFile() const
{
    const int item = soundChoice->GetSelection();
    if (item == wxNOT_FOUND)
        return wxString();
    if (item == missingSoundItem)
        return soundFileAtLoad;
    return soundChoice->GetString(static_cast<unsigned>(item));
}

void COPGeneral::OnPlaySoundClick(wxCommandEvent&)
{
    const bool play = Check(ID_PLAY_SOUND)->GetValue();
    soundChoice->Enable(play);
    playButton->Enable(play);
}

void COPGeneral::OnPlayClick(wxCommandEvent&)
{
    const wxString name = GetChosenSoundFile();
    if (name.empty())
        return;
    // Only files of the folder itself are played, as the capture plays them.
    const wxString path =
        FindProgramFile(programDir, soundFolder + wxString(wxFILE_SEP_PATH) + name);
    preview = std::make_unique<platform::Sound>(path.utf8_string());
    preview->Play();
}

void COPGeneral::OnLanguageSelected(wxCommandEvent&)
{
    const int item = languageChoice->GetSelection();
    if (item == wxNOT_FOUND || static_cast<size_t>(item) >= languageIds.size())
        return;
    const int answer = wxMessageBox(
        wxString::Format(_("Are you sure you want to select %s language? Please confirm"),
                         languageChoice->GetString(static_cast<unsigned>(item))),
        wxTheApp->GetAppDisplayName(), wxYES_NO);
    if (answer == wxYES)
        chosenLanguage = languageIds[static_cast<size_t>(item)];
    else
        languageChoice->SetSelection(FindLanguageIndex(chosenLanguage));
}

void COPGeneral::Save()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!host || !config)
        return;
    MainFrameOptions& live = host->GetLiveOptions();

    SetLiveOptionIfChanged(live, &MainFrameOptions::showAtActiveMonitor,
                           Check(ID_ACTIVE_MONITOR)->GetValue(), *config);
    const bool trayIcon = Check(ID_TRAY_ICON)->GetValue();
    if (trayIcon != trayIconAtLoad) {
        host->SetTrayIconShown(trayIcon);
        config->Write("/Options/ShowIconInSystray", trayIcon);
    }
    config->Write("/Options/MinimizeOnRun", Check(ID_MINIMIZE_ON_RUN)->GetValue());
    SetLiveOptionIfChanged(live, &MainFrameOptions::minimizeOnClose,
                           Check(ID_MINIMIZE_ON_CLOSE)->GetValue(), *config);
    const bool autoRun = Check(ID_AUTO_RUN)->GetValue();
    if (autoRun != autoRunAtLoad)
        SetAutoRun(autoRun, wxTheApp->GetAppName(), MakeAutoRunCommand(host->IsPortable()));
    SetAutoUpdateCheckEnabled(Check(ID_UPDATE_CHECK)->GetValue());

    bool reloadSound = false;
    const bool playSound = Check(ID_PLAY_SOUND)->GetValue();
    if (playSound != playSoundAtLoad) {
        config->Write("/Options/PlaySound", playSound);
        reloadSound = true;
    }
    const wxString soundFile = GetChosenSoundFile();
    if (soundFile != soundFileAtLoad) {
        config->Write("/Options/PlaySoundFile", soundFile);
        reloadSound = true;
    }
    if (reloadSound)
        host->ReloadCaptureSound();

    const int item = languageChoice->GetSelection();
    if (!languageIds.empty() && item != wxNOT_FOUND &&
        languageIds[static_cast<size_t>(item)] != languageAtLoad) {
        SaveLanguageToConfig(languageIds[static_cast<size_t>(item)]);
        wxMessageBox(
            wxString::Format(_("You must restart %s for interface language change to take effect"),
                             wxTheApp->GetAppDisplayName()),
            "Message", wxOK | wxCENTRE);
    }
}
