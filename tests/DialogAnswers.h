#pragma once

// Answers the stock dialogs that the code under test shows modally (message
// boxes, file and folder dialogs, text entry), in the order they come, while
// it exists; the program's own dialogs run as they are. A message box or a
// text entry is answered without being shown; a file dialog is shown and
// given its path as a user would choose it, then confirmed. A stock dialog
// for which no answer waits is cancelled and recorded as unexpected.

#include <wx/modalhook.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class wxDialog;
class wxFileDialog;
class wxWindow;

// While it exists, the programs started from here know no desktop
// application for any type of file (their XDG data folders are one that
// holds only the system's database of file types), so the desktop's opener
// hands files and folders to $BROWSER as it does web pages. Environment
// variables it changes are put back after.
class NoFileHandlers
{
public:
    explicit NoFileHandlers(const std::string& emptyFolder);
    ~NoFileHandlers();
    NoFileHandlers(const NoFileHandlers&) = delete;
    NoFileHandlers& operator=(const NoFileHandlers&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> saved; // name, value ("" when unset)
    std::vector<bool> wasSet;
};

// With KESTRILOG_SCREENSHOT_DIR set, waits until `window` is on screen and
// saves the screen as <dir>/<name>.png, for a look at the layout.
void SaveScreenshotIfAsked(wxWindow* window, const std::string& name);

class DialogAnswers : public wxModalDialogHook
{
public:
    DialogAnswers();
    ~DialogAnswers() override;
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    // The next message box returns this button (wxID_OK, wxID_CANCEL,
    // wxID_YES, wxID_NO).
    DialogAnswers& Message(int button);
    // The next file dialog chooses this path (in an existing folder), with
    // the file type `fileType` of its list chosen (-1: the one it shows),
    // and is confirmed.
    DialogAnswers& File(const std::string& path, int fileType = -1);
    // The same for a save dialog whose file name is typed in once more right
    // before it is confirmed, as by a user who presses Enter as soon as the
    // name is typed: the chooser's timer that follows a typed name still
    // waits when the dialog ends.
    DialogAnswers& FileTypedLast(const std::string& path);
    // The next file or folder dialog is cancelled.
    DialogAnswers& CancelFile();
    // The next text entry returns this text with OK, or is cancelled.
    DialogAnswers& Text(const wxString& text);
    DialogAnswers& CancelText();

    // The messages (or titles) of the stock dialogs answered so far, in order.
    const std::vector<wxString>& Shown() const { return shown; }
    // The stock dialogs that came without an answer waiting for them.
    const std::vector<wxString>& Unexpected() const { return unexpected; }
    // The unexpected ones as one line, for a failure message.
    wxString UnexpectedText() const;
    // Answers not used yet.
    size_t Waiting() const { return answers.size(); }

protected:
    int Enter(wxDialog* dialog) override;

private:
    enum class Kind
    {
        Message,
        File,
        Text,
    };
    struct Answer
    {
        Kind kind;
        int button;
        wxString value;
        bool typedLast = false;
        int fileType = -1;
    };

    void TellFileDialog(wxFileDialog* files);
    void ConfirmPathWhenTaken();

    std::deque<Answer> answers;
    std::vector<wxString> shown;
    std::vector<wxString> unexpected;
    // The file dialog being answered and the path it must show before OK.
    wxDialog* fileDialog = nullptr;
    wxString filePath;
    bool fileTypedLast = false;
    int fileType = -1;
    int filePolls = 0;
    wxTimer fileTimer;
};
