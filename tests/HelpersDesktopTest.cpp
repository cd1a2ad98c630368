// Shared helpers that work on windows, fonts and the display's keyboard.
#include "TestSupport.h"
#include "Utility/ConfigStore.h"
#include "Utility/Helpers.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <memory>

namespace {

struct FrameDeleter
{
    void operator()(wxFrame* frame) const { frame->Destroy(); }
};

TEST(FindTreeItemByText, PreOrderBelowTheStartItem)
{
    std::unique_ptr<wxFrame, FrameDeleter> frame(new wxFrame(nullptr, wxID_ANY, "Tree"));
    auto* tree = new wxTreeCtrl(frame.get(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTR_HIDE_ROOT | wxTR_DEFAULT_STYLE);
    const wxTreeItemId root = tree->AddRoot("Target");
    const wxTreeItemId a = tree->AppendItem(root, "A");
    const wxTreeItemId a1 = tree->AppendItem(a, "A1");
    const wxTreeItemId deep = tree->AppendItem(a1, "Target");
    const wxTreeItemId b = tree->AppendItem(root, "Target");
    tree->AppendItem(b, "B1");
    tree->AppendItem(root, "target");

    EXPECT_EQ(FindTreeItemByText(tree, "Target"), deep)
        << "a grandchild comes before a later child";
    EXPECT_EQ(FindTreeItemByText(tree, "A1"), a1);
    EXPECT_EQ(FindTreeItemByText(tree, "B1", b), tree->GetLastChild(b));
    EXPECT_FALSE(FindTreeItemByText(tree, "Target", deep).IsOk()) << "the start is not compared";
    EXPECT_FALSE(FindTreeItemByText(tree, "B1", a).IsOk());
    EXPECT_FALSE(FindTreeItemByText(tree, "TARGET").IsOk()) << "case-sensitive";
    EXPECT_FALSE(FindTreeItemByText(tree, "Targe").IsOk()) << "whole text";

    tree->DeleteAllItems();
    EXPECT_FALSE(FindTreeItemByText(tree, "A").IsOk()) << "empty tree";
}

class KeySink : public wxEvtHandler
{
public:
    void OnKey(wxKeyEvent& event)
    {
        seen.push_back(static_cast<wxWindow*>(event.GetEventObject()));
    }
    std::vector<wxWindow*> seen;
};

TEST(ConnectToAllChildren, EveryDescendantAndTheWindowReachTheSink)
{
    std::unique_ptr<wxFrame, FrameDeleter> frame(new wxFrame(nullptr, wxID_ANY, "Connect"));
    auto* panel = new wxPanel(frame.get());
    auto* inner = new wxPanel(panel);
    auto* text = new wxTextCtrl(inner, wxID_ANY);
    auto* other = new wxTextCtrl(panel, wxID_ANY);

    KeySink sink;
    ConnectToAllChildren(panel, wxID_ANY, wxEVT_KEY_DOWN, wxKeyEventHandler(KeySink::OnKey), &sink);
    for (wxWindow* window : {static_cast<wxWindow*>(text), static_cast<wxWindow*>(other),
                             static_cast<wxWindow*>(inner), static_cast<wxWindow*>(panel)}) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.SetEventObject(window);
        key.SetId(window->GetId());
        window->GetEventHandler()->ProcessEvent(key);
    }
    EXPECT_EQ(sink.seen, (std::vector<wxWindow*>{text, other, inner, panel}));

    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.SetEventObject(frame.get());
    frame->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(sink.seen.size(), 4u) << "the parent above is not connected";
}

TEST(AppendMenuItemWithBitmaps, PictureOnNormalItemsOnly)
{
    wxBitmap picture(16, 16);
    wxMenu menu;
    wxMenuItem* plain = AppendMenuItemWithBitmaps(&menu, 100, "Plain", "", wxNullBitmap);
    wxMenuItem* withPicture = AppendMenuItemWithBitmaps(&menu, 101, "Picture", "help", picture);
    wxMenuItem* secondOnly =
        AppendMenuItemWithBitmaps(&menu, 102, "Second", "", wxNullBitmap, picture);
    wxMenuItem* check =
        AppendMenuItemWithBitmaps(&menu, 103, "Check", "", picture, picture, wxITEM_CHECK);
    auto* sub = new wxMenu;
    wxMenuItem* subItem =
        AppendMenuItemWithBitmaps(&menu, 104, "Sub", "", picture, wxNullBitmap, wxITEM_NORMAL, sub);

    EXPECT_EQ(menu.GetMenuItemCount(), 5u);
    EXPECT_EQ(menu.FindItem(101), withPicture);
    EXPECT_EQ(withPicture->GetHelp(), "help");
    EXPECT_FALSE(plain->GetBitmap().IsOk());
    EXPECT_TRUE(withPicture->GetBitmap().IsOk());
    EXPECT_TRUE(secondOnly->GetBitmap().IsOk());
    EXPECT_TRUE(check->IsCheckable());
    EXPECT_EQ(subItem->GetSubMenu(), sub);
}

TEST(GetFontFromConfig, StoredDescriptionOrTheDefaultFont)
{
    testsupport::Sandbox sandbox;
    InstallConfigStore(OpenConfigStore(wxString::FromUTF8(sandbox.File("kestrilog.cfg")),
                                       "Kestrilog", "QuellmarDorvent"));
    wxFont stored(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD);
    wxConfigBase::Get()->Write("/Options/TreeFont", stored.GetNativeFontInfoDesc());

    const wxFont font = GetFontFromConfig("/Options/TreeFont");
    EXPECT_EQ(font.GetPointSize(), 14);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);

    const wxFont missing = GetFontFromConfig("/Options/NoSuchFont");
    ASSERT_TRUE(missing.IsOk());
    EXPECT_EQ(missing.GetPointSize(), 10);
    EXPECT_EQ(missing.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(missing.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_FALSE(missing.GetUnderlined());

    CloseConfigStore(false);
    EXPECT_EQ(GetFontFromConfig("/Options/TreeFont").GetPointSize(), 10) << "no store: default";
}

TEST(HasCyrillicKeyboardLayout, FollowsTheDisplaysLayouts)
{
    struct Case
    {
        const char* layouts;
        bool cyrillic;
    };
    const Case cases[] = {
        {"us,ua", true}, {"us,de", false}, {"ru", true},        {"us", false},
        {"de,by", true}, {"fr,uz", true},  {"us,gb,fr", false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(testsupport::RunCommand(std::string("setxkbmap -layout ") + c.layouts), 0)
            << c.layouts;
        EXPECT_EQ(HasCyrillicKeyboardLayout(), c.cyrillic) << c.layouts;
    }
    testsupport::RunCommand("setxkbmap -layout us");
}

} // namespace
