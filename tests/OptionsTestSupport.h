#pragma once

// Helpers of the options dialog's tests: running the dialog through the main
// window's options command with a step inside it, working its controls as a
// user does (the toolkit's events included), one table row per option, and
// the checks of what OK stored and of how a page is laid out.

#include <wx/modalhook.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

class COptionsDlg;
class wxCheckBox;
class wxComboBox;
class wxPropertyGridManager;
class wxSlider;
class wxTextCtrl;
class wxWindow;

namespace optionstest {

// Runs the options command of the main window; while the dialog is shown,
// runs `inside` and then presses `button` (wxID_OK or wxID_CANCEL). With
// `keys` (xdotool key syntax) the dialog is opened as a user opens it: the
// keys go through the X server to the focused window.
void RunOptionsDialog(const std::function<void(COptionsDlg&)>& inside, int button,
                      const std::string& keys = std::string());

// Selects the first item of the page tree with this text; whether its page
// is shown then.
bool SelectPage(COptionsDlg& dialog, const wxString& text);

// A control's value as the option's stored text, read and entered.
struct Control
{
    std::function<wxString()> read;
    std::function<void(const wxString&)> write;
};

// One option of a page: its key, the value seeded into the store before the
// main window starts, the value the control then shows, the value entered,
// and the text the store holds after OK.
struct OptionRow
{
    const char* key;
    wxString seed;
    wxString shown;
    wxString entered;
    wxString stored;
};

// After OK: the configuration file holds every row's stored text, and every
// option with a live value has, in the main window, the value the file gives
// it through the option table.
void ExpectStoredAndLive(const std::string& configPath, const std::vector<OptionRow>& rows);

// The toolkit's events of a user's action, after the value is set.
void Click(wxCheckBox* box, bool checked);
void Choose(wxComboBox* combo, int item);
void Slide(wxSlider* slider, int position);
void Type(wxTextCtrl* text, const wxString& value);
// A property changed as the grid's editor changes it (validated, marked
// modified); `value` as the option stores it ("1"/"0", numbers, "#RRGGBB",
// a font description, text). Whether the grid took it.
bool ChangeProperty(wxPropertyGridManager& grid, const wxString& name, const wxString& value);
// The properties, as controls.
std::vector<Control> PropertyControls(wxPropertyGridManager& grid,
                                      const std::vector<const char*>& names);
wxString PropertyText(wxPropertyGridManager& grid, const wxString& name);

// Answers the stock dialogs that the code under test shows modally, in the
// order they come, without showing them: a message box returns its button,
// a text entry its text, a multiple choice its chosen items (by text). A
// dialog with no answer waiting is cancelled and recorded as unexpected.
class StockDialogAnswers : public wxModalDialogHook
{
public:
    StockDialogAnswers();
    ~StockDialogAnswers() override;

    StockDialogAnswers& Message(int button);
    StockDialogAnswers& Text(const wxString& text);
    StockDialogAnswers& Choose(const std::vector<wxString>& items);
    // Cancels the next text entry or choice.
    StockDialogAnswers& Cancel();

    // The messages of the dialogs answered, in order; the choices offered
    // by the last multiple choice.
    std::vector<wxString> shown;
    std::vector<wxString> offered;
    std::vector<wxString> unexpected;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    struct Answer
    {
        int button;
        wxString text;
        std::vector<wxString> items;
    };
    std::vector<Answer> answers;
    size_t next = 0;
};

// Waits until the window is on the display and laid out.
bool WaitUntilShown(wxWindow& window);
// Every control of the page lies inside it (and inside its static box), none
// overlaps another, none is smaller than it needs to show its text, and a
// grid's names and values and a list's names stand whole in their columns.
void ExpectLaidOutCleanly(wxWindow& page);
// With KESTRILOG_SCREENSHOT_DIR set: the display as <dir>/<name>.png.
void Screenshot(wxWindow& shown, const std::string& name);

} // namespace optionstest
