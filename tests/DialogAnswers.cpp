#include "DialogAnswers.h"

#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// How long a file dialog may take to show the chosen path (polls of 20 ms).
constexpr int maxFilePolls = 1000;
// How often the path is told again while the dialog does not show it: the
// chooser loads its first folder in the background, and when that load ends
// after the path was told, under load, it shows its first folder instead.
constexpr int filePollsPerRetell = 50;

} // namespace

NoFileHandlers::NoFileHandlers(const std::string& emptyFolder)
{
    namespace fs = std::filesystem;
    fs::create_directories(emptyFolder);
    // The types of files stay known, to the toolkit of this process too (it
    // tells a picture's type by them): the folder has the system's database
    // of types, only no applications.
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    const std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path types = fs::path(dirs.substr(start, end - start)) / "mime";
        start = end + 1;
        std::error_code error;
        if (fs::exists(types / "mime.cache", error)) {
            fs::create_directory_symlink(types, fs::path(emptyFolder) / "mime", error);
            break;
        }
    }
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
        const char* value = std::getenv(name);
        wasSet.push_back(value != nullptr);
        saved.emplace_back(name, value ? value : "");
        setenv(name, emptyFolder.c_str(), 1);
    }
}

NoFileHandlers::~NoFileHandlers()
{
    for (size_t i = 0; i < saved.size(); ++i) {
        if (wasSet[i])
            setenv(saved[i].first.c_str(), saved[i].second.c_str(), 1);
        else
            unsetenv(saved[i].first.c_str());
    }
}

void SaveScreenshotIfAsked(wxWindow* window, const std::string& name)
{
    const char* folder = std::getenv("KESTRILOG_SCREENSHOT_DIR");
    if (!folder || !*folder)
        return;
    testsupport::WaitFor([window] { return window->IsShownOnScreen(); });
    window->Raise();
    window->Update();
    // Let the window manager place it and the toolkit paint it.
    testsupport::WaitFor([] { return false; }, std::chrono::milliseconds(500));
    testsupport::RunCommand("import -window root '" + std::string(folder) + "/" + name + ".png'");
}

DialogAnswers::DialogAnswers()
{
    fileTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ConfirmPathWhenTaken(); });
    Register();
}

DialogAnswers::~DialogAnswers()
{
    fileTimer.Stop();
    Unregister();
}

DialogAnswers& DialogAnswers::Message(int button)
{
    answers.push_back({Kind::Message, button, wxString()});
    return *this;
}

DialogAnswers& DialogAnswers::File(const std::string& path, int fileType)
{
    answers.push_back({Kind::File, wxID_OK, wxString::FromUTF8(path), false, fileType});
    return *this;
}

DialogAnswers& DialogAnswers::FileTypedLast(const std::string& path)
{
    answers.push_back({Kind::File, wxID_OK, wxString::FromUTF8(path), true});
    return *this;
}

DialogAnswers& DialogAnswers::CancelFile()
{
    answers.push_back({Kind::File, wxID_CANCEL, wxString()});
    return *this;
}

DialogAnswers& DialogAnswers::Text(const wxString& text)
{
    answers.push_back({Kind::Text, wxID_OK, text});
    return *this;
}

DialogAnswers& DialogAnswers::CancelText()
{
    answers.push_back({Kind::Text, wxID_CANCEL, wxString()});
    return *this;
}

wxString DialogAnswers::UnexpectedText() const
{
    wxString text;
    for (const wxString& item : unexpected)
        text << "[" << item << "] ";
    return text;
}

int DialogAnswers::Enter(wxDialog* dialog)
{
    // A native file dialog passes through here twice: its own showing and
    // the toolkit dialog's it is built on.
    if (dialog == fileDialog)
        return wxID_NONE;
    Kind kind;
    wxString text;
    if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        kind = Kind::Message;
        text = message->GetMessage();
    } else if (dynamic_cast<wxFileDialogBase*>(dialog) || dynamic_cast<wxDirDialogBase*>(dialog)) {
        kind = Kind::File;
        text = dialog->GetTitle();
    } else if (auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog)) {
        kind = Kind::Text;
        text = dialog->GetTitle();
        (void)entry;
    } else {
        return wxID_NONE; // the program's own dialog
    }
    if (answers.empty() || answers.front().kind != kind) {
        unexpected.push_back(text);
        return wxID_CANCEL;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    shown.push_back(text);
    if (answer.button != wxID_OK || kind == Kind::Message)
        return answer.button;
    if (kind == Kind::Text) {
        static_cast<wxTextEntryDialog*>(dialog)->SetValue(answer.value);
        return wxID_OK;
    }
    // A file dialog reads its path from the shown chooser, which takes a
    // new folder a moment after it is told: shown, told, confirmed once it
    // shows the path.
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    if (!files) {
        unexpected.push_back(text + " (a folder dialog cannot be answered)");
        return wxID_CANCEL;
    }
    fileDialog = dialog;
    filePath = answer.value;
    fileTypedLast = answer.typedLast && files->HasFdFlag(wxFD_SAVE);
    fileType = answer.fileType;
    filePolls = 0;
    dialog->CallAfter([this, files] {
        TellFileDialog(files);
        fileTimer.Start(20);
    });
    return wxID_NONE;
}

void DialogAnswers::TellFileDialog(wxFileDialog* files)
{
    files->SetPath(filePath);
    if (fileType >= 0)
        files->SetFilterIndex(fileType);
}

void DialogAnswers::ConfirmPathWhenTaken()
{
    auto* files = dynamic_cast<wxFileDialog*>(fileDialog);
    if (!files)
        return;
    if (files->GetPath() != filePath && ++filePolls < maxFilePolls) {
        if (filePolls % filePollsPerRetell == 0)
            TellFileDialog(files);
        return;
    }
    fileTimer.Stop();
    fileDialog = nullptr;
    if (fileTypedLast && files->GetPath() == filePath) {
        const wxString name = wxFileName(filePath).GetFullName();
        files->SetFilename(wxString());
        files->SetFilename(name);
    }
    if (files->GetPath() != filePath)
        unexpected.push_back("the file dialog did not take " + filePath + " (it shows " +
                             files->GetPath() + ")");
    if (fileType >= 0 && files->GetFilterIndex() != fileType)
        unexpected.push_back(wxString::Format("the file dialog shows the file type %d, not %d",
                                              files->GetFilterIndex(), fileType));
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(files);
    files->GetEventHandler()->ProcessEvent(ok);
}
