// The tabs' controls as the toolkit lays them out at the main window's first
// show, on a private display: a tab is laid out at its own size until the
// notebook gives it its place, and the toolkit's first layout of the window
// draws its controls at that size. A tree whose rows already need a scroll
// bar then, or the password panel of a locked tab, must have its room there
// too: a scroll bar squeezed below its length, or a box below its height,
// is what the toolkit reports on stderr ("size >= 0" in GtkScrollbar,
// "attempt to allocate widget with width 99 and height -1").
#include "Core/MyDataProvider.h"
#include "GUI/PasswordFrame.h"
#include "HistoryFixture.h"
#include "MainFrameFixture.h"
#include "Platform/WindowSizes.h"
#include "SnippetsSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/app.h>

#include <string>
#include <vector>

namespace {

// The sizes the toolkit gave to the widgets of some windows while it lives.
class AllocationWatch
{
public:
    explicit AllocationWatch(const std::vector<wxWindow*>& windows)
    {
        for (wxWindow* window : windows) {
            entries.push_back({window, window->GetHandle(), {}});
        }
        for (Entry& entry : entries)
            entry.handler = g_signal_connect(entry.widget, "size-allocate",
                                             G_CALLBACK(&AllocationWatch::Allocated), &entry);
    }
    ~AllocationWatch()
    {
        for (Entry& entry : entries)
            g_signal_handler_disconnect(entry.widget, entry.handler);
    }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // Whether every window was given a size at least once.
    bool AllAllocated() const
    {
        for (const Entry& entry : entries)
            if (entry.sizes.empty())
                return false;
        return true;
    }

    // Each size given below the smallest the widget needs, as "name: given <
    // needed".
    std::vector<std::string> Squeezed() const
    {
        std::vector<std::string> squeezed;
        for (const Entry& entry : entries) {
            const wxSize needed = Needed(entry.widget, *entry.window);
            for (const wxSize& given : entry.sizes)
                if (given.x < needed.x || given.y < needed.y)
                    squeezed.push_back(
                        (entry.window->GetName() +
                         wxString::Format(": %dx%d < %dx%d", given.x, given.y, needed.x, needed.y))
                            .utf8_string());
        }
        return squeezed;
    }

private:
    struct Entry
    {
        wxWindow* window;
        GtkWidget* widget;
        std::vector<wxSize> sizes;
        gulong handler = 0;
    };

    static void Allocated(GtkWidget*, GdkRectangle* allocation, gpointer data)
    {
        static_cast<Entry*>(data)->sizes.emplace_back(allocation->width, allocation->height);
    }

    // What the toolkit itself asks for the widget, not counting the size the
    // program asked for it; for a scrolled window, its scroll bars' room.
    static wxSize Needed(GtkWidget* widget, const wxWindow& window)
    {
        if (GTK_IS_SCROLLED_WINDOW(widget))
            return platform::ScrollingMinimumSize(window);
        return platform::ToolkitMinimumSize(window);
    }

    std::vector<Entry> entries;
};

class TabLayoutTest : public MainFrameFixture
{};

// Which tab, and whether its file is locked or holds more rows than a first
// layout's tree shows.
struct StartCase
{
    const char* name;
    bool snippets;
    bool locked;
};

const StartCase startCases[] = {
    {"a history of many clips", false, false},
    {"a locked history", false, true},
    {"snippets of many items", true, false},
    {"locked snippets", true, true},
};

} // namespace

TEST_F(TabLayoutTest, TheFirstLayoutGivesTheTreeItsScrollBarsAndThePasswordPanelItsBox)
{
    for (const StartCase& c : startCases) {
        SCOPED_TRACE(c.name);
        testsupport::Sandbox files;
        const std::string history = files.File("kestri.db");
        const std::string snippets = files.File("snippets.sdb");
        {
            MyDataProvider provider;
            ASSERT_TRUE(provider.Open(wxString::FromUTF8(history),
                                      c.locked && !c.snippets ? "secret" : ""));
            for (int i = 0; i < 60; ++i) {
                historytest::FixtureClip clip;
                clip.title = wxString::Format("clip %d", i);
                historytest::Insert(provider, clip);
            }
        }
        std::vector<std::string> statements{snippetstest::createCommon};
        for (int i = 1; i <= 60; ++i)
            statements.push_back("INSERT INTO common (pid, pos, name, data) VALUES (0, " +
                                 std::to_string(i) + ", 'item " + std::to_string(i) +
                                 "', 'text');");
        snippetstest::MakeFile(snippets, c.locked && c.snippets ? "secret" : "", statements);
        Config().Write("/Options/DBPath", wxString::FromUTF8(history));
        Config().Write("/Options/SnippetsPath", wxString::FromUTF8(snippets));

        Start();
        MyTabFrameBase* tab = c.snippets ? static_cast<MyTabFrameBase*>(SnippetsTab())
                                         : static_cast<MyTabFrameBase*>(HistoryTab());
        ASSERT_NE(tab, nullptr);
        ASSERT_EQ(tab->IsDatabaseOpen(), !c.locked);
        std::vector<wxWindow*> watched;
        if (c.locked) {
            // The panel's box and what it holds.
            wxWindow* panel = nullptr;
            for (wxWindow* child : tab->GetChildren())
                if (dynamic_cast<PasswordFrame*>(child))
                    panel = child;
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(panel->IsShown());
            // The panel's box, around the password field.
            for (wxWindow* box : panel->GetChildren())
                watched.push_back(box);
        } else {
            watched.push_back(tab->GetTree());
        }
        // On a busy machine the tree may have counted its rows, and shown
        // its scroll bar, before the window is first laid out.
        wxTheApp->ProcessIdle();
        {
            AllocationWatch watch(watched);
            // Until the notebook has given the tab its place and the tab has
            // laid its controls out in it.
            EXPECT_TRUE(testsupport::WaitFor(
                [&watch, tab] { return watch.AllAllocated() && tab->GetSize().y > 300; }));
            EXPECT_EQ(watch.Squeezed(), std::vector<std::string>());
        }
        Close();
    }
}
