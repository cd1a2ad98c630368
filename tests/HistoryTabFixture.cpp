#include "HistoryTabFixture.h"

#include "Base/ClipboardFormats.h"
#include "Base/Dib.h"
#include "Core/MCContentDataBase.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlResultSet.h"
#include "GUI/CHTreeCtrl.h"
#include "Platform/Windows.h"
#include "Utility/AppFolders.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdlib>

namespace historytest {

WhenWindowShows::WhenWindowShows(const wxString& title, std::function<void()> action)
    : title(title), action(std::move(action)),
      deadline(std::chrono::steady_clock::now() + std::chrono::seconds(30))
{
    timer.Bind(wxEVT_TIMER, &WhenWindowShows::OnTimer, this);
    timer.Start(50);
}

WhenWindowShows::~WhenWindowShows()
{
    timer.Stop();
}

void WhenWindowShows::OnTimer(wxTimerEvent&)
{
    if (done || (probe && !probe->Done()))
        return;
    // Asked of the X server by another client, off the event loop: the
    // dialog runs a loop of its own meanwhile, which goes on.
    bool shown = false;
    if (probe) {
        wxString active = wxString::FromUTF8(probe->Output());
        active.Trim();
        shown = probe->Status() == 0 && active == title;
    }
    const bool late = std::chrono::steady_clock::now() > deadline;
    if (!late && !shown) {
        probe.reset();
        probe = std::make_unique<testsupport::BackgroundCommand>(
            "xdotool getactivewindow getwindowname 2>/dev/null");
        return;
    }
    // Past the deadline the action runs all the same, so that a dialog that
    // was missed does not hold the test for ever; the test then fails.
    timedOut = late;
    done = !late;
    timer.Stop();
    action();
}

ModalAnswer::ModalAnswer(int answer)
    : ModalAnswer([answer](wxDialog& dialog) {
          dialog.EndModal(answer);
          return true;
      })
{}

ModalAnswer::ModalAnswer(std::function<bool(wxDialog&)> action) : action(std::move(action))
{
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // Stopped while the action runs: it may run a dialog of its own.
        timer.Stop();
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog && dialog->IsModal() && this->action(*dialog)) {
                done = true;
                return;
            }
        }
        timer.Start(20);
    });
    timer.Start(20);
}

void RunInBackground(const std::string& command)
{
    testsupport::StartDetached("(" + command + ") >/dev/null 2>&1");
}

void HistoryTabFixture::SetUp()
{
    MainFrameFixture::SetUp();
    wxLogNull noBackupYet;
    UseResources(KESTRILOG_RESOURCE_BIN);
    // What the display's clipboard holds (left by an earlier test) is not
    // captured at opening; the tests that capture turn monitoring on.
    Config().Write("/Options/MonitorClipBoard", false);
    // The window stays after a copy, for the keys that follow; the copy test
    // hides it on purpose.
    Config().Write("/Options/HideWindowAfter", false);
}

std::vector<int> HistoryTabFixture::PrepareDatabase(const std::vector<FixtureClip>& clips,
                                                    const wxString& labels)
{
    MyDataProvider provider;
    EXPECT_TRUE(provider.Open(wxString::FromUTF8(DatabaseFile()), wxString()));
    if (!labels.empty())
        provider.WriteOptionsString("tags", labels);
    std::vector<int> ids;
    for (const FixtureClip& clip : clips)
        ids.push_back(Insert(provider, clip));
    return ids;
}

int HistoryTabFixture::AddPicture(const char* title)
{
    wxImage image(5, 4);
    image.SetRGB(wxRect(0, 0, 5, 4), 10, 200, 30);
    const wxMemoryBuffer dib = platform::EncodeDib(image);
    MCContentDataBase picture;
    auto format = std::make_shared<MCFormatData>();
    format->data.AppendData(dib.GetData(), dib.GetDataLen());
    format->SetFormat(CF_DIB);
    picture.AddFormat(format);
    const wxMemoryBuffer blob = MakeClipBlob(picture);

    MyDataProvider provider;
    EXPECT_TRUE(provider.Open(wxString::FromUTF8(DatabaseFile()), wxString()));
    SqlDatabase& db = *provider.GetDatabase();
    SqlStatement insert = db.PrepareStatement(
        "INSERT INTO log (title, type, description, data, datasize, appname) VALUES (?, 5, ?, ?, "
        "?, 'gimp');");
    insert.Bind(1, wxString::FromUTF8(title));
    insert.Bind(2, wxString::FromUTF8(title));
    insert.Bind(3, blob);
    insert.Bind(4, static_cast<int>(blob.GetDataLen()));
    insert.ExecuteUpdate();
    return static_cast<int>(db.GetLastRowId());
}

FixtureClip HistoryTabFixture::Clip(const char* title, int starred, const char* tags)
{
    FixtureClip clip;
    clip.title = wxString::FromUTF8(title);
    clip.starred = starred;
    clip.tags = tags;
    return clip;
}

CHFrame* HistoryTabFixture::Start()
{
    MainFrameFixture::Start();
    tab = HistoryTab();
    EXPECT_NE(tab, nullptr);
    if (!tab)
        return nullptr;
    // Keys go to the window the X server gives them to: wait until that is
    // ours, with the focus in the list.
    EXPECT_TRUE(testsupport::WaitFor([] {
        return mainFrame->IsActive() &&
               platform::GetWindowTitle(platform::GetActiveWindow()).StartsWith("Kestrilog");
    }));
    HistoryList()->SetFocus();
    EXPECT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == HistoryList(); }));
    return tab;
}

void HistoryTabFixture::Close()
{
    MainFrameFixture::Close();
    tab = nullptr;
}

bool HistoryTabFixture::Keys(const std::string& keys)
{
    return testsupport::RunCommand("xdotool key --delay 40 " + keys) == 0;
}

bool HistoryTabFixture::Type(const std::string& text)
{
    return testsupport::RunCommand("xdotool type --delay 60 '" + text + "'") == 0;
}

std::vector<wxString> HistoryTabFixture::TreeTitles() const
{
    return testsupport::TreeTitles(*HistoryList());
}

std::vector<int> HistoryTabFixture::TreeIds() const
{
    std::vector<int> ids;
    const wxTreeItemId root = HistoryList()->GetRootItem();
    if (!root.IsOk())
        return ids;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = HistoryList()->GetFirstChild(root, cookie); item.IsOk();
         item = HistoryList()->GetNextChild(root, cookie))
        ids.push_back(HistoryList()->GetMyItemId(item));
    return ids;
}

std::vector<int> HistoryTabFixture::SelectedIds() const
{
    wxArrayTreeItemIds selection;
    HistoryList()->GetSelections(selection);
    std::vector<int> ids;
    for (const wxTreeItemId item : selection)
        ids.push_back(HistoryList()->GetMyItemId(item));
    return ids;
}

int HistoryTabFixture::FocusedId() const
{
    return HistoryList()->GetMyItemId(HistoryList()->GetFocusedItem());
}

void HistoryTabFixture::Select(const std::vector<int>& ids)
{
    HistoryList()->UnselectAll();
    for (size_t i = 0; i < ids.size(); ++i) {
        const wxTreeItemId item = HistoryList()->FindItemById(ids[i]);
        ASSERT_TRUE(item.IsOk()) << ids[i];
        HistoryList()->SelectItem(item, true);
    }
    if (!ids.empty())
        HistoryList()->SetFocusedItem(HistoryList()->FindItemById(ids.front()));
}

std::vector<StoredClip> HistoryTabFixture::Stored() const
{
    std::vector<StoredClip> rows;
    SqlResultSet result = HistoryData()->GetDatabase()->ExecuteQuery(
        "SELECT id, title, starred, tags FROM log ORDER BY id;");
    while (result.NextRow())
        rows.push_back(
            {result.GetInt(0), result.GetAsString(1), result.GetInt(2), result.GetAsString(3)});
    return rows;
}

std::vector<int> HistoryTabFixture::IdsWhere(const wxString& where) const
{
    SqlDatabase db;
    db.Open(wxString::FromUTF8(DatabaseFile()));
    std::vector<int> ids;
    SqlResultSet rows = db.ExecuteQuery("SELECT id FROM log WHERE " + where + " ORDER BY id DESC;");
    while (rows.NextRow())
        ids.push_back(rows.GetInt(0));
    return ids;
}

std::vector<int> HistoryTabFixture::NewestFirst(std::vector<int> ids)
{
    std::reverse(ids.begin(), ids.end());
    return ids;
}

void HistoryTabFixture::Command(int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(tab);
    tab->ProcessWindowEvent(command);
}

HistoryTabFixture::ItemState HistoryTabFixture::UiState(int id)
{
    wxUpdateUIEvent update(id);
    update.SetEventObject(tab);
    tab->ProcessWindowEvent(update);
    return {!update.GetSetEnabled() || update.GetEnabled(),
            update.GetSetChecked() && update.GetChecked()};
}

std::string HistoryTabFixture::ClipboardText()
{
    return testsupport::CommandOutput("xclip -o -selection clipboard 2>/dev/null");
}

} // namespace historytest
