// Global hot keys against a real X server: a registered combination reaches
// its window in every Caps Lock / Num Lock state, a combination that another
// client holds fails without leaving anything grabbed and without losing the
// old one, our own ids never share a combination, and the hot-key field
// captures a combination that is registered while it has the focus.
#include "Platform/HotKeys.h"
#include "HotKeyTestHelpers.h"
#include "LogRecorder.h"
#include "TestSupport.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <map>
#include <memory>

using hotkeytest::GrabHolder;
using hotkeytest::IsFree;
using hotkeytest::PressKeys;
using testsupport::LogRecorder;

namespace {

const wxString mainHotKeyMessage =
    "Error while registering Main Hot Key combination.\nPlease, select another combination in "
    "the Options.";

// A window that counts the presses of its hot keys by id.
class HotKeyWindow
{
public:
    explicit HotKeyWindow(const wxString& title = "Hot key window")
    {
        frame = new wxFrame(nullptr, wxID_ANY, title);
        frame->Bind(platform::EVT_HOTKEY_PRESSED, [this](wxKeyEvent& event) {
            ++presses[event.GetId()];
            lastKeyCode = event.GetKeyCode();
        });
    }
    ~HotKeyWindow()
    {
        platform::UnregisterAllHotKeys(frame);
        wxFrame* const gone = frame;
        gone->Destroy();
        testsupport::WaitFor([gone] { return !wxTopLevelWindows.Find(gone); });
    }

    wxFrame* Frame() const { return frame; }
    int Presses(int id) { return presses[id]; }
    int LastKeyCode() const { return lastKeyCode; }

    // Presses the keys and waits until hot key `id` has been delivered once
    // more; false when it was not (within the deadline).
    bool PressReaches(const std::string& keys, int id)
    {
        const int before = presses[id];
        if (!PressKeys(keys))
            return false;
        return testsupport::WaitFor([&] { return presses[id] == before + 1; }) &&
               presses[id] == before + 1;
    }

    // Presses the keys and checks that no hot key arrives: a hot key that
    // follows at once must be the first one delivered.
    bool PressDoesNothing(const std::string& keys, const std::string& witnessKeys, int witnessId)
    {
        std::map<int, int> before = presses;
        if (!PressKeys(keys) || !PressReaches(witnessKeys, witnessId))
            return false;
        ++before[witnessId];
        for (auto& [id, count] : presses) {
            if (before[id] != count)
                return false;
        }
        return true;
    }

private:
    wxFrame* frame = nullptr;
    std::map<int, int> presses;
    int lastKeyCode = 0;
};

bool Register(wxWindow* window, int id, wxUint16 modifiers, wxUint16 key)
{
    return CMyHotKeyControlWrapper::MyRegisterHotKey(window, id, modifiers, key, mainHotKeyMessage);
}

TEST(HotKeys, CtrlDReachesHotKeyOneInEveryLockState)
{
    HotKeyWindow window;
    ASSERT_TRUE(Register(window.Frame(), 1, 0x02, 'D'));

    // A grab matches the whole modifier state: Caps Lock or Num Lock being on
    // must not hide the hot key.
    for (const char* locks : {"", "Caps_Lock", "Num_Lock", "Caps_Lock Num_Lock"}) {
        SCOPED_TRACE(locks);
        if (*locks) {
            ASSERT_TRUE(PressKeys(locks)); // switch on
        }
        EXPECT_TRUE(window.PressReaches("ctrl+d", 1));
        EXPECT_EQ(window.LastKeyCode(), 'D');
        if (*locks) {
            ASSERT_TRUE(PressKeys(locks)); // and off again
        }
    }
    // Without Ctrl it is an ordinary key.
    EXPECT_TRUE(window.PressDoesNothing("d", "ctrl+d", 1));
}

TEST(HotKeys, ModifierBytesGrabTheirCombination)
{
    struct Case
    {
        wxUint16 key;
        wxUint16 modifiers;
        const char* keys;
    };
    // The extended-key bit is no modifier, alone or with the Windows key.
    const Case cases[] = {
        {0x26, 0x0B, "ctrl+shift+Up"},         {0x2D, 0x08, "Insert"}, {0x2D, 0x48, "super+Insert"},
        {'A', 0x47, "ctrl+shift+alt+super+a"}, {0x74, 0x04, "alt+F5"}, {0x67, 0x02, "ctrl+KP_7"},
    };
    HotKeyWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(Register(window.Frame(), 3, c.modifiers, c.key));
        EXPECT_TRUE(window.PressReaches(c.keys, 3));
        EXPECT_EQ(window.LastKeyCode(), c.key);
        EXPECT_TRUE(platform::UnregisterHotKey(window.Frame(), 3));
    }
}

TEST(HotKeys, KeyCodeZeroRegistersNothingAndSucceeds)
{
    HotKeyWindow window;
    LogRecorder log;
    EXPECT_TRUE(Register(window.Frame(), 1, 0x02, 0));
    EXPECT_FALSE(platform::UnregisterHotKey(window.Frame(), 1)) << "nothing was registered";
    EXPECT_TRUE(log.Errors().empty());
}

TEST(HotKeys, BusyCombinationFailsWithItsMessageAndTheOldOneStays)
{
    HotKeyWindow window;
    ASSERT_TRUE(Register(window.Frame(), 1, 0x02, 'D'));

    // The other client holds only the Caps Lock variant, so the first of our
    // grabs succeeds before the refusal.
    GrabHolder other("ctrl+shift+k+lock");
    ASSERT_TRUE(other.Grabbed());

    {
        // As the options dialog changes a hot key: release the old one, try
        // the new one, and take the old one back when that fails.
        LogRecorder log;
        ASSERT_TRUE(platform::UnregisterHotKey(window.Frame(), 1));
        EXPECT_FALSE(Register(window.Frame(), 1, 0x03, 'K'));
        EXPECT_EQ(log.Errors(), std::vector<wxString>{mainHotKeyMessage});
        EXPECT_TRUE(Register(window.Frame(), 1, 0x02, 'D'));
        EXPECT_EQ(log.Errors().size(), 1u);
    }
    // Nothing of the refused combination stays grabbed by us.
    for (const char* spec : {"ctrl+shift+k", "ctrl+shift+k+numlock", "ctrl+shift+k+lock+numlock"})
        EXPECT_TRUE(IsFree(spec)) << spec;
    EXPECT_TRUE(window.PressReaches("ctrl+d", 1));

    // A new combination for a registered id takes effect only when it is in
    // place: a refusal keeps the old one working.
    EXPECT_FALSE(platform::RegisterHotKey(
        window.Frame(), 1, platform::HOTKEY_MOD_CONTROL | platform::HOTKEY_MOD_SHIFT, 'K'));
    EXPECT_TRUE(IsFree("ctrl+shift+k"));
    EXPECT_TRUE(window.PressReaches("ctrl+d", 1));
}

TEST(HotKeys, OurIdsNeverShareACombination)
{
    HotKeyWindow window;
    ASSERT_TRUE(Register(window.Frame(), 1, 0x02, 'D'));
    LogRecorder log;
    EXPECT_FALSE(Register(window.Frame(), 2, 0x02, 'D'));
    EXPECT_EQ(log.Errors().size(), 1u);
    // The extended-key bit makes no other combination.
    EXPECT_FALSE(Register(window.Frame(), 2, 0x0A, 'D'));
    EXPECT_TRUE(window.PressReaches("ctrl+d", 1));
    EXPECT_EQ(window.Presses(2), 0);
    // Registering the same combination again under its own id is no conflict.
    EXPECT_TRUE(Register(window.Frame(), 1, 0x02, 'D'));
    EXPECT_TRUE(window.PressReaches("ctrl+d", 1));
}

TEST(HotKeys, UnregisteringReleasesTheGrabsAndDropsWaitingPresses)
{
    HotKeyWindow window;
    ASSERT_TRUE(Register(window.Frame(), 1, 0x02, 'D'));
    EXPECT_FALSE(IsFree("ctrl+d"));
    EXPECT_FALSE(IsFree("ctrl+d+lock+numlock"));

    // A press that has been read but not yet delivered when its registration
    // goes never arrives. Presses are delivered in order, so once a later
    // press of another window's hot key has come, the first had its turn.
    HotKeyWindow witness("Witness window");
    ASSERT_TRUE(Register(witness.Frame(), 9, 0x02, 'E'));
    ASSERT_TRUE(PressKeys("ctrl+d"));
    hotkeytest::ReadPendingXEvents();
    platform::UnregisterAllHotKeys(window.Frame());
    EXPECT_TRUE(witness.PressReaches("ctrl+e", 9));
    EXPECT_EQ(window.Presses(1), 0);

    for (const char* spec : {"ctrl+d", "ctrl+d+lock", "ctrl+d+numlock", "ctrl+d+lock+numlock"})
        EXPECT_TRUE(IsFree(spec)) << spec;
}

// A window with the hot-key field and a button to move the focus to.
class FieldWindow : public HotKeyWindow
{
public:
    FieldWindow() : HotKeyWindow("Hot key field window")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        field = new CMyHotKeyControlWrapper(Frame(), wxID_ANY);
        button = new wxButton(Frame(), wxID_ANY, "Other");
        sizer->Add(field, 0, wxEXPAND | wxALL, 5);
        sizer->Add(button, 0, wxALL, 5);
        Frame()->SetSizerAndFit(sizer);
        Frame()->Show();
    }

    bool Activate()
    {
        return testsupport::WaitFor([] {
                   return testsupport::RunCommand("xdotool search --name '^Hot key field window$' "
                                                  "windowactivate --sync >/dev/null 2>&1") == 0;
               }) &&
               testsupport::WaitFor([this] { return Frame()->IsActive(); });
    }

    CMyHotKeyControlWrapper* field = nullptr;
    wxButton* button = nullptr;
};

TEST(HotKeyField, CapturesARegisteredCombinationWhileItHasTheFocus)
{
    FieldWindow window;
    ASSERT_TRUE(Register(window.Frame(), 1, 0x02, 'D'));
    ASSERT_TRUE(window.Activate());
    window.button->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([&] { return !IsFree("ctrl+d"); }));

    window.field->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([&] { return IsFree("ctrl+d"); }))
        << "our grabs are suspended while the field has the focus";

    ASSERT_TRUE(PressKeys("ctrl+d"));
    wxUint16 key = 0;
    wxUint16 modifiers = 0;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        window.field->GetHotKey(key, modifiers);
        return key == 'D';
    }));
    EXPECT_EQ(modifiers, 0x02);
    EXPECT_EQ(window.field->GetValue(), "Ctrl + D");
    EXPECT_EQ(window.Presses(1), 0) << "the field gets the keys, not the hot key";

    // The arrow keys are extended keys.
    ASSERT_TRUE(PressKeys("ctrl+shift+Up"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        window.field->GetHotKey(key, modifiers);
        return key == 0x26;
    }));
    EXPECT_EQ(modifiers, 0x0B);
    EXPECT_EQ(window.field->GetValue(), "Ctrl + Shift + Up");

    // Backspace clears the field.
    ASSERT_TRUE(PressKeys("BackSpace"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        window.field->GetHotKey(key, modifiers);
        return key == 0;
    }));

    window.button->SetFocus();
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsFree("ctrl+d"); }))
        << "the grabs come back with the focus elsewhere";
    EXPECT_TRUE(window.PressReaches("ctrl+d", 1));
}

TEST(HotKeyField, TheGrabsComeBackWhileAnotherProgramIsInFront)
{
    FieldWindow window;
    ASSERT_TRUE(Register(window.Frame(), 1, 0x02, 'D'));
    ASSERT_TRUE(window.Activate());
    window.field->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([&] { return IsFree("ctrl+d"); }));

    // The field keeps the focus inside its window, but the user works in
    // another program, where the hot keys must work.
    cliptest::ClipOwner program({"--title", "Another program", "UTF8_STRING=x"});
    ASSERT_TRUE(program.Ready());
    ASSERT_TRUE(testsupport::WaitFor([] {
        return testsupport::RunCommand("xdotool search --name '^Another program$' "
                                       "windowactivate --sync >/dev/null 2>&1") == 0;
    }));
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsFree("ctrl+d"); }));
    EXPECT_TRUE(window.PressReaches("ctrl+d", 1));

    ASSERT_TRUE(window.Activate());
    EXPECT_TRUE(testsupport::WaitFor([&] { return IsFree("ctrl+d"); }));
}

TEST(HotKeyField, ShowsACombinationWithoutTheWindowsBit)
{
    FieldWindow window;
    window.field->SetHotKey('D', 0x42);
    wxUint16 key = 0;
    wxUint16 modifiers = 0;
    window.field->GetHotKey(key, modifiers);
    EXPECT_EQ(key, 'D');
    EXPECT_EQ(modifiers, 0x02);
    EXPECT_EQ(window.field->GetValue(), "Ctrl + D");

    window.field->SetHotKey(0, 0);
    EXPECT_EQ(window.field->GetValue(), "None");

    // Its best size is that of a text field 180 pixels wide.
    EXPECT_GE(window.field->GetBestSize().x, 180);
    std::unique_ptr<wxObject> created(wxCreateDynamicObject("CMyHotKeyControlWrapper"));
    EXPECT_NE(dynamic_cast<CMyHotKeyControlWrapper*>(created.get()), nullptr);
}

} // namespace
