#pragma once

// The "General" page of the options dialog: where the main window opens, the
// tray icon, starting with the session, the update check, the capture sound
// with its preview, and the interface language (which takes effect at the
// next start).

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/panel.h>

#include <memory>

class wxBitmapButton;
class wxCheckBox;
class wxComboBox;

class OptionsHost;

namespace platform {
class Sound;
}

class COPGeneral : public wxPanel
{
public:
    enum
    {
        ID_ACTIVE_MONITOR = 10003,
        ID_TRAY_ICON = 10004,
        ID_MINIMIZE_ON_RUN = 10005,
        ID_MINIMIZE_ON_CLOSE = 10006,
        ID_AUTO_RUN = 10007,
        ID_UPDATE_CHECK = 10008,
        ID_PLAY_SOUND = 10009,
        ID_SOUND_FILE = 10010,
        ID_PLAY = 10011,
        ID_LANGUAGE = 10012,
    };

    // Only for creation by name; builds no window.
    COPGeneral();
    COPGeneral(wxWindow* parent, OptionsHost& host, wxWindowID id, const wxPoint& pos,
               const wxSize& size, long style);
    ~COPGeneral() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();
    void Load();
    void Save();

    // The sound file that the sound box names: its item's text, or the stored
    // name while the box shows that stored file as missing.
    wxString GetChosenSoundFile() const;

    // What Load found, to tell in Save what changed.
    bool trayIconAtLoad = true;
    bool autoRunAtLoad = false;
    bool minimizeOnRunAtLoad = true;
    bool playSoundAtLoad = false;
    wxString soundFileAtLoad;
    // The installed interface languages: descriptions and toolkit ids.
    wxArrayString languageNames;
    wxArrayInt languageIds;
    int languageAtLoad = 0;
    int chosenLanguage = 0;
    // The item of the sound box that stands for a stored file that is not in
    // the "sounds" folder; wxNOT_FOUND when there is none.
    int missingSoundItem = wxNOT_FOUND;

    wxComboBox* soundChoice = nullptr;
    wxComboBox* languageChoice = nullptr;

private:
    // The main window's part that takes a changed option in at once; null
    // for a page made without one.
    OptionsHost* host = nullptr;
    void OnPlaySoundClick(wxCommandEvent& event);
    void OnPlayClick(wxCommandEvent& event);
    void OnLanguageSelected(wxCommandEvent& event);
    int FindLanguageIndex(int language) const;
    wxCheckBox* Check(int id) const;

    wxBitmapButton* playButton = nullptr;
    // The sound of the last preview; it plays on while it lives.
    std::unique_ptr<platform::Sound> preview;

    wxDECLARE_DYNAMIC_CLASS(COPGeneral);
    wxDECLARE_EVENT_TABLE();
};

// Stores whether the update check runs, and flushes the store.
void SetAutoUpdateCheckEnabled(bool enabled);

// The capture sounds that can be chosen: the ".wav" files of the program's
// "sounds" folder (beside the program, else installed), sorted by name.
wxArrayString ListSoundFiles();
