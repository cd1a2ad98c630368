#pragma once

// The first-run wizard: seven pages that greet a new user, let the user pick
// the hot key that opens the main window and the two Quick Copy hot keys
// (which take effect as the user leaves their page with Next), explain how a
// clip is got back, let the user practise on test clips that the wizard puts
// on the clipboard, and end with links to the maker's pages. It runs
// modeless, without a parent; the main window shows it at the first start
// and on its "Run Tutorial" command, and points to it while it exists.

#include "Options/MainFrameOptions.h"

#include <wx/timer.h>
#include <wx/wizard.h>

#include <array>

class CMyHotKeyControlWrapper;
class OptionsHost;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class MyWizard : public wxWizard
{
public:
    enum
    {
        ID_WIZARD = 10000,
    };

    // Only for creation by name; builds no window.
    MyWizard();
    // `host`: the main window, which takes the chosen hot keys in and is told
    // when the wizard is gone; it outlives the wizard.
    MyWizard(wxWindow* parent, OptionsHost& host, wxWindowID id = ID_WIZARD,
             const wxPoint& pos = wxDefaultPosition);
    // Writes the configuration file and its backup if the wizard was not
    // ended by the user, and tells the main window that this wizard is gone.
    ~MyWizard() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos);
    void CreateControls();
    wxWizardPage* GetFirstPage() const { return firstPage; }
    // Shows the first page and the window, modeless.
    void Start();
    // Shows the page with the keyboard on "Next >" (or "Finish") while that
    // is enabled.
    bool ShowPage(wxWizardPage* page, bool goingForward = true) override;

    static wxBitmap GetBitmapResource();

private:
    void OnWizardCancel(wxWizardEvent& event);
    void OnWizardFinished(wxWizardEvent& event);
    void OnInitDialog(wxInitDialogEvent& event);
    // Writes the configuration file and its backup, once.
    void SaveSettings();
    // Saves, then closes for good: the toolkit only hides a modeless wizard.
    void End();

    OptionsHost* host = nullptr;
    wxWizardPage* firstPage = nullptr;
    bool settingsSaved = false;

    wxDECLARE_DYNAMIC_CLASS(MyWizard);
    wxDECLARE_EVENT_TABLE();
};

class WPWelcome : public wxWizardPageSimple
{
public:
    WPWelcome() = default;
    explicit WPWelcome(wxWizard* parent);
    void CreateControls();

private:
    wxDECLARE_DYNAMIC_CLASS(WPWelcome);
};

// The hot-key pages put the focus on the wizard's Next button shortly after
// they are shown, so that Enter accepts what they show.
class WPHotKeyPage : public wxWizardPageSimple
{
public:
    enum
    {
        ID_FOCUS_TIMER = 10500,
    };

    WPHotKeyPage() = default;
    // `host`: the main window, which takes a changed hot key in; null: none.
    WPHotKeyPage(wxWizard* parent, OptionsHost* host);

protected:
    void OnFocusTimer(wxTimerEvent& event);

    wxTimer focusTimer;
    OptionsHost* host = nullptr;

    wxDECLARE_EVENT_TABLE();
};

class WPHotKey1 : public WPHotKeyPage
{
public:
    WPHotKey1() = default;
    WPHotKey1(wxWizard* parent, OptionsHost* host);
    void CreateControls();

    // The pair of hot key 1 as the configuration held it when the page was
    // last shown.
    HotKeyValue loaded{};
    CMyHotKeyControlWrapper* hotKeyField = nullptr;
    wxCheckBox* windowsKeyCheck = nullptr;

private:
    void OnPageChanged(wxWizardEvent& event);
    void OnPageChanging(wxWizardEvent& event);

    wxStaticText* rowLabel = nullptr;

    wxDECLARE_DYNAMIC_CLASS(WPHotKey1);
    wxDECLARE_EVENT_TABLE();
};

class WPHowItWorks : public wxWizardPageSimple
{
public:
    WPHowItWorks() = default;
    explicit WPHowItWorks(wxWizard* parent);
    void CreateControls();

private:
    wxDECLARE_DYNAMIC_CLASS(WPHowItWorks);
};

class WPPractice1 : public wxWizardPageSimple
{
public:
    enum
    {
        ID_COPY_CLIPS = 10003,
        ID_INPUT = 10004,
        ID_UNDERSTAND = 10005,
        ID_CLIP_TIMER = 10006,
    };

    // The practice clips, in the order in which they go to the clipboard,
    // untranslated.
    static const std::array<const char*, 6>& GetPracticeClips();

    WPPractice1() = default;
    explicit WPPractice1(wxWizard* parent);
    void CreateControls();

    wxCheckBox* understandCheck = nullptr;
    wxButton* copyClipsButton = nullptr;
    wxTextCtrl* inputField = nullptr;

private:
    void OnPageChanged(wxWizardEvent& event);
    void OnPageChanging(wxWizardEvent& event);
    void OnCopyClipsClick(wxCommandEvent& event);
    void OnUnderstandClick(wxCommandEvent& event);
    void OnClipTimer(wxTimerEvent& event);
    void EnableNext(bool enable);

    wxTimer clipTimer;
    int clipStep = 0;
    // The clips of the running sequence that did not reach the clipboard.
    int clipsNotCopied = 0;

    wxDECLARE_DYNAMIC_CLASS(WPPractice1);
    wxDECLARE_EVENT_TABLE();
};

class WPHotKey2 : public WPHotKeyPage
{
public:
    WPHotKey2() = default;
    WPHotKey2(wxWizard* parent, OptionsHost* host);
    void CreateControls();

    // Hot keys 2 and 3 (previous clip, next clip), in that order.
    std::array<HotKeyValue, 2> loaded{};
    std::array<CMyHotKeyControlWrapper*, 2> hotKeyFields{};
    std::array<wxCheckBox*, 2> windowsKeyChecks{};
    wxCheckBox* autoPasteCheck = nullptr;

private:
    void OnPageChanged(wxWizardEvent& event);
    void OnPageChanging(wxWizardEvent& event);

    std::array<wxStaticText*, 2> rowLabels{};

    wxDECLARE_DYNAMIC_CLASS(WPHotKey2);
    wxDECLARE_EVENT_TABLE();
};

class WPPractice2 : public wxWizardPageSimple
{
public:
    enum
    {
        ID_INPUT = 10014,
    };

    WPPractice2() = default;
    explicit WPPractice2(wxWizard* parent);
    void CreateControls();

private:
    wxDECLARE_DYNAMIC_CLASS(WPPractice2);
};

class WPFinish : public wxWizardPageSimple
{
public:
    enum
    {
        ID_LINK_NIMBRELLE = 10015,
        ID_LINK_BRISQUELL = 10016,
        ID_LINK_FAQ = 10018,
    };

    WPFinish() = default;
    explicit WPFinish(wxWizard* parent);
    void CreateControls();

private:
    wxDECLARE_DYNAMIC_CLASS(WPFinish);
};
