// Return typed on the real keyboard into every dialog, message box and wizard
// page of the program, over a real main window on a display with a window
// manager: the dialog takes the keyboard by itself, and Return answers as its
// default button does (OK, Yes, Save, Next, Finish, the one button that
// closes a dialog that has no other, or the No or Cancel that a question box
// names as its default); in a multi-line field it starts a new line instead.
#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "App/SnippetsTab/SNFrame.h"
#include "Core/MyDataProvider.h"
#include "Core/SNData.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/ManageTagDlg.h"
#include "GUI/MultiplePasting.h"
#include "GUI/SNTreeCtrl.h"
#include "GUI/ShareDlg.h"
#include "GUI/Snippets/SNEditClip.h"
#include "GUI/Snippets/SNEditText.h"
#include "GUI/Snippets/SNNewItem.h"
#include "GUI/TitledMessageBox.h"
#include "HistoryFixture.h"
#include "MainFrameFixture.h"
#include "Options/DatabaseOptionsCH.h"
#include "Options/MyWizard.h"
#include "Platform/Activation.h"
#include "Platform/NestedLoops.h"
#include "Platform/Windows.h"
#include "ReceiverWindow.h"
#include "SnippetsSupport.h"
#include "TestSupport.h"
#include "Utility/AppFolders.h"
#include "Utility/LocalizationHelper.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/config.h>
#include <wx/generic/msgdlgg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/wizard.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How long a dialog may take to come up and to go after the key, on a
// loaded machine; only a dialog that fails waits that long.
constexpr auto dialogDeadline = 30s;

// A native GTK message box, which the toolkit hands to GTK to run: no wx
// control of it has the focus.
bool IsNativeBox(const wxDialog* dialog)
{
    return dynamic_cast<const wxMessageDialogBase*>(dialog) &&
           !dynamic_cast<const wxGenericMessageDialog*>(dialog);
}

// Whether `window` has the keyboard as a user's keys find it: the window
// manager names it active, and for a window the toolkit runs, one of its
// controls has the focus.
bool HasKeyboard(wxTopLevelWindow* window)
{
    const platform::XWindowId native = platform::GetNativeWindow(window);
    if (native == 0 || platform::GetActiveWindow() != native)
        return false;
    if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && IsNativeBox(dialog))
        return true;
    wxWindow* focus = wxWindow::FindFocus();
    return window->IsActive() && focus && wxGetTopLevelParent(focus) == window;
}

// Types `keys` on the real keyboard once `ready` holds. `ready` is looked at
// from a timer on the program's loop, so also inside a dialog's own loop;
// the keys go from a thread of their own while the loop goes on.
class KeysWhenReady
{
public:
    KeysWhenReady(std::function<bool()> ready, std::string keys)
        : ready(std::move(ready)), keys(std::move(keys))
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (command || !this->ready())
                return;
            command = std::make_unique<testsupport::BackgroundCommand>("xdotool key " + this->keys +
                                                                       " >/dev/null 2>&1");
            timer.Stop();
        });
        timer.Start(20);
    }

    // The keys are on their way (the dialog may end before xdotool does).
    bool Sent() const { return command != nullptr; }
    // The keys were typed (xdotool has ended).
    bool Typed() const { return command && command->Done() && command->Status() == 0; }

private:
    std::function<bool()> ready;
    std::string keys;
    std::unique_ptr<testsupport::BackgroundCommand> command;
    wxTimer timer;
};

// One modal dialog the code under test shows, and how the test answers it.
struct Answer
{
    // Runs once the dialog is on screen, before the key: fills fields or
    // moves the focus.
    std::function<void(wxDialog&)> prepare;
    // The key goes once the dialog has the keyboard and this holds.
    std::function<bool(wxDialog&)> ready;
    // For a key that leaves the dialog open: true once its effect shows;
    // the test then cancels the dialog.
    std::function<bool(wxDialog&)> staysOpenWith;
    // None: `prepare` answers the dialog by other means.
    std::string keys = "Return";
    // After this it is cancelled.
    std::chrono::milliseconds deadline = dialogDeadline;
};

// What came of one answered dialog.
struct Outcome
{
    wxString title;
    bool typed = false;
    // The dialog's result; the answer of `show` for a native box.
    int result = wxID_NONE;
    // The key left it open as `staysOpenWith` expected, and the test closed it.
    bool closedByTest = false;
    // It was still there at the deadline and was cancelled.
    bool timedOut = false;
    // The control that had the focus when the key went.
    std::string focus;
};

// A control as a failure message names it.
std::string Describe(const wxWindow* window)
{
    if (!window)
        return "nothing";
    std::string text = wxString(window->GetClassInfo()->GetClassName()).utf8_string();
    if (!window->GetLabel().empty())
        text += " \"" + window->GetLabel().utf8_string() + "\"";
    return text;
}

// Runs `show`, which shows modal dialogs (the program's or native boxes)
// and returns what the last one answered, and answers them in the order
// they come, each with its Answer, by keys typed once it has the keyboard.
// A dialog left open past the deadline, or one no answer waits for, is
// cancelled.
class ModalAnswers : public wxModalDialogHook
{
public:
    explicit ModalAnswers(std::vector<Answer> answers) : answers(std::move(answers))
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
        Register();
    }
    ~ModalAnswers() override { Unregister(); }

    std::vector<Outcome> Run(const std::function<int()>& show)
    {
        timer.Start(20);
        const int last = show();
        timer.Stop();
        if (!outcomes.empty() && native.back())
            outcomes.back().result = last;
        return outcomes;
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        // The generic message box's ShowModal tells the hook, and then
        // again the dialog's that it calls.
        for (Shown& shown : open) {
            if (shown.dialog == dialog) {
                ++shown.depth;
                return wxID_NONE;
            }
        }
        Shown shown;
        shown.dialog = dialog;
        shown.index = outcomes.size();
        shown.since = std::chrono::steady_clock::now();
        open.push_back(std::move(shown));
        outcomes.emplace_back();
        outcomes.back().title = dialog->GetTitle();
        native.push_back(IsNativeBox(dialog));
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            outcomes.back().title = box->GetCaption();
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override
    {
        for (auto it = open.begin(); it != open.end(); ++it) {
            if (it->dialog != dialog)
                continue;
            if (--it->depth > 0)
                return;
            Outcome& outcome = outcomes[it->index];
            outcome.typed = it->keys && it->keys->Sent();
            if (!native[it->index])
                outcome.result = dialog->GetReturnCode();
            // Its xdotool may not have ended yet: waited for at the end.
            finishedKeys.push_back(std::move(it->keys));
            open.erase(it);
            return;
        }
    }

private:
    struct Shown
    {
        wxDialog* dialog = nullptr;
        int depth = 1;
        size_t index = 0;
        std::chrono::steady_clock::time_point since;
        bool prepared = false;
        std::unique_ptr<KeysWhenReady> keys;
    };

    void OnTick()
    {
        if (open.empty())
            return;
        Shown& top = open.back();
        wxDialog* dialog = top.dialog;
        Outcome& outcome = outcomes[top.index];
        const bool isNative = native[top.index];
        if (top.index >= answers.size() ||
            std::chrono::steady_clock::now() - top.since > answers[top.index].deadline) {
            outcome.timedOut = true;
            Cancel(dialog, isNative, wxID_ABORT);
            return;
        }
        const Answer& answer = answers[top.index];
        if (!top.prepared) {
            if (!isNative && !dialog->IsShownOnScreen())
                return;
            top.prepared = true;
            if (answer.prepare)
                answer.prepare(*dialog);
        }
        if (!top.keys && !answer.keys.empty()) {
            top.keys = std::make_unique<KeysWhenReady>(
                [this, dialog, ready = answer.ready, index = top.index] {
                    if (!HasKeyboard(dialog) || (ready && !ready(*dialog)))
                        return false;
                    outcomes[index].focus = Describe(wxWindow::FindFocus());
                    return true;
                },
                answer.keys);
            return;
        }
        if (answer.staysOpenWith && top.keys && top.keys->Typed() &&
            answer.staysOpenWith(*dialog)) {
            outcome.closedByTest = true;
            Cancel(dialog, isNative, wxID_CANCEL);
        }
    }

    static void Cancel(wxDialog* dialog, bool isNative, int result)
    {
        if (isNative)
            platform::CancelNativeModalDialogs();
        else if (dialog->IsModal())
            dialog->EndModal(result);
    }

    std::vector<Answer> answers;
    std::vector<Outcome> outcomes;
    std::vector<bool> native;
    std::vector<Shown> open;
    std::vector<std::unique_ptr<KeysWhenReady>> finishedKeys;
    wxTimer timer;
};

// Return once the dialog has the keyboard, after `prepare` and once `ready`
// holds.
Answer ReturnAfter(std::function<void(wxDialog&)> prepare,
                   std::function<bool(wxDialog&)> ready = {})
{
    Answer answer;
    answer.prepare = std::move(prepare);
    answer.ready = std::move(ready);
    return answer;
}

// No key: `act` answers the dialog by other means.
Answer AnsweredBy(std::function<void(wxDialog&)> act)
{
    Answer answer;
    answer.prepare = std::move(act);
    answer.keys.clear();
    return answer;
}

// The dialog's focused control is `control`.
std::function<bool(wxDialog&)> FocusOn(const std::function<wxWindow*(wxDialog&)>& control)
{
    return [control](wxDialog& dialog) {
        return wxWindow::FindFocus() == control(dialog);
    };
}

template <typename Dialog, typename Control>
std::function<wxWindow*(wxDialog&)> Member(Control* Dialog::*member)
{
    return [member](wxDialog& dialog) -> wxWindow* {
        auto* own = dynamic_cast<Dialog*>(&dialog);
        return own ? own->*member : nullptr;
    };
}

// The expectation on one answered dialog, for a failure message.
std::string Describe(const std::vector<Outcome>& outcomes)
{
    std::string text;
    for (const Outcome& outcome : outcomes)
        text +=
            "\n  \"" + outcome.title.utf8_string() +
            "\": " + (outcome.typed ? "key typed in " + outcome.focus : "never had the keyboard") +
            ", result " + std::to_string(outcome.result) + (outcome.timedOut ? ", left open" : "") +
            (outcome.closedByTest ? ", stayed open" : "");
    return text;
}

class ReturnKeyTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // The program's name: the captions of its boxes.
        wxTheApp->SetAppName("Kestrilog");
        UseResources(KESTRILOG_RESOURCE_BIN);
        {
            MyDataProvider provider;
            ASSERT_TRUE(provider.Open(wxString::FromUTF8(sandbox.File("kestri.db")), wxString()));
            for (const char* title : {"first clip", "second clip", "third clip"}) {
                historytest::FixtureClip clip;
                clip.title = title;
                clip.description = title;
                historytest::Insert(provider, clip);
            }
        }
        snippetstest::MakeFile(
            sandbox.File("snippets.sdb"), "",
            {snippetstest::createCommon,
             "INSERT INTO common (id, pid, pos, type, name, data) VALUES "
             "(1, 0, 1, 0, 'a folder', ''), (2, 0, 2, 2, 'a text', 'the text');"});
        Config().Write("/Options/SnippetsPath", wxString::FromUTF8(sandbox.File("snippets.sdb")));
        Start();
        mainFrame->Gate().Close();
        history = HistoryTab();
        snippets = SnippetsTab();
        ASSERT_NE(history, nullptr);
        ASSERT_NE(snippets, nullptr);
        ASSERT_TRUE(history->IsDatabaseOpen());
        ASSERT_TRUE(snippets->IsDatabaseOpen());
        ASSERT_TRUE(testsupport::WaitFor([this] { return InFront(mainFrame); }));
    }

public:
    // For the tables' cases.
    using MainFrameFixture::Config;
    using MainFrameFixture::sandbox;

    // Runs a command of the window as its menu item does.
    static void Command(wxWindow* window, int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(command);
    }

    // The history's clips, from the top.
    std::vector<wxTreeItemId> Clips() const
    {
        std::vector<wxTreeItemId> clips;
        const CHTreeCtrl* tree = HistoryList();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie))
            clips.push_back(item);
        return clips;
    }

    // Focuses the history's clip titled `title` alone.
    void FocusClip(const wxString& title)
    {
        CHTreeCtrl* tree = HistoryList();
        tree->UnselectAll();
        for (const wxTreeItemId& item : Clips()) {
            if (tree->GetItemText(item) == title) {
                tree->SelectItem(item, true);
                tree->SetFocusedItem(item);
                return;
            }
        }
        ADD_FAILURE() << "no clip " << title;
    }

    void SelectAllClips()
    {
        for (const wxTreeItemId& item : Clips())
            HistoryList()->SelectItem(item, true);
    }

    // Focuses the snippet with this id.
    void FocusSnippet(int id)
    {
        const wxTreeItemId item = SnippetsTree()->FindItemById(id);
        ASSERT_TRUE(item.IsOk()) << id;
        SnippetsTree()->SelectItem(item);
        SnippetsTree()->SetFocusedItem(item);
    }

    CHFrame* history = nullptr;
    SNFrame* snippets = nullptr;
};

} // namespace

TEST_F(ReturnKeyTest, ReturnAnswersEachDialogWithItsDefaultButton)
{
    // Each dialog as the program opens it (by its command where that has no
    // effect beyond the dialog), and the results of the dialogs that come,
    // in order.
    struct Case
    {
        const char* name;
        std::function<void(ReturnKeyTest&)> open;
        std::vector<int> results;
        std::vector<Answer> answers = {{}};
    };
    const Case cases[] = {
        {"the options", [](ReturnKeyTest&) { Command(mainFrame, wxID_PREFERENCES); }, {wxID_OK}},
        {"the history's database options",
         [](ReturnKeyTest& t) { Command(t.history, CHFrame::ID_DATABASE_OPTIONS); },
         {wxID_OK}},
        {"the snippets' database options",
         [](ReturnKeyTest& t) { Command(t.snippets, SNFrame::ID_SN_DATABASE); },
         {wxID_OK}},
        {"the set-password dialog over the history's options",
         [](ReturnKeyTest& t) { Command(t.history, CHFrame::ID_DATABASE_OPTIONS); },
         // Its OK ends the options too.
         {wxID_OK, wxID_OK},
         {AnsweredBy([](wxDialog& options) {
              options.CallAfter([&options] {
                  wxWindow* button = options.FindWindow(DatabaseOptionsCH::ID_SET_PASSWORD);
                  wxCommandEvent click(wxEVT_BUTTON, DatabaseOptionsCH::ID_SET_PASSWORD);
                  click.SetEventObject(button);
                  button->GetEventHandler()->ProcessEvent(click);
              });
          }),
          {}}},
        {"a clip's new title",
         [](ReturnKeyTest& t) {
             t.FocusClip("second clip");
             Command(t.history, CHFrame::ID_RENAME);
         },
         {wxID_OK}},
        {"the label manager without labels",
         [](ReturnKeyTest& t) { Command(t.history, CHFrame::ID_MANAGE_LABELS); },
         {wxID_CANCEL}},
        {"the label manager, in its list of labels",
         [](ReturnKeyTest& t) {
             t.HistoryData()->WriteOptionsString("tags", ",Work,Home,");
             Command(t.history, CHFrame::ID_MANAGE_LABELS);
         },
         {wxID_CANCEL},
         {ReturnAfter(
             [](wxDialog& dialog) { dialog.FindWindow(ManageTagDlg::ID_LABEL_LIST)->SetFocus(); },
             FocusOn([](wxDialog& dialog) {
                 return dialog.FindWindow(ManageTagDlg::ID_LABEL_LIST);
             }))}},
        {"the clip viewer",
         [](ReturnKeyTest& t) {
             t.FocusClip("first clip");
             Command(t.history, CHFrame::ID_VIEW_CLIP);
         },
         {wxID_CANCEL}},
        {"multiple pasting",
         [](ReturnKeyTest& t) {
             MultiplePasting dialog(t.history);
             dialog.ShowModal();
         },
         {wxID_OK}},
        {"the about box", [](ReturnKeyTest&) { Command(mainFrame, wxID_ABOUT); }, {wxID_CANCEL}},
        {"the share prompt, on its check box",
         [](ReturnKeyTest&) { Command(mainFrame, MainFrame::ID_SHARE); },
         // Its Cancel ends it with 0.
         {0},
         {ReturnAfter(
             [](wxDialog& dialog) { dialog.FindWindow(ShareDlg::ID_DONT_ASK)->SetFocus(); },
             FocusOn([](wxDialog& dialog) { return dialog.FindWindow(ShareDlg::ID_DONT_ASK); }))}},
        {"a snippet folder's title",
         [](ReturnKeyTest& t) {
             t.FocusSnippet(1);
             Command(t.snippets, SNFrame::ID_SN_EDIT);
         },
         {wxID_OK}},
        {"a text snippet, in its title",
         [](ReturnKeyTest& t) {
             t.FocusSnippet(2);
             Command(t.snippets, SNFrame::ID_SN_EDIT);
         },
         {wxID_SAVE},
         {ReturnAfter(
             [](wxDialog& dialog) { dynamic_cast<SNEditText&>(dialog).pTitleText->SetFocus(); },
             FocusOn(Member(&SNEditText::pTitleText)))}},
        {"a clip snippet",
         [](ReturnKeyTest&) {
             SNDataClip item;
             item.name = "a clip";
             SNEditClip dialog(mainFrame, *mainFrame->pSnippetsTab, 10000, wxString(),
                               wxDefaultPosition, wxDefaultSize, SnippetDialog::defaultStyle);
             dialog.SetData(&item);
             dialog.ShowModal();
         },
         {wxID_SAVE}},
        {"a new snippet, its title typed",
         [](ReturnKeyTest& t) {
             SNNewItem dialog(t.snippets, 10000, wxString(), wxDefaultPosition, wxDefaultSize,
                              SnippetDialog::defaultStyle);
             dialog.ShowModal();
         },
         {wxID_SAVE},
         {ReturnAfter([](wxDialog& dialog) {
             dynamic_cast<SNNewItem&>(dialog).pTitleText->SetValue("new");
         })}},
        {"the language question, another language chosen",
         [](ReturnKeyTest& t) {
             for (const char* language : {"ru", "en_GB"})
                 std::filesystem::create_directories(t.sandbox.Path() / "Languages" / language);
             t.Config().DeleteEntry("/Options/Localization/LanguageStr");
             EXPECT_EQ(GetLanguageFromConfig(true), wxLANGUAGE_RUSSIAN);
         },
         {wxID_OK},
         {ReturnAfter([](wxDialog& dialog) {
             auto& question = dynamic_cast<wxSingleChoiceDialog&>(dialog);
             question.SetSelection(question.GetSelection() == 0 ? 1 : 0);
         })}},
        {"the text entry of a format name",
         [](ReturnKeyTest&) {
             wxTextEntryDialog dialog(mainFrame, _("Enter clipboard format name:"),
                                      _("Formats filter"), wxEmptyString,
                                      wxOK | wxCANCEL | wxCENTRE);
             dialog.ShowModal();
         },
         {wxID_OK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Outcome> outcomes = ModalAnswers(c.answers).Run([&] {
            c.open(*this);
            return 0;
        });
        EXPECT_EQ(outcomes.size(), c.results.size()) << Describe(outcomes);
        for (size_t i = 0; i < std::min(outcomes.size(), c.results.size()); ++i) {
            EXPECT_TRUE(outcomes[i].typed || c.answers[i].keys.empty()) << Describe(outcomes);
            EXPECT_FALSE(outcomes[i].timedOut) << Describe(outcomes);
            EXPECT_EQ(outcomes[i].result, c.results[i]) << Describe(outcomes);
        }
        // The next dialog comes over the main window again.
        ASSERT_TRUE(testsupport::WaitFor([this] { return InFront(mainFrame); }));
    }
}

TEST_F(ReturnKeyTest, ReturnAnswersAMessageBoxWithTheButtonItNamesDefault)
{
    // The kinds of box the program asks with, native and its own titled one.
    struct Case
    {
        const char* name;
        std::function<int()> ask;
        int answer;
    };
    const wxString caption = "Question box";
    const Case cases[] = {
        {"OK alone", [&] { return wxMessageBox("Done.", caption, wxOK | wxCENTRE, mainFrame); },
         wxOK},
        {"Yes or No",
         [&] { return wxMessageBox("Go on?", caption, wxYES_NO | wxICON_QUESTION, mainFrame); },
         wxYES},
        {"Yes or No, No the default",
         [&] {
             return wxMessageBox("Replace it?", caption,
                                 wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, mainFrame);
         },
         wxNO},
        {"OK or Cancel",
         [&] {
             return wxMessageBox("Are you sure?", caption, wxOK | wxCANCEL | wxICON_EXCLAMATION,
                                 mainFrame);
         },
         wxOK},
        {"OK or Cancel, Cancel the default",
         [&] {
             return wxMessageBox("Delete it?", caption,
                                 wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_EXCLAMATION,
                                 mainFrame);
         },
         wxCANCEL},
        {"OK or Cancel, without a parent",
         [&] {
             return wxMessageBox("Are you sure?", caption, wxOK | wxCANCEL | wxICON_EXCLAMATION);
         },
         wxOK},
        {"the quit question",
         [&] {
             return TitledMessageBox(_("Quit program?"), caption,
                                     wxOK | wxCANCEL | wxICON_INFORMATION, mainFrame);
         },
         wxOK},
        {"a titled box with OK alone, without a parent",
         [&] {
             return TitledMessageBox("Incorrect password!", caption, wxOK | wxICON_ERROR, nullptr);
         },
         wxOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int answer = 0;
        const std::vector<Outcome> outcomes = ModalAnswers(std::vector<Answer>(1)).Run([&] {
            answer = c.ask();
            return answer;
        });
        ASSERT_EQ(outcomes.size(), 1u) << Describe(outcomes);
        EXPECT_TRUE(outcomes.front().typed) << Describe(outcomes);
        EXPECT_FALSE(outcomes.front().timedOut) << Describe(outcomes);
        EXPECT_EQ(answer, c.answer) << Describe(outcomes);
        ASSERT_TRUE(testsupport::WaitFor([this] { return InFront(mainFrame); }));
    }
}

// A dialog opened while another program has the keyboard, over the main
// window left behind that program: the quit question from the tray icon's
// menu, a dialog that a notification's click opens. A window manager that
// guards the keyboard gives it to a new window only while the window's parent
// has it; the program asks for it for each dialog the user opens (the
// test's commands stand for the user's), so that Return answers the dialog
// and does not go to the other program.
TEST_F(ReturnKeyTest, ADialogOpenedWhileAnotherProgramHasTheKeyboardTakesIt)
{
    fixtures::ReceiverWindow other({TEXT_ENTRY_RECEIVER_PATH, "--title", "Another program"});
    ASSERT_NE(other.window, 0u);
    struct Case
    {
        const char* name;
        // Returns what the box answered, or 0.
        std::function<int(ReturnKeyTest&)> open;
        // The dialog's result; a native box's answer.
        int result;
        Answer answer = {};
    };
    const Case cases[] = {
        {"the quit question",
         [](ReturnKeyTest&) {
             return TitledMessageBox(_("Quit program?"), "Kestrilog",
                                     wxOK | wxCANCEL | wxICON_INFORMATION, mainFrame);
         },
         wxID_OK},
        {"a native message box",
         [](ReturnKeyTest&) {
             return wxMessageBox("Go on?", "Kestrilog", wxYES_NO | wxICON_QUESTION, mainFrame);
         },
         wxYES},
        {"a text snippet, in its title",
         [](ReturnKeyTest& t) {
             t.FocusSnippet(2);
             Command(t.snippets, SNFrame::ID_SN_EDIT);
             return 0;
         },
         wxID_SAVE,
         ReturnAfter(
             [](wxDialog& dialog) { dynamic_cast<SNEditText&>(dialog).pTitleText->SetFocus(); },
             FocusOn(Member(&SNEditText::pTitleText)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(other.Activate());
        ASSERT_TRUE(mainFrame->IsShownOnScreen());
        const std::vector<Outcome> outcomes =
            ModalAnswers({c.answer}).Run([&] { return c.open(*this); });
        ASSERT_EQ(outcomes.size(), 1u) << Describe(outcomes);
        EXPECT_TRUE(outcomes.front().typed) << Describe(outcomes);
        EXPECT_FALSE(outcomes.front().timedOut) << Describe(outcomes);
        EXPECT_EQ(outcomes.front().result, c.result) << Describe(outcomes);
    }
}

TEST_F(ReturnKeyTest, ReturnInAMultiLineFieldStartsANewLineAndLeavesTheDialogOpen)
{
    struct Case
    {
        const char* name;
        std::function<void(ReturnKeyTest&)> open;
        std::function<wxTextCtrl*(wxDialog&)> field;
    };
    const Case cases[] = {
        {"a text snippet's text, where it opens",
         [](ReturnKeyTest& t) {
             t.FocusSnippet(2);
             Command(t.snippets, SNFrame::ID_SN_EDIT);
         },
         [](wxDialog& dialog) {
             return dynamic_cast<SNEditText&>(dialog).pText;
         }},
        {"a clip snippet's description",
         [](ReturnKeyTest&) {
             SNDataClip item;
             item.name = "a clip";
             item.description = "a description";
             SNEditClip dialog(mainFrame, *mainFrame->pSnippetsTab, 10000, wxString(),
                               wxDefaultPosition, wxDefaultSize, SnippetDialog::defaultStyle);
             dialog.SetData(&item);
             dialog.ShowModal();
         },
         [](wxDialog& dialog) {
             return dynamic_cast<SNEditClip&>(dialog).pDescriptionText;
         }},
        {"the share prompt's message",
         [](ReturnKeyTest&) { Command(mainFrame, MainFrame::ID_SHARE); },
         [](wxDialog& dialog) {
             return dynamic_cast<ShareDlg&>(dialog).pMessageText;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxString before;
        wxString after;
        Answer answer;
        answer.prepare = [&](wxDialog& dialog) {
            wxTextCtrl* field = c.field(dialog);
            field->SetFocus();
            field->SetInsertionPointEnd();
            before = field->GetValue();
        };
        answer.ready = [&](wxDialog& dialog) {
            return wxWindow::FindFocus() == c.field(dialog);
        };
        answer.staysOpenWith = [&](wxDialog& dialog) {
            after = c.field(dialog)->GetValue();
            return after != before;
        };
        const std::vector<Outcome> outcomes = ModalAnswers({answer}).Run([&] {
            c.open(*this);
            return 0;
        });
        ASSERT_EQ(outcomes.size(), 1u) << Describe(outcomes);
        EXPECT_TRUE(outcomes.front().closedByTest) << Describe(outcomes);
        EXPECT_EQ(outcomes.front().result, wxID_CANCEL) << Describe(outcomes);
        EXPECT_EQ(after, before + "\n");
        ASSERT_TRUE(testsupport::WaitFor([this] { return InFront(mainFrame); }));
    }
}

namespace {

// Goes through a wizard from the page it shows to its end with Return
// alone, driven from a timer (also inside the wizard's own modal loop): each
// Return typed once the wizard has the keyboard must show the next page,
// and on the last page end the wizard (`ended`, which is asked before the
// wizard is touched: a modeless one is gone then).
class WizardWalk
{
public:
    // `preparePage`, when given, runs on each page before its key.
    WizardWalk(wxWizard* wizard, std::function<bool()> ended,
               std::function<void(wxWizardPage&)> preparePage = {})
        : wizard(wizard), ended(std::move(ended)), preparePage(std::move(preparePage)),
          page(wizard->GetCurrentPage())
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
        timer.Start(20);
    }

    bool Over() const { return finished || !failure.empty(); }
    // Empty when every page went on as it should.
    const std::string& Failure() const { return failure; }

    // Pages of one wizard: the deadline of its walk.
    static constexpr int maxPages = 8;

private:
    void OnTick()
    {
        if (Over())
            return;
        if (ended()) {
            finishedKeys.push_back(std::move(keys));
            timer.Stop();
            if (!onLastPage)
                failure = "ended on " + (pages.empty() ? "no page" : pages.back());
            finished = true;
            return;
        }
        wxWizardPage* current = wizard->GetCurrentPage();
        if (!current)
            return; // not begun yet, or finished and on its way out
        if (!page)
            page = current;
        if (current != page) {
            if (current != page->GetNext()) {
                Fail("went from " + pages.back() + " elsewhere");
                return;
            }
            page = current;
            finishedKeys.push_back(std::move(keys));
        }
        if (!keys) {
            if (preparePage)
                preparePage(*page);
            onLastPage = page->GetNext() == nullptr;
            pages.push_back(wxString(page->GetClassInfo()->GetClassName()).utf8_string());
            since = std::chrono::steady_clock::now();
            focus.clear();
            keys = std::make_unique<KeysWhenReady>(
                [this] {
                    // As a user would, once Next or Finish can be pressed (the
                    // export's last page holds it back until the export is
                    // done: a Return typed before then is lost).
                    const wxWindow* forward = wizard->FindWindow(wxID_FORWARD);
                    if (wizard->GetCurrentPage() != page || !HasKeyboard(wizard) || !forward ||
                        !forward->IsEnabled())
                        return false;
                    focus = Describe(wxWindow::FindFocus());
                    return true;
                },
                "Return");
        }
        if (std::chrono::steady_clock::now() - since > dialogDeadline)
            Fail(!keys->Sent() ? pages.back() + " never had the keyboard"
                               : "Return in " + focus + " on " + pages.back() + " did not " +
                                     (page->GetNext() ? "show the next page" : "finish"));
    }

    // A modal wizard is ended at once (from the timer, outside any loop of
    // the walk's), a modeless one is left to the caller.
    void Fail(const std::string& text)
    {
        failure = text;
        finishedKeys.push_back(std::move(keys));
        timer.Stop();
        if (wizard->IsModal())
            wizard->EndModal(wxID_ABORT);
    }

    wxWizard* wizard;
    std::function<bool()> ended;
    std::function<void(wxWizardPage&)> preparePage;
    wxWizardPage* page;
    std::unique_ptr<KeysWhenReady> keys;
    // Those of the pages before, whose xdotool may not have ended yet.
    std::vector<std::unique_ptr<KeysWhenReady>> finishedKeys;
    std::chrono::steady_clock::time_point since;
    std::string focus;
    // The pages it went through, named.
    std::vector<std::string> pages;
    // The pages are gone with a modeless wizard that ended.
    bool onLastPage = false;
    bool finished = false;
    std::string failure;
    wxTimer timer;
};

// Walks a modeless wizard to its end; a box that comes meanwhile is
// cancelled and fails the walk.
void WalkWithReturn(wxWizard* wizard, const std::function<bool()>& ended,
                    const std::function<void(wxWizardPage&)>& preparePage = {})
{
    WizardWalk walk(wizard, ended, preparePage);
    const std::vector<Outcome> unexpected = ModalAnswers({}).Run([&] {
        testsupport::RunEventLoopUntil([&] { return walk.Over(); },
                                       WizardWalk::maxPages * dialogDeadline);
        return 0;
    });
    EXPECT_TRUE(unexpected.empty()) << Describe(unexpected);
    EXPECT_TRUE(walk.Over());
    EXPECT_EQ(walk.Failure(), "");
    // One that did not end is closed, for the next.
    if (!ended())
        wizard->Destroy();
    EXPECT_TRUE(testsupport::WaitFor(ended));
}

} // namespace

TEST_F(ReturnKeyTest, ReturnPressesNextOnEveryWizardPageAndFinishOnTheLast)
{
    {
        SCOPED_TRACE("the clean-up wizard");
        Command(mainFrame, MainFrame::ID_CLEANUP_WIZARD);
        auto* wizard = dynamic_cast<wxWizard*>(mainFrame->pCleanupWizard);
        ASSERT_NE(wizard, nullptr);
        WalkWithReturn(wizard, [] { return mainFrame->pCleanupWizard == nullptr; });
    }
    {
        SCOPED_TRACE("the export wizard");
        Config().Write("/Options/Export/Folder", wxString::FromUTF8(sandbox.Path().string()));
        SelectAllClips();
        std::unique_ptr<WizardWalk> walk;
        Answer walkThrough = AnsweredBy([&walk](wxDialog& dialog) {
            auto& wizard = dynamic_cast<wxWizard&>(dialog);
            walk = std::make_unique<WizardWalk>(&wizard, [&wizard] { return !wizard.IsModal(); });
        });
        walkThrough.deadline = WizardWalk::maxPages * dialogDeadline;
        const std::vector<Outcome> outcomes = ModalAnswers({walkThrough}).Run([this] {
            Command(history, CHFrame::ID_SAVE_TO_FILE);
            return 0;
        });
        ASSERT_EQ(outcomes.size(), 1u) << Describe(outcomes);
        EXPECT_FALSE(outcomes.front().timedOut);
        EXPECT_EQ(outcomes.front().result, wxID_OK);
        ASSERT_NE(walk, nullptr);
        EXPECT_EQ(walk->Failure(), "");
        bool exported = false;
        for (const auto& entry : std::filesystem::directory_iterator(sandbox.Path()))
            exported |= entry.path().filename().string().rfind("KestrilogExport", 0) == 0;
        EXPECT_TRUE(exported);
    }
    {
        SCOPED_TRACE("the first-run wizard");
        ASSERT_TRUE(testsupport::WaitFor([this] { return InFront(mainFrame); }));
        Command(mainFrame, MainFrame::ID_RUN_TUTORIAL);
        auto* wizard = dynamic_cast<wxWizard*>(mainFrame->pTutorialWizard);
        ASSERT_NE(wizard, nullptr);
        // The practice page goes on once the user has ticked that the
        // practice is understood, with a click that leaves the focus on the
        // box.
        WalkWithReturn(
            wizard, [] { return mainFrame->pTutorialWizard == nullptr; },
            [](wxWizardPage& page) {
                auto* practice = dynamic_cast<WPPractice1*>(&page);
                if (!practice || practice->understandCheck->GetValue())
                    return;
                practice->understandCheck->SetFocus();
                practice->understandCheck->SetValue(true);
                wxCommandEvent click(wxEVT_CHECKBOX, WPPractice1::ID_UNDERSTAND);
                click.SetInt(1);
                click.SetEventObject(practice->understandCheck);
                practice->understandCheck->GetEventHandler()->ProcessEvent(click);
            });
    }
}
