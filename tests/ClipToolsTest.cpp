// The clip tools the history tab opens, on a real display: the password
// panel unlocking an encrypted history, the multiple-pasting choices and
// their keys, saving one clip to a file, exporting many through the export
// wizard, the label manager, the clip viewer, and the share prompt.
#include "BrowserRecorder.h"
#include "ClipDatabaseSupport.h"
#include "DialogAnswers.h"
#include "HistoryFixture.h"
#include "StubHosts.h"
#include "TestSupport.h"

#include "App/MainWindow/MyTabFrameBase.h"
#include "Base/ClipboardFormats.h"
#include "Base/Dib.h"
#include "Base/DropFiles.h"
#include "Core/ClipType.h"
#include "Core/DuplicateCheckList.h"
#include "Core/ExportNames.h"
#include "Core/FilterHelper.h"
#include "Core/MyDataProvider.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/ClipViewerDlg.h"
#include "GUI/ExportHandler.h"
#include "GUI/ExportWizard.h"
#include "GUI/ManageTagDlg.h"
#include "GUI/MultiplePasteSequence.h"
#include "GUI/MultiplePasting.h"
#include "GUI/PasswordFrame.h"
#include "GUI/ShareDlg.h"
#include "Platform/FileDialog.h"
#include <wx/generic/statbmpg.h>
#include <wx/scrolwin.h>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtk/gtk.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace cliptest;

namespace {

// A tab that hands out its provider and records the passwords it is asked
// to load its database with.
class TestTab : public MyTabFrameBase
{
public:
    TestTab(wxWindow* parent, MyDataProvider* provider) : provider(provider)
    {
        Create(parent, wxID_ANY);
    }
    MyDataProviderBase* GetDataProvider() override { return provider; }
    void LoadDatabase(const wxString& password) override { loaded.push_back(password); }

    MyDataProvider* provider;
    std::vector<wxString> loaded;
};

wxArrayString Strings(std::initializer_list<const char*> items)
{
    wxArrayString strings;
    for (const char* item : items)
        strings.Add(item);
    return strings;
}

template <typename T>
T* Find(wxWindow* parent, int id)
{
    return dynamic_cast<T*>(parent->FindWindow(id));
}

MCFormatDataPtr Format(int id, const void* bytes, size_t size)
{
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(id);
    format->data.AppendData(bytes, size);
    return format;
}

class ClipToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareEngine();
        wxImage::AddHandler(new wxPNGHandler);
        ASSERT_TRUE(provider.Open(":memory:", wxEmptyString));
        host.historyProvider = &provider;
        frame = new wxFrame(nullptr, wxID_ANY, "Clip tools", wxPoint(40, 40), wxSize(600, 400));
        tab = new TestTab(frame, &provider);
        frame->Show();
        // On screen and in front before a test opens a box over it: the
        // toolkit maps a new window only once the window manager has sized
        // its frame, and mapped after the box it took the keyboard from it.
        ASSERT_TRUE(testsupport::WaitFor([this] { return frame->IsActive(); }));
    }

    void TearDown() override
    {
        frame->Destroy();
        testsupport::WaitFor([] { return !wxTheApp->GetTopWindow(); });
    }

    int StorePicture(const wxImage& image, const wxString& description);

    int Store(const MCContentData& clip)
    {
        DuplicateCheckList list(0, &provider);
        return provider.AddNewLogEntry(clip, &list, false);
    }

    // A history list in the tab, of a list's size: at the few pixels of a
    // window given no size, its scroll bars would have less room than their
    // own minimum.
    CHTreeCtrl* NewTree()
    {
        return new CHTreeCtrl(tab, host, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    }

    // Lists every clip in the tree and selects them all; false when the
    // tree could not be filled.
    bool FillAndSelectAll(CHTreeCtrl* tree)
    {
        if (!tree->ListClips(provider, std::make_shared<FilterHelper>(), 0))
            return false;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie))
            tree->SelectItem(item);
        return true;
    }

    testsupport::Sandbox sandbox;
    ScopedConfig config{sandbox.Path().string()};
    Reports reports;
    MyDataProvider provider;
    StubHistoryHost host;
    wxFrame* frame = nullptr;
    TestTab* tab = nullptr;
};

} // namespace

TEST_F(ClipToolsTest, PasswordPanelUnlocksOnlyWithTheRightPassword)
{
    const std::string path = sandbox.File("locked.db");
    {
        MyDataProvider writer;
        ASSERT_TRUE(writer.Open(wxString::FromUTF8(path), "right"));
    }
    tab->SetPathToDBFile(wxString::FromUTF8(path));
    auto* panel = new PasswordFrame(tab, wxID_ANY, wxDefaultPosition, wxSize(100, 100));
    tab->SetSizer(new wxBoxSizer(wxVERTICAL));
    tab->GetSizer()->Add(panel, 1, wxEXPAND);
    frame->Layout();
    auto* field = Find<wxTextCtrl>(panel, PasswordFrame::ID_PASSWORD_TEXT);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->HasFlag(wxTE_PASSWORD));

    // A wrong password: the message box comes up and is answered.
    testsupport::BoxAnswerer answerer({wxTheApp->GetAppName().utf8_string()});
    field->SetValue("wrong");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, PasswordFrame::ID_PASSWORD_TEXT);
    enter.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(answerer.Answered().size(), 1u);
    EXPECT_TRUE(tab->loaded.empty());
    EXPECT_EQ(field->GetValue(), "wrong");
    EXPECT_EQ(field->GetStringSelection(), "wrong");

    // Showing the password keeps the text and only drops the masking.
    auto* show = Find<wxCheckBox>(panel, PasswordFrame::ID_SHOW_PASSWORD);
    show->SetValue(true);
    wxCommandEvent toggle(wxEVT_CHECKBOX, PasswordFrame::ID_SHOW_PASSWORD);
    toggle.SetInt(1);
    panel->GetEventHandler()->ProcessEvent(toggle);
    field = Find<wxTextCtrl>(panel, PasswordFrame::ID_PASSWORD_TEXT);
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(field->GetValue(), "wrong");

    // The right one: the tab loads its database with it, the field empties.
    field->SetValue("right");
    wxCommandEvent enterAgain(wxEVT_TEXT_ENTER, PasswordFrame::ID_PASSWORD_TEXT);
    enterAgain.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(enterAgain);
    EXPECT_EQ(tab->loaded, std::vector<wxString>{"right"});
    EXPECT_TRUE(field->GetValue().empty());
    EXPECT_TRUE(provider.IsEncrypted());
}

TEST_F(ClipToolsTest, MultiplePastingChoicesAndTheirKeys)
{
    config.Config().Write("/Options/MultiplePastingDLG/AsPlainText", false);
    config.Config().Write("/Options/MultiplePastingDLG/isReverse", true);
    config.Config().Write("/Options/MultiplePastingDLG/isImages", false);
    config.Config().Write("/Options/MultiplePastingDLG/SeparatorType", 3L);
    config.Config().Write("/Options/MultiplePastingDLG/Separator", "--\n--");
    {
        MultiplePasting dialog(tab);
        auto* images = Find<wxCheckBox>(&dialog, MultiplePasting::ID_IMAGES);
        EXPECT_TRUE(images->IsEnabled()); // original clips chosen
        EXPECT_TRUE(Find<wxTextCtrl>(&dialog, MultiplePasting::ID_SEPARATOR_TEXT)->IsEnabled());
        const MultiplePastingContolDataPtr data = dialog.GetControlData();
        EXPECT_FALSE(data->asPlainText);
        EXPECT_TRUE(data->isReverse);
        EXPECT_TRUE(data->isTexts);
        EXPECT_FALSE(data->isImages);
        EXPECT_TRUE(data->isFiles);
        EXPECT_EQ(data->separatorType, 3);
        EXPECT_EQ(data->separator, "--\r\n--");

        // Plain text: pictures switch off in the dialog but keep their value.
        Find<wxRadioButton>(&dialog, MultiplePasting::ID_PLAIN_TEXT)->SetValue(true);
        wxCommandEvent plain(wxEVT_RADIOBUTTON, MultiplePasting::ID_PLAIN_TEXT);
        dialog.GetEventHandler()->ProcessEvent(plain);
        EXPECT_FALSE(images->IsEnabled());
        Find<wxRadioButton>(&dialog, MultiplePasting::ID_TAB)->SetValue(true);
        wxCommandEvent tabSeparator(wxEVT_RADIOBUTTON, MultiplePasting::ID_TAB);
        dialog.GetEventHandler()->ProcessEvent(tabSeparator);
        EXPECT_FALSE(Find<wxTextCtrl>(&dialog, MultiplePasting::ID_SEPARATOR_TEXT)->IsEnabled());
        const MultiplePastingContolDataPtr changed = dialog.GetControlData();
        EXPECT_TRUE(changed->asPlainText);
        EXPECT_EQ(changed->separatorType, 2);
        EXPECT_TRUE(changed->separator.empty());
    }
    // Written back when the dialog goes, the custom text as typed.
    EXPECT_TRUE(config.Config().ReadBool("/Options/MultiplePastingDLG/AsPlainText", false));
    EXPECT_EQ(config.Config().ReadLong("/Options/MultiplePastingDLG/SeparatorType", -1), 2);
    EXPECT_EQ(config.Config().Read("/Options/MultiplePastingDLG/Separator", ""), "--\n--");

    // An unknown separator type reads as Enter and is stored as such.
    config.Config().Write("/Options/MultiplePastingDLG/SeparatorType", 7L);
    {
        MultiplePasting dialog(tab);
        EXPECT_EQ(dialog.GetControlData()->separatorType, 0);
    }
    EXPECT_EQ(config.Config().ReadLong("/Options/MultiplePastingDLG/SeparatorType", -1), 0);
}

namespace {

// Gives `control` of the modal `dialog` the keyboard focus of the display, as
// a user's click would, and types `keys` (xdotool key names) into it. The
// window manager gives the display's focus to a new window some time after
// it appears, and the toolkit names a control focused as soon as asked: both
// are waited for.
void TypeInto(wxDialog& dialog, wxWindow* control, const std::string& keys)
{
    const std::string title = dialog.GetTitle().utf8_string();
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return testsupport::RunCommand("xdotool search --onlyvisible --name '^" + title +
                                       "$' windowactivate >/dev/null 2>&1") == 0;
    }));
    ASSERT_TRUE(testsupport::WaitFor([&] { return dialog.IsActive(); }));
    control->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([&] { return wxWindow::FindFocus() == control; }));
    ASSERT_EQ(testsupport::RunCommand("xdotool key " + keys), 0);
}

// Runs the dialog modally with `act` called inside its loop; a dialog that
// the keys did not end is ended with wxID_ABORT after a deadline.
int RunModal(wxDialog& dialog, const std::function<void()>& act)
{
    dialog.CallAfter([&] {
        act();
        if (!testsupport::WaitFor([&] { return !dialog.IsModal(); }))
            dialog.EndModal(wxID_ABORT);
    });
    return dialog.ShowModal();
}

} // namespace

TEST_F(ClipToolsTest, MultiplePastingEnterPastesExceptInTheSeparatorAndOnCancel)
{
    // Enter and the keypad's Enter on any control but the separator field
    // and Cancel end the dialog as Paste does.
    struct Case
    {
        const char* name;
        int control;
        const char* key;
    };
    const Case pasting[] = {
        {"Enter on the reverse box", MultiplePasting::ID_REVERSE, "Return"},
        {"keypad Enter on the text clips box", MultiplePasting::ID_TEXTS, "KP_Enter"},
        {"Enter on a separator choice", MultiplePasting::ID_TAB, "Return"},
    };
    for (const Case& c : pasting) {
        MultiplePasting dialog(tab);
        EXPECT_EQ(RunModal(dialog, [&] { TypeInto(dialog, dialog.FindWindow(c.control), c.key); }),
                  wxID_OK)
            << c.name;
    }

    // Enter in the custom separator adds a line; Enter on Cancel cancels,
    // and the choices are stored all the same, the separator as typed.
    config.Config().Write("/Options/MultiplePastingDLG/SeparatorType", 3L);
    config.Config().Write("/Options/MultiplePastingDLG/Separator", "");
    config.Config().Write("/Options/MultiplePastingDLG/isReverse", false);
    {
        MultiplePasting dialog(tab);
        auto* separator = Find<wxTextCtrl>(&dialog, MultiplePasting::ID_SEPARATOR_TEXT);
        ASSERT_TRUE(separator->IsEnabled());
        bool openAfterEnter = false;
        wxString typed;
        const int result = RunModal(dialog, [&] {
            TypeInto(dialog, separator, "minus Return minus");
            EXPECT_TRUE(testsupport::WaitFor([&] { return separator->GetValue().length() == 3; }));
            typed = separator->GetValue();
            openAfterEnter = dialog.IsModal();
            Find<wxCheckBox>(&dialog, MultiplePasting::ID_REVERSE)->SetValue(true);
            TypeInto(dialog, dialog.FindWindow(wxID_CANCEL), "Return");
        });
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_TRUE(openAfterEnter);
        EXPECT_EQ(typed, "-\n-");
        // Handed over with the line breaks of the clipboard.
        EXPECT_EQ(dialog.GetControlData()->separator, "-\r\n-");
    }
    EXPECT_EQ(config.Config().Read("/Options/MultiplePastingDLG/Separator", ""), "-\n-");
    EXPECT_TRUE(config.Config().ReadBool("/Options/MultiplePastingDLG/isReverse", false));
}

TEST_F(ClipToolsTest, MultiplePastingStepsFollowTheChoices)
{
    // Top to bottom: a, a picture, a file list, a web page, an unknown clip.
    historytest::FixtureClip clip;
    clip.title = "a";
    const int text = historytest::Insert(provider, clip);
    const int picture = StorePicture(wxImage(4, 4), "picture");
    clip.title = "files";
    clip.type = CT_FILE;
    clip.description = "/tmp/one\n/tmp/two";
    const int files = historytest::Insert(provider, clip);
    clip.title = "web";
    clip.type = CT_HTML;
    clip.description = "web";
    const int web = historytest::Insert(provider, clip);
    clip.title = "unknown";
    clip.type = CT_UNKNOWN;
    historytest::Insert(provider, clip);
    CHTreeCtrl* tree = NewTree();
    tree->newestAtTop = false;
    ASSERT_TRUE(FillAndSelectAll(tree));

    using Step = MultiplePasteStep;
    const auto paste = [](int id) {
        return Step{Step::PASTE_CLIP, id, wxString(), 0};
    };
    const auto type = [](const wxString& value) {
        return Step{Step::PASTE_TEXT, 0, value, 0};
    };
    const Step enter{Step::KEYSTROKE, 0, wxString(), separatorEnterKey};
    const Step tabKey{Step::KEYSTROKE, 0, wxString(), separatorTabKey};
    struct Case
    {
        const char* name;
        MultiplePastingContolData data;
        std::vector<Step> steps;
    };
    const auto data = [](bool plain, bool texts, bool images, bool filesToo, bool reverse,
                         int separatorType, const wxString& separator) {
        MultiplePastingContolData d;
        d.asPlainText = plain;
        d.isTexts = texts;
        d.isImages = images;
        d.isFiles = filesToo;
        d.isReverse = reverse;
        d.separatorType = separatorType;
        d.separator = separator;
        return d;
    };
    const Case cases[] = {
        {"every kind, Enter",
         data(false, true, true, true, false, 0, ""),
         {paste(text), enter, paste(picture), enter, paste(files), enter, paste(web), enter}},
        {"texts only, reversed, two Enters",
         data(false, true, false, false, true, 1, ""),
         {paste(web), enter, enter, paste(text), enter, enter}},
        {"pictures and files, Tab",
         data(false, false, true, true, false, 2, ""),
         {paste(picture), tabKey, paste(files), tabKey}},
        {"a custom separator is pasted as text",
         data(false, true, false, true, false, 3, "--\r\n"),
         {paste(text), type("--\r\n"), paste(files), type("--\r\n"), paste(web), type("--\r\n")}},
        {"an empty custom separator separates nothing",
         data(false, true, false, false, false, 3, ""),
         {paste(text), paste(web)}},
        {"one plain text, pictures never in it",
         data(true, true, true, true, false, 0, ""),
         {type("a\r\n/tmp/one\r\n/tmp/two\r\nweb\r\n")}},
        {"one plain text, reversed, Tab",
         data(true, true, false, false, true, 2, ""),
         {type("web\ta\t")}},
        {"one plain text of nothing", data(true, false, true, false, false, 0, ""), {}},
    };
    for (const Case& c : cases) {
        const std::vector<Step> steps = BuildMultiplePasteSteps(tree, c.data);
        EXPECT_EQ(steps.size(), c.steps.size()) << c.name;
        for (size_t i = 0; i < steps.size() && i < c.steps.size(); ++i)
            EXPECT_TRUE(steps[i] == c.steps[i])
                << c.name << ", step " << i << ": " << steps[i].kind << " " << steps[i].clipId
                << " '" << steps[i].text << "' " << steps[i].virtualKey;
    }
}

TEST_F(ClipToolsTest, SaveClipWritesTextFilesAndPictures)
{
    MCContentData text = TextClip("saved text");
    const int textId = Store(text);
    MCContentData files;
    const wxMemoryBuffer drop = platform::BuildDropFiles({"/tmp/a.txt", "/tmp/b.txt"});
    files.AddFormat(Format(CF_HDROP, drop.GetData(), drop.GetDataLen()));
    files.type = CT_FILE;
    files.description = "/tmp/a.txt\n/tmp/b.txt";
    const int filesId = Store(files);
    wxImage image(5, 4);
    image.SetRGB(wxRect(0, 0, 5, 4), 10, 200, 30);
    const wxMemoryBuffer dib = platform::EncodeDib(image);
    MCContentData picture;
    picture.AddFormat(Format(CF_DIB, dib.GetData(), dib.GetDataLen()));
    picture.type = CT_BITMAP;
    const int pictureId = Store(picture);

    CHTreeCtrl* tree = NewTree();
    ASSERT_TRUE(tree->ListClips(provider, std::make_shared<FilterHelper>(), 0));
    ExportHandler handler(tree);
    handler.SaveClip(tree->FindItemById(textId), wxString::FromUTF8(sandbox.File("text.txt")));
    handler.SaveClip(tree->FindItemById(filesId), wxString::FromUTF8(sandbox.File("files.txt")));
    handler.SaveClip(tree->FindItemById(pictureId), wxString::FromUTF8(sandbox.File("pic.png")));
    EXPECT_EQ(ReadFile(sandbox.File("text.txt")), "saved text\n\n");
    EXPECT_EQ(ReadFile(sandbox.File("files.txt")), "/tmp/a.txt\n/tmp/b.txt");
    wxImage saved(wxString::FromUTF8(sandbox.File("pic.png")), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(saved.GetWidth(), 5);
    EXPECT_EQ(saved.GetGreen(2, 2), 200);
}

TEST_F(ClipToolsTest, LabelManagerWritesTheListBackInItsOrder)
{
    ASSERT_TRUE(provider.WriteOptionsString("tags", ",Important,Work,Private,"));
    auto* dialog = new ManageTagDlg(tab, host);
    auto* list = Find<wxListBox>(dialog, ManageTagDlg::ID_LABEL_LIST);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetStrings(), Strings({"Important", "Work", "Private"}));
    EXPECT_EQ(list->GetSelection(), 0);
    wxCommandEvent down(wxEVT_BUTTON, ManageTagDlg::ID_MOVE_DOWN);
    dialog->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(list->GetSelection(), 1);
    dialog->Close();
    EXPECT_EQ(provider.ReadOptionsString("tags"), ",Work,Important,Private,");
    dialog->Destroy();
}

namespace {

// Presses a button of a dialog as a click does.
void Press(wxWindow* dialog, int id)
{
    ASSERT_TRUE(testsupport::PressButton(dialog, id)) << id;
}

// Whether the dialog's update-UI handlers leave the control enabled.
bool EnabledNow(wxWindow* dialog, int id)
{
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxWindow* control = dialog->FindWindow(id);
    return control && control->IsEnabled();
}

} // namespace

TEST_F(ClipToolsTest, LabelManagerEditsTheListAndEveryStarredClipAtOnce)
{
    ASSERT_TRUE(provider.WriteOptionsString("tags", ",work,Important,Workshop,"));
    historytest::FixtureClip clip;
    clip.title = "starred";
    clip.starred = 1;
    clip.tags = ",work,Workshop,";
    const int starred = historytest::Insert(provider, clip);
    clip.title = "other";
    clip.tags = ",Important,work,";
    const int other = historytest::Insert(provider, clip);

    DialogAnswers answers;
    auto* dialog = new ManageTagDlg(tab, host);
    auto* list = Find<wxListBox>(dialog, ManageTagDlg::ID_LABEL_LIST);
    ASSERT_TRUE(list);

    // Adding: a name already listed in any letter case is only selected;
    // commas go; a name of commas and blanks adds nothing.
    answers.Text(" Work ").Text("a,b").Text(" , , ").CancelText();
    for (int i = 0; i < 4; ++i)
        Press(dialog, ManageTagDlg::ID_ADD);
    EXPECT_EQ(list->GetStrings(), Strings({"work", "Important", "Workshop", "ab"}));
    EXPECT_EQ(list->GetSelection(), 3);

    // Renaming to a listed name, the selected one in another case included,
    // is refused; a new name changes the whole label in every starred clip.
    list->SetSelection(0);
    answers.Text("WORK").Message(wxID_OK).Text("Job");
    Press(dialog, ManageTagDlg::ID_RENAME);
    EXPECT_EQ(list->GetString(0), "work");
    Press(dialog, ManageTagDlg::ID_RENAME);
    EXPECT_EQ(list->GetStrings(), Strings({"Job", "Important", "Workshop", "ab"}));
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(provider.GetClipTags(starred), ",Job,Workshop,");
    EXPECT_EQ(provider.GetClipTags(other), ",Important,Job,");

    // Moving: Up is off on the first entry, Down on the last.
    EXPECT_FALSE(EnabledNow(dialog, ManageTagDlg::ID_MOVE_UP));
    EXPECT_TRUE(EnabledNow(dialog, ManageTagDlg::ID_MOVE_DOWN));
    Press(dialog, ManageTagDlg::ID_MOVE_DOWN);
    EXPECT_EQ(list->GetStrings(), Strings({"Important", "Job", "Workshop", "ab"}));
    list->SetSelection(3);
    EXPECT_FALSE(EnabledNow(dialog, ManageTagDlg::ID_MOVE_DOWN));

    // Deleting the last entry selects the new last one; Cancel keeps it.
    answers.Message(wxID_CANCEL).Message(wxID_OK);
    Press(dialog, ManageTagDlg::ID_DELETE);
    EXPECT_EQ(list->GetCount(), 4u);
    Press(dialog, ManageTagDlg::ID_DELETE);
    EXPECT_EQ(list->GetStrings(), Strings({"Important", "Job", "Workshop"}));
    EXPECT_EQ(list->GetSelection(), 2);
    list->SetSelection(1);
    answers.Message(wxID_OK);
    Press(dialog, ManageTagDlg::ID_DELETE);
    EXPECT_EQ(provider.GetClipTags(starred), ",Workshop,");
    EXPECT_EQ(provider.GetClipTags(other), ",Important,");

    // Closed with Escape: the list is written back in its order.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    dialog->GetEventHandler()->ProcessEvent(escape);
    EXPECT_EQ(provider.ReadOptionsString("tags"), ",Important,Workshop,");
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
    EXPECT_EQ(answers.Waiting(), 0u);
    EXPECT_EQ(answers.Shown()[5], "Duplicate label");
    dialog->Destroy();

    // Delete All: Cancel changes nothing; OK empties every list.
    dialog = new ManageTagDlg(tab, host);
    list = Find<wxListBox>(dialog, ManageTagDlg::ID_LABEL_LIST);
    answers.Message(wxID_CANCEL).Message(wxID_OK);
    Press(dialog, wxID_CLEAR);
    EXPECT_EQ(list->GetCount(), 2u);
    Press(dialog, wxID_CLEAR);
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_FALSE(EnabledNow(dialog, wxID_CLEAR));
    EXPECT_FALSE(EnabledNow(dialog, ManageTagDlg::ID_RENAME));
    EXPECT_FALSE(EnabledNow(dialog, ManageTagDlg::ID_DELETE));
    EXPECT_EQ(provider.GetClipTags(starred), ",");
    Press(dialog, wxID_CLOSE);
    EXPECT_EQ(provider.ReadOptionsString("tags"), ",");
    dialog->Destroy();
}

// A picture clip of the image, stored; its id.
int ClipToolsTest::StorePicture(const wxImage& image, const wxString& description)
{
    const wxMemoryBuffer dib = platform::EncodeDib(image);
    MCContentData picture;
    picture.AddFormat(Format(CF_DIB, dib.GetData(), dib.GetDataLen()));
    picture.type = CT_BITMAP;
    picture.description = description;
    picture.title = description;
    return Store(picture);
}

TEST_F(ClipToolsTest, ClipViewerSavesThePictureAsItIs)
{
    // Every pixel differs from its neighbours.
    wxImage image(37, 23);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 7),
                         static_cast<unsigned char>(y * 11),
                         static_cast<unsigned char>((x * y) % 256));
    const int id = StorePicture(image, "a picture");
    // Typed with the extension of the type the dialog shows, and without.
    for (const std::string typed : {"saved.png", "typed without type"}) {
        SCOPED_TRACE(typed);
        const std::string path = sandbox.File(typed);
        DialogAnswers answers;
        answers.File(path);
        {
            ClipViewerDlg viewer(tab, host, id);
            viewer.CallAfter([&viewer] {
                wxCommandEvent save(wxEVT_BUTTON, ClipViewerDlg::ID_SAVE);
                viewer.GetEventHandler()->ProcessEvent(save);
                viewer.EndModal(wxID_CANCEL);
            });
            EXPECT_EQ(viewer.ShowModal(), wxID_CANCEL);
            EXPECT_FALSE(viewer.deleteRequested);
            EXPECT_EQ(viewer.pDescriptionText->GetLabel(), "Description: a picture");
            const wxString information = viewer.pInformationText->GetLabel();
            EXPECT_TRUE(information.StartsWith("Information: Created : ")) << information;
            EXPECT_TRUE(information.EndsWith(
                wxString::Format("  \t  size : %i bytes", viewer.clip->datasize)))
                << information;
        }
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
        const std::string file = typed.rfind(".png") == std::string::npos ? path + ".png" : path;
        EXPECT_FALSE(file != path && std::filesystem::exists(path)) << "saved as typed";
        wxImage saved(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(saved.IsOk());
        ASSERT_EQ(saved.GetSize(), image.GetSize());
        int different = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                different += saved.GetRed(x, y) != image.GetRed(x, y) ||
                             saved.GetGreen(x, y) != image.GetGreen(x, y) ||
                             saved.GetBlue(x, y) != image.GetBlue(x, y);
        EXPECT_EQ(different, 0);
    }
    EXPECT_TRUE(config.Config().HasGroup("/Layout/ClipViwerDlg"));
}

namespace {

const char* const textTypes = "Text Documents (*.txt)|*.txt|All Files (*.*)|*.*";
const char* const pictureTypes = "PNG file(*.png)|*.png|Windows bitmap file(*.bmp)|*.bmp|JPEG "
                                 "file(*.jpg)|*.jpg|XPM file(*.xpm)|*.xpm";

// Presses the button with the given id of a file dialog by ending it, as
// the dialog's own buttons do.
void PressFileDialogButton(wxDialog& dialog, int id)
{
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(press);
}

// The chooser's own message boxes on screen (a question of ours is answered
// before it shows).
std::vector<GtkWidget*> ChooserBoxes()
{
    std::vector<GtkWidget*> boxes;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
        if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
            boxes.push_back(GTK_WIDGET(item->data));
    g_list_free(windows);
    return boxes;
}

} // namespace

// A name typed without the extension of the file type chosen below it gets
// it, also when a dot inside the name looks like one; a name that ends with
// the extension of a type offered keeps it, and a type for any file adds
// nothing.
TEST_F(ClipToolsTest, ASaveDialogGivesTheNameTheExtensionOfTheTypeChosen)
{
    struct Case
    {
        const char* types;
        int chosen;
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {textTypes, 0, "4.Long line number 1 o", "4.Long line number 1 o.txt"},
        {textTypes, 0, "notes.TXT", "notes.TXT"},
        {textTypes, 0, "notes.", "notes.txt"},
        {textTypes, 1, "4.Long line number 1 o", "4.Long line number 1 o"},
        {pictureTypes, 0, "viewer", "viewer.png"},
        {pictureTypes, 2, "12.a_b_c", "12.a_b_c.jpg"},
        {pictureTypes, 1, "archive.tar", "archive.tar.bmp"},
        {pictureTypes, 0, "photo.jpg", "photo.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " as type " + std::to_string(c.chosen));
        DialogAnswers answers;
        answers.File(sandbox.File(c.typed), c.chosen);
        platform::FileDialog dialog(frame, "Select a file", wxString(), wxString(), c.types,
                                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
        EXPECT_EQ(dialog.GetPath(), wxString::FromUTF8(sandbox.File(c.saved)));
        EXPECT_EQ(dialog.GetFilename(), wxString::FromUTF8(c.saved));
    }
}

// The question before a file is replaced names the file that the dialog
// saves; refused, the dialog stays for another name. The chooser, which
// knows only the typed name, asks nothing about a file of that name when it
// is not the one saved.
TEST_F(ClipToolsTest, ASaveDialogAsksBeforeReplacingTheFileItSaves)
{
    const std::string typed = sandbox.File("4.Long line number 1 o");
    const std::string saved = typed + ".txt";
    testsupport::WriteFile(typed, "typed");
    testsupport::WriteFile(saved, "saved");
    // The chooser completes a name to the one file of the type chosen that
    // begins with it; with two, the name stays as typed.
    testsupport::WriteFile(typed + " (older).txt", "older");
    const std::string question =
        "A file named \"4.Long line number 1 o.txt\" already exists. Do you want to replace it?";
    {
        SCOPED_TRACE("refused");
        DialogAnswers answers;
        answers.File(typed, 0).Message(wxID_NO);
        platform::FileDialog dialog(frame, "Select a file", wxString(), wxString(), textTypes,
                                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        bool stayed = false;
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (answers.Waiting() != 0 || !dialog.IsModal())
                return;
            stayed = true;
            poll.Stop();
            PressFileDialogButton(dialog, wxID_CANCEL);
        });
        poll.Start(20);
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        poll.Stop();
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
        ASSERT_EQ(answers.Shown().size(), 2u);
        EXPECT_EQ(answers.Shown()[1].utf8_string(), question);
    }
    {
        SCOPED_TRACE("replaced");
        DialogAnswers answers;
        answers.File(typed, 0).Message(wxID_YES);
        platform::FileDialog dialog(frame, "Select a file", wxString(), wxString(), textTypes,
                                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
        ASSERT_EQ(answers.Shown().size(), 2u);
        EXPECT_EQ(answers.Shown()[1].utf8_string(), question);
        EXPECT_EQ(dialog.GetPath(), wxString::FromUTF8(saved));
    }
    {
        SCOPED_TRACE("the proposed name, saved with the dialog's Save button");
        platform::FileDialog dialog(
            frame, "Select a file", wxString::FromUTF8(sandbox.Path().string()),
            "4.Long line number 1 o", textTypes, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        std::unique_ptr<DialogAnswers> answers;
        int chooserBoxes = 0;
        const auto deadline = std::chrono::steady_clock::now() + testsupport::defaultWait;
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the dialog did not end";
                poll.Stop();
                PressFileDialogButton(dialog, wxID_CANCEL);
                return;
            }
            for (GtkWidget* box : ChooserBoxes()) {
                ++chooserBoxes;
                gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
            }
            if (!answers) {
                // Once the chooser shows its folder.
                if (dialog.GetPath() != wxString::FromUTF8(typed))
                    return;
                answers = std::make_unique<DialogAnswers>();
                answers->Message(wxID_YES);
                GtkWidget* save = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog.GetHandle()),
                                                                     GTK_RESPONSE_ACCEPT);
                ASSERT_NE(save, nullptr);
                gtk_button_clicked(GTK_BUTTON(save));
            } else if (chooserBoxes > 0 && dialog.IsModal()) {
                poll.Stop();
                PressFileDialogButton(dialog, wxID_CANCEL);
            }
        });
        poll.Start(20);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        poll.Stop();
        EXPECT_EQ(chooserBoxes, 0) << "the chooser asked about the name as typed";
        ASSERT_NE(answers, nullptr);
        EXPECT_TRUE(answers->Unexpected().empty()) << answers->UnexpectedText();
        ASSERT_EQ(answers->Shown().size(), 1u);
        EXPECT_EQ(answers->Shown()[0].utf8_string(), question);
        EXPECT_EQ(dialog.GetPath(), wxString::FromUTF8(saved));
    }
    EXPECT_EQ(testsupport::ReadFile(typed), "typed");
    EXPECT_EQ(testsupport::ReadFile(saved), "saved");
}

// Confirmed while its chooser starts its timer again each time the timer
// runs, for a while, as a chooser does that completes the name it was given,
// a save dialog ends once the timer stays run, with the name it was given.
TEST_F(ClipToolsTest, ASaveDialogEndsWhileItsChooserKeepsFollowingTheName)
{
    platform::FileDialog dialog(frame, "Select a file", wxString::FromUTF8(sandbox.Path().string()),
                                "4.notes", textTypes, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    auto* chooser = GTK_FILE_CHOOSER(platform::FindFileChooser(dialog.GetHandle()));
    ASSERT_NE(chooser, nullptr);
    // Tells the chooser its name anew, which starts its timer.
    struct Teller
    {
        GtkFileChooser* chooser;
        int left;
        guint source;
        static void Tell(GtkFileChooser* chooser)
        {
            gtk_file_chooser_set_current_name(chooser, "");
            gtk_file_chooser_set_current_name(chooser, "4.notes");
        }
        static gboolean Again(gpointer data)
        {
            auto* teller = static_cast<Teller*>(data);
            Tell(teller->chooser);
            if (--teller->left > 0)
                return G_SOURCE_CONTINUE;
            teller->source = 0;
            return G_SOURCE_REMOVE;
        }
    } teller{chooser, 5, 0};
    const wxString typed = wxString::FromUTF8(sandbox.File("4.notes"));
    const auto deadline = std::chrono::steady_clock::now() + testsupport::defaultWait;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the chooser did not show its folder and the name: "
                          << dialog.GetPath();
            poll.Stop();
            PressFileDialogButton(dialog, wxID_CANCEL);
            return;
        }
        if (dialog.GetPath() != typed)
            return;
        poll.Stop();
        // The name told again in every round of the event loop, from now on
        // for a few rounds: the timer waits when the dialog is confirmed.
        teller.source = g_timeout_add(0, &Teller::Again, &teller);
        Teller::Tell(chooser);
        PressFileDialogButton(dialog, wxID_OK);
    });
    poll.Start(20);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    poll.Stop();
    if (teller.source)
        g_source_remove(teller.source);
    EXPECT_EQ(dialog.GetPath(), typed + ".txt");
}

TEST_F(ClipToolsTest, ClipViewerFitsLargePicturesAndShowsSmallOnesAsTheyAre)
{
    struct Case
    {
        wxSize picture;
        bool actualSize;
    };
    const Case cases[] = {
        {{300, 200}, false},  {{300, 200}, true}, {{2000, 1000}, false},
        {{2000, 1000}, true}, {{8001, 10}, true}, {{10, 8001}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            wxString::Format("%ix%i, actual size %i", c.picture.x, c.picture.y, c.actualSize));
        config.Config().Write("/Options/ClipView/ActualSize", c.actualSize);
        const int id = StorePicture(wxImage(c.picture), "picture");
        ClipViewerDlg viewer(tab, host, id);
        viewer.SetSize(700, 600);
        viewer.Show();
        EXPECT_EQ(viewer.pActualSizeCheck->GetValue(), c.actualSize);
        const bool tooLarge = c.picture.x > 8000 || c.picture.y > 8000;
        const wxSize client = viewer.pScrolledPanel->GetClientSize();
        const int roomX = client.x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &viewer);
        const int roomY = client.y - wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, &viewer);
        wxSize expected = c.picture;
        if (tooLarge) {
            expected = wxDefaultSize;
        } else if (!c.actualSize && (c.picture.x > roomX || c.picture.y > roomY)) {
            const double scale = std::min(static_cast<double>(roomY) / c.picture.y,
                                          static_cast<double>(roomX) / c.picture.x);
            expected = wxSize(static_cast<int>(c.picture.x * scale),
                              static_cast<int>(c.picture.y * scale));
        }
        // The mode is applied once the viewer runs its events.
        EXPECT_TRUE(testsupport::WaitFor([&] {
            const wxBitmap shown = viewer.pPicture->GetBitmap();
            return tooLarge ? !shown.IsOk() : shown.IsOk() && shown.GetSize() == expected;
        })) << viewer.pPicture->GetBitmap().GetWidth()
            << "x" << viewer.pPicture->GetBitmap().GetHeight() << " in " << roomX << "x" << roomY;
        // At actual size the panel scrolls over the whole picture (its
        // virtual size is never below its own size).
        const wxSize area = viewer.pScrolledPanel->GetVirtualSize();
        if (c.actualSize && !tooLarge) {
            EXPECT_TRUE(area.x >= c.picture.x && area.y >= c.picture.y);
            if (c.picture.x > client.x) {
                EXPECT_EQ(area, c.picture);
            }
        }
        if (c.picture == wxSize(2000, 1000) && !c.actualSize)
            SaveScreenshotIfAsked(&viewer, "clip-viewer-fitted");
    }

    // The check box writes the mode at once; the next viewer opens in it.
    const int id = StorePicture(wxImage(50, 50), "picture");
    {
        ClipViewerDlg viewer(tab, host, id);
        viewer.pActualSizeCheck->SetValue(true);
        wxCommandEvent toggle(wxEVT_CHECKBOX, ClipViewerDlg::ID_ACTUAL_SIZE);
        viewer.GetEventHandler()->ProcessEvent(toggle);
    }
    EXPECT_TRUE(config.Config().ReadBool("/Options/ClipView/ActualSize", false));
    ClipViewerDlg next(tab, host, id);
    EXPECT_TRUE(next.pActualSizeCheck->GetValue());
}

TEST_F(ClipToolsTest, ClipViewerShowsAllItsControlsAtItsSmallestSize)
{
    // Without a stored layout, or with one of 1x1 (what a viewer closed
    // before the window manager had sized its frame used to store), the
    // viewer opens at its smallest size, which must still hold its buttons
    // and the whole information line.
    const int id = StorePicture(wxImage(2000, 1000), wxString('d', 400));
    for (const bool storedTiny : {false, true}) {
        SCOPED_TRACE(storedTiny ? "stored 1x1" : "nothing stored");
        if (storedTiny) {
            config.Config().Write("/Layout/ClipViwerDlg/SizeW", 1L);
            config.Config().Write("/Layout/ClipViwerDlg/SizeH", 1L);
        }
        ClipViewerDlg viewer(tab, host, id);
        viewer.Show();
        // Laid out at the size the window manager gave it.
        wxWindow* cancel = viewer.FindWindow(wxID_CANCEL);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return viewer.IsShownOnScreen() && cancel->GetPosition().x > 0; }));
        const wxSize client = viewer.GetClientSize();
        EXPECT_GE(client.x, viewer.GetSizer()->CalcMin().x);
        for (int control : {int(ClipViewerDlg::ID_SAVE), int(ClipViewerDlg::ID_DELETE),
                            int(ClipViewerDlg::ID_ACTUAL_SIZE), int(wxID_CANCEL)}) {
            const wxRect rect = viewer.FindWindow(control)->GetRect();
            EXPECT_LE(rect.GetRight(), client.x) << control;
            EXPECT_LE(rect.GetBottom(), client.y) << control;
        }
        EXPECT_GE(viewer.pInformationText->GetSize().x, viewer.pInformationText->GetBestSize().x);
        // A long description is cut short instead of widening the viewer.
        EXPECT_LE(viewer.GetSize().x, 1000);
        EXPECT_GE(viewer.GetSize().x, viewer.FromDIP(400));
        EXPECT_GE(viewer.GetSize().y, viewer.FromDIP(500));
    }
}

TEST_F(ClipToolsTest, ClipViewerAsksForTheDeletionAndRemembersItsSize)
{
    const int id = StorePicture(wxImage(30, 20), "a picture");
    // Delete ends the run with 0 and the request; Cancel without it.
    {
        ClipViewerDlg viewer(tab, host, id);
        viewer.CallAfter([&viewer] {
            wxCommandEvent remove(wxEVT_BUTTON, ClipViewerDlg::ID_DELETE);
            viewer.GetEventHandler()->ProcessEvent(remove);
        });
        EXPECT_EQ(viewer.ShowModal(), 0);
        EXPECT_TRUE(viewer.deleteRequested);
        viewer.SetSize(900, 700);
        viewer.Maximize();
        testsupport::WaitFor([&viewer] { return viewer.IsMaximized(); });
    }
    EXPECT_TRUE(config.Config().HasGroup("/Layout/ClipViwerDlg"));
    EXPECT_TRUE(reports.Errors().empty());

    // A clip that is gone shows an empty viewer without failing.
    ClipViewerDlg missing(tab, host, 999);
    EXPECT_FALSE(missing.deleteRequested);
    EXPECT_FALSE(missing.bitmap.IsOk());
    EXPECT_EQ(missing.pDescriptionText->GetLabel(), "");
}

TEST_F(ClipToolsTest, SharePromptCountsCopiesAndPastes)
{
    ShareDlg dialog(tab, 250);
    EXPECT_EQ(dialog.pMessageText->GetValue(),
              "I have pasted or copied data 250 times. Kestrilog clipboard manager saved lots of "
              "my time, thanks http://www.kestrilog.com/?s=shp");
    EXPECT_FALSE(dialog.pDontAskAgain->GetValue());

    // Every value in the addresses is percent-encoded, the edited text too.
    EXPECT_EQ(ShareDlg::FacebookShareUrl(),
              "http://www.facebook.com/sharer.php?u=http%3A%2F%2Fwww.kestrilog.com%2F%3Fs%3Dshp");
    EXPECT_EQ(ShareDlg::TwitterShareUrl(wxString::FromUTF8("50% & more #1 \xC3\xA9\n?x=y")),
              "http://twitter.com/home?status=50%25%20%26%20more%20%231%20%C3%A9%0A%3Fx%3Dy");

    // Copying puts the edited message on the clipboard and leaves the
    // dialog open; Cancel ends it with 0.
    dialog.pMessageText->SetValue("edited message");
    int result = -1;
    wxString copied;
    dialog.CallAfter([&] {
        wxCommandEvent copy(wxEVT_BUTTON, ShareDlg::ID_COPY);
        dialog.GetEventHandler()->ProcessEvent(copy);
        EXPECT_TRUE(dialog.IsModal());
        if (wxTheClipboard->Open()) {
            wxTextDataObject text;
            wxTheClipboard->GetData(text);
            copied = text.GetText();
            wxTheClipboard->Close();
        }
        dialog.pDontAskAgain->SetValue(true);
        SaveScreenshotIfAsked(&dialog, "share-prompt");
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        dialog.GetEventHandler()->ProcessEvent(cancel);
    });
    result = dialog.ShowModal();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(copied, "edited message");
    EXPECT_TRUE(dialog.pDontAskAgain->GetValue());
}

TEST_F(ClipToolsTest, SharePromptButtonsOpenTheirPagesAndStayOpen)
{
    BrowserRecorder browser(sandbox.Path());
    ShareDlg dialog(tab, 7);
    dialog.pMessageText->SetValue("my own words");
    dialog.Show();
    for (int id : {ShareDlg::ID_FAN, ShareDlg::ID_SHARE_FACEBOOK, ShareDlg::ID_SHARE_TWITTER}) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        dialog.GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(dialog.IsShown()) << id;
    }
    EXPECT_TRUE(browser.WaitForPage(ShareDlg::socialPageUrl));
    EXPECT_TRUE(browser.WaitForPage(ShareDlg::FacebookShareUrl().utf8_string()));
    EXPECT_TRUE(browser.WaitForPage("http://twitter.com/home?status=my%20own%20words"));
    // Facebook's button also put the message on the clipboard.
    wxString copied;
    if (wxTheClipboard->Open()) {
        wxTextDataObject text;
        wxTheClipboard->GetData(text);
        copied = text.GetText();
        wxTheClipboard->Close();
    }
    EXPECT_EQ(copied, "my own words");
}

namespace {

namespace fs = std::filesystem;

// Presses one of the wizard's own buttons (Back, Next/Finish, Cancel).
void PressWizardButton(wxWizard* wizard, int id)
{
    ASSERT_TRUE(testsupport::PressButton(wizard, id)) << id;
}

void Choose(wxWindow* window, int id, wxEventType type)
{
    auto* control = window->FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    if (auto* radio = dynamic_cast<wxRadioButton*>(control))
        radio->SetValue(true);
    wxCommandEvent event(type, id);
    event.SetInt(1);
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// The names of the entries of a folder.
std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// What the finish page of an export showed.
struct ExportOutcome
{
    wxString title;
    wxString result; // as the user reads it
    bool openFileShown = false;
    bool openFolderShown = false;
};

// Whether the result says `text`: the label is wrapped at blanks, so they
// and line breaks do not count.
bool Says(const wxString& result, const wxString& text)
{
    const auto squeezed = [](wxString s) {
        s.Replace(" ", "");
        s.Replace("\n", "");
        return s;
    };
    return squeezed(result).Contains(squeezed(text));
}

// Runs the export wizard from its first page to its end: one text file or,
// with `setOfFiles`, a file per clip, named `name`, in the folder that the
// options hold. `atResult` runs on the finish page before it is closed.
ExportOutcome RunExportWizard(MyTabFrameBase* tab, CHTreeCtrl* tree, bool setOfFiles,
                              const wxString& name,
                              const std::function<void(ExportWizard&)>& atResult = {})
{
    ExportOutcome outcome;
    ExportWizard wizard(tab, tree);
    wizard.CallAfter([&] {
        if (setOfFiles)
            Choose(wizard.pTypePage, WPType::ID_SET_OF_FILES, wxEVT_RADIOBUTTON);
        PressWizardButton(&wizard, wxID_FORWARD);
        wizard.pPathPage->pNameText->SetValue(name);
        PressWizardButton(&wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), wizard.pFinishPage);
        WPFinish2* page = wizard.pFinishPage;
        EXPECT_TRUE(testsupport::WaitFor(
            [&] { return page->pResultText->GetLabelText().Contains("clips from"); },
            std::chrono::seconds(60)));
        outcome = {page->pTitleText->GetLabel(), page->pResultText->GetLabelText(),
                   page->pOpenFileButton->IsShown(), page->pOpenFolderButton->IsShown()};
        if (atResult)
            atResult(wizard);
        PressWizardButton(&wizard, wxID_FORWARD);
    });
    EXPECT_TRUE(wizard.Run());
    return outcome;
}

} // namespace

TEST_F(ClipToolsTest, ExportOfAThousandClipsWritesEachOnceUnderAValidName)
{
    // Titles with separators, control characters, 300 bytes of wide
    // characters, and the same title many times; a few pictures.
    std::map<int, wxString> texts;
    const wxString wide = wxString::FromUTF8("\xC3\xA9"); // two bytes
    for (int i = 0; i < 1000; ++i) {
        historytest::FixtureClip clip;
        switch (i % 4) {
        case 0:
            clip.title = wxString::Format("notes %i/%i: a\\b", i, i + 1);
            break;
        case 1:
            clip.title = wxString::Format("tab\tand\x01 control %c", static_cast<char>(i % 31 + 1));
            break;
        case 2:
            for (int k = 0; k < 150; ++k)
                clip.title += wide;
            break;
        default:
            clip.title = "same title";
        }
        texts[historytest::Insert(provider, clip)] = clip.title;
    }
    wxImage image(4, 3);
    const wxMemoryBuffer dib = platform::EncodeDib(image);
    MCContentData picture;
    picture.AddFormat(Format(CF_DIB, dib.GetData(), dib.GetDataLen()));
    picture.type = CT_BITMAP;
    picture.description = "a picture/with a slash";
    const int pictureId = Store(picture);

    CHTreeCtrl* tree = NewTree();
    ASSERT_TRUE(FillAndSelectAll(tree));

    const fs::path folder = sandbox.Path() / "exports";
    fs::create_directory(folder);
    config.Config().Write("/Options/Export/Folder", wxString::FromUTF8(folder.string()));
    // One clip cannot be written: a folder stands where its file would go.
    const int blockedId = texts.begin()->first;
    const fs::path blocked =
        folder / "clips" / ClipFileName(blockedId, texts.begin()->second, ".txt").utf8_string();
    fs::create_directories(blocked);

    ExportWizard wizard(tab, tree);
    wxString result;
    bool finished = false;
    wizard.CallAfter([&] {
        Choose(wizard.pTypePage, WPType::ID_SET_OF_FILES, wxEVT_RADIOBUTTON);
        EXPECT_TRUE(wizard.pTypePage->pImages->IsEnabled());
        PressWizardButton(&wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), wizard.pPathPage);
        EXPECT_EQ(wizard.pPathPage->GetName(), "KestrilogExport-%ExTime(###c)%");
        EXPECT_EQ(wizard.pPathPage->GetFolder(), wxString::FromUTF8(folder.string()));
        wizard.pPathPage->pNameText->SetValue("  clips  ");
        SaveScreenshotIfAsked(&wizard, "export-destination");
        PressWizardButton(&wizard, wxID_FORWARD);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return wizard.pFinishPage->pResultText->GetLabel().Contains("clips from"); },
            std::chrono::seconds(60)));
        result = wizard.pFinishPage->pResultText->GetLabel();
        // Not every file was written: the page does not call it a success.
        EXPECT_EQ(wizard.pFinishPage->pTitleText->GetLabel(), "Export is not complete");
        EXPECT_FALSE(wizard.pFinishPage->pOpenFileButton->IsShown());
        EXPECT_TRUE(wizard.pFinishPage->pOpenFolderButton->IsShown());
        SaveScreenshotIfAsked(&wizard, "export-result");
        PressWizardButton(&wizard, wxID_FORWARD);
        finished = true;
    });
    EXPECT_TRUE(wizard.Run());
    EXPECT_TRUE(finished);

    // Every clip but the blocked one is in the folder once, under its own
    // name, holding its text; the summary counts what is on disk and names
    // the file that failed.
    const std::set<std::string> written = Entries(folder / "clips");
    int files = 0;
    for (const auto& [id, title] : texts) {
        const std::string name = ClipFileName(id, title, ".txt").utf8_string();
        EXPECT_EQ(written.count(name), 1u) << name;
        EXPECT_LE(name.size(), maxFileNameBytes);
        if (id == blockedId)
            continue;
        ++files;
        // Written without carriage returns, as every export.
        wxString expected = title + "\n\n";
        expected.Replace("\r", "");
        EXPECT_EQ(ReadFile(folder / "clips" / name), expected.utf8_string()) << name;
    }
    const std::string pictureName =
        ClipFileName(pictureId, tree->GetItemText(tree->FindItemById(pictureId)), ".png")
            .utf8_string();
    EXPECT_EQ(written.count(pictureName), 1u) << pictureName;
    ++files;
    EXPECT_EQ(written.size(), texts.size() + 1);
    EXPECT_TRUE(result.StartsWith(
        wxString::Format("%i clips from 1001 were successfully exported to:", files)))
        << result;
    EXPECT_TRUE(result.Contains("1 files could not be written:")) << result;
    // The label is wrapped at blanks.
    wxString unwrapped = result;
    unwrapped.Replace("\n", " ");
    EXPECT_TRUE(unwrapped.Contains(wxString::FromUTF8(blocked.string()))) << result;
}

TEST_F(ClipToolsTest, ExportIntoOneFileAsksBeforeReplacingOne)
{
    for (const char* text : {"first", "second", "third"})
        Store(TextClip(text));
    wxImage image(4, 3);
    const wxMemoryBuffer dib = platform::EncodeDib(image);
    MCContentData picture;
    picture.AddFormat(Format(CF_DIB, dib.GetData(), dib.GetDataLen()));
    picture.type = CT_BITMAP;
    Store(picture);
    CHTreeCtrl* tree = NewTree();
    tree->newestAtTop = false;
    ASSERT_TRUE(FillAndSelectAll(tree));

    const std::string target = sandbox.File("fixed.txt");
    WriteFile(target, "keep me");
    config.Config().Write("/Options/Export/Folder", wxString::FromUTF8(sandbox.Path().string()));

    BrowserRecorder desktop(sandbox.Path());
    NoFileHandlers noHandlers(sandbox.File("no-handlers"));
    DialogAnswers answers;
    // An empty name first, then "No" to replacing, then "Yes".
    answers.Message(wxID_OK).Message(wxID_NO).Message(wxID_YES);
    ExportWizard wizard(tab, tree);
    wxString result;
    wizard.CallAfter([&] {
        EXPECT_FALSE(wizard.FindWindow(wxID_BACKWARD)->IsEnabled());
        PressWizardButton(&wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.pPathPage->GetName(), "KestrilogExport-%ExTime(###c)%.txt");
        wizard.pPathPage->pNameText->SetValue("   ");
        PressWizardButton(&wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), wizard.pPathPage);
        wizard.pPathPage->pNameText->SetValue("fixed.txt");
        PressWizardButton(&wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), wizard.pPathPage);
        EXPECT_EQ(ReadFile(target), "keep me");
        PressWizardButton(&wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), wizard.pFinishPage);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return wizard.pFinishPage->pResultText->GetLabel().Contains("clips from"); }));
        result = wizard.pFinishPage->pResultText->GetLabel();
        EXPECT_EQ(wizard.pFinishPage->pTitleText->GetLabel(), "Export is complited successfully");
        EXPECT_TRUE(wizard.pFinishPage->pOpenFileButton->IsShown());
        for (int id : {WPFinish2::ID_OPEN_FILE, WPFinish2::ID_OPEN_FOLDER}) {
            wxCommandEvent open(wxEVT_BUTTON, id);
            wizard.pFinishPage->GetEventHandler()->ProcessEvent(open);
        }
        PressWizardButton(&wizard, wxID_CANCEL);
    });
    EXPECT_FALSE(wizard.Run());
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
    ASSERT_EQ(answers.Shown().size(), 3u);
    EXPECT_EQ(answers.Shown()[0], "Folder and file name should be specified!");
    EXPECT_TRUE(answers.Shown()[1].Contains("already exists")) << answers.Shown()[1];

    // The header, then the three texts (pictures never go into one file).
    const std::string written = ReadFile(target);
    const std::string rule = "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";
    EXPECT_EQ(rule.size(), 55u);
    EXPECT_EQ(written.rfind("\tSaved from Kestrilog ", 0), 0u) << written;
    EXPECT_NE(written.find("\n\n" + rule + "\n\nfirst\n\nsecond\n\nthird\n\n"), std::string::npos)
        << written;
    EXPECT_TRUE(result.StartsWith("3 clips from 4 were successfully exported to:\n\n" +
                                  wxString::FromUTF8(target)))
        << result;
    // The buttons hand the file and its folder to the desktop's opener.
    EXPECT_TRUE(desktop.WaitForPage(target));
    EXPECT_TRUE(desktop.WaitForPage(sandbox.Path().string()));
}

// Folder and file names as a user may type or choose them: quotes, "&",
// blanks, non-ASCII letters, a leading "-", "%" that is no macro, a line
// break in the folder's name. The files arrive under those names (the
// characters that files shared with other systems must not hold become "."),
// the result says where, and the buttons open exactly that.
TEST_F(ClipToolsTest, ExportToOddFolderAndFileNamesWritesThemAsTyped)
{
    Store(TextClip("first"));
    Store(TextClip("second & third"));
    StorePicture(wxImage(4, 3), "picture");
    CHTreeCtrl* tree = NewTree();
    tree->newestAtTop = false;
    ASSERT_TRUE(FillAndSelectAll(tree));

    BrowserRecorder desktop(sandbox.Path());
    NoFileHandlers noHandlers(sandbox.File("no-handlers"));
    const std::string odd = "it's \"odd\" & -dir %s 100% \xC3\xA9 \xE2\x9C\x93";
    const struct
    {
        const char* what;
        std::string folder;
        bool setOfFiles;
        const char* name;
        std::string written;
        bool open; // the desktop's record takes a line an address
    } cases[] = {
        {"one file", odd, false, "-report \"q\" 50% %d %s \xC3\xA9.txt",
         "-report .q. 50% %d %s \xC3\xA9.txt", true},
        {"a file per clip", odd + " (2)", true, "-clips 'x' & %n 100%", "-clips 'x' & %n 100%",
         true},
        {"one file, a line break in the folder", "line\nbreak", false, "50%%ExTime(.txt",
         "50%%ExTime(.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = sandbox.Path() / c.folder;
        fs::create_directories(folder);
        config.Config().Write("/Options/Export/Folder", wxString::FromUTF8(folder.string()));
        const fs::path target = folder / c.written;

        const ExportOutcome outcome = RunExportWizard(
            tab, tree, c.setOfFiles, wxString::FromUTF8(c.name), [&](ExportWizard& wizard) {
                if (!c.open)
                    return;
                // As the user can: a hidden button is no button.
                for (wxButton* button :
                     {wizard.pFinishPage->pOpenFileButton, wizard.pFinishPage->pOpenFolderButton})
                    if (button->IsShown())
                        testsupport::PressButton(wizard.pFinishPage, button->GetId());
            });
        EXPECT_EQ(outcome.title, "Export is complited successfully");
        EXPECT_TRUE(Says(outcome.result, wxString::FromUTF8(target.string()))) << outcome.result;
        EXPECT_TRUE(outcome.openFolderShown);
        EXPECT_EQ(outcome.openFileShown, !c.setOfFiles);
        if (c.setOfFiles) {
            EXPECT_TRUE(outcome.result.StartsWith("3 clips from 3")) << outcome.result;
            EXPECT_EQ(Entries(target).size(), 3u);
        } else {
            EXPECT_TRUE(outcome.result.StartsWith("2 clips from 3")) << outcome.result;
            EXPECT_NE(ReadFile(target).find("first\n\nsecond & third\n\n"), std::string::npos);
        }
        EXPECT_EQ(Entries(folder).size(), 1u);
        if (c.open) {
            EXPECT_TRUE(desktop.WaitForPage(target.string()));
            if (!c.setOfFiles) {
                EXPECT_TRUE(desktop.WaitForPage(folder.string()));
            }
        }
    }
}

// A folder that cannot be written, or a disk that fills up in the middle:
// the export says it is not complete and names each file (or the folder)
// with the reason, counts only what was written, offers to open only what is
// there, and leaves no part of a file it could not finish; a file it was to
// replace stays as it was.
TEST_F(ClipToolsTest, AnExportThatCannotBeWrittenNamesTheFileAndLeavesNoPartOfIt)
{
    Store(TextClip("small"));
    Store(TextClip(wxString(wxUniChar('L'), 200000)));
    wxImage noise(300, 300);
    std::mt19937 random(7);
    for (int i = 0; i < 300 * 300 * 3; ++i)
        noise.GetData()[i] = static_cast<unsigned char>(random());
    StorePicture(noise, "noise");
    CHTreeCtrl* tree = NewTree();
    tree->newestAtTop = false;
    ASSERT_TRUE(FillAndSelectAll(tree));
    // Room for the small clip's file only.
    constexpr unsigned long long room = 64 * 1024;

    using Trouble = testsupport::WriteTrouble;
    int round = 0;
    for (const Trouble& trouble : testsupport::kWriteTroubles)
        for (const bool setOfFiles : {false, true}) {
            const bool fullDisk = trouble.kind == Trouble::Kind::FullDisk;
            const bool replacing = fullDisk && !setOfFiles;
            SCOPED_TRACE(std::string(trouble.what) + ", " +
                         (setOfFiles  ? "a file per clip"
                          : replacing ? "one file replacing another"
                                      : "one file"));
            const fs::path folder = sandbox.Path() / ("case " + std::to_string(++round));
            fs::create_directory(folder);
            config.Config().Write("/Options/Export/Folder", wxString::FromUTF8(folder.string()));
            const fs::path target = folder / (setOfFiles ? "clips" : "export.txt");
            DialogAnswers answers;
            if (replacing) {
                WriteFile(target, "keep me");
                answers.Message(wxID_YES);
            }
            const std::set<std::string> before = Entries(folder);

            ExportOutcome outcome;
            trouble.During(folder, room, [&] {
                outcome = RunExportWizard(tab, tree, setOfFiles,
                                          wxString::FromUTF8(target.filename().string()));
            });
            EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
            EXPECT_EQ(outcome.title, "Export is not complete");
            const wxString reason = wxString::FromUTF8(std::strerror(trouble.reason));
            EXPECT_FALSE(outcome.openFileShown);

            if (fullDisk && setOfFiles) {
                // The small clip was written whole; the other two left nothing.
                EXPECT_TRUE(outcome.result.StartsWith("1 clips from 3")) << outcome.result;
                EXPECT_TRUE(Says(outcome.result, "2 files could not be written:"))
                    << outcome.result;
                const std::set<std::string> written = Entries(target);
                ASSERT_EQ(written.size(), 1u);
                EXPECT_EQ(ReadFile(target / *written.begin()), "small\n\n");
                for (const char* other : {".png", ".txt"}) {
                    SCOPED_TRACE(other);
                    EXPECT_TRUE(Says(outcome.result, other + wxString(": ") + reason))
                        << outcome.result;
                }
                EXPECT_TRUE(outcome.openFolderShown);
                continue;
            }
            EXPECT_TRUE(outcome.result.StartsWith("0 clips from 3")) << outcome.result;
            EXPECT_TRUE(Says(outcome.result, wxString::FromUTF8(target.string()) + ": " + reason))
                << outcome.result;
            EXPECT_EQ(Entries(folder), before);
            EXPECT_EQ(outcome.openFolderShown, !setOfFiles);
            if (replacing) {
                EXPECT_EQ(ReadFile(target), "keep me");
            }
        }
}
