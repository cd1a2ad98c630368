#include "HistoryFixture.h"

#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"

#include <map>

namespace historytest {

namespace {

// The compressed blob of a one-text clip; made once per text, since
// compressing is what takes the time when a test stores many clips.
const wxMemoryBuffer& TextBlob(const wxString& text)
{
    static std::map<wxString, wxMemoryBuffer> blobs;
    auto found = blobs.find(text);
    if (found != blobs.end())
        return found->second;
    return blobs.emplace(text, MakeClipBlob(*MakeTextContent(text))).first->second;
}

} // namespace

int Insert(MyDataProvider& provider, const FixtureClip& clip)
{
    const wxMemoryBuffer& blob = TextBlob(clip.text.empty() ? clip.title : clip.text);
    const int size = static_cast<int>(blob.GetDataLen());

    SqlDatabase& db = *provider.GetDatabase();
    SqlStatement insert = db.PrepareStatement(
        "INSERT INTO log (created, title, type, description, data, datasize, appname, apptitle, "
        "starred, tags, url) VALUES (?, ?, ?, ?, ?, ?, ?, 'window', ?, ?, ?);");
    insert.Bind(1, clip.created);
    insert.Bind(2, clip.title);
    insert.Bind(3, clip.type);
    insert.Bind(4, clip.description.empty() ? clip.title : clip.description);
    insert.Bind(5, blob);
    insert.Bind(6, size);
    insert.Bind(7, clip.appname);
    insert.Bind(8, clip.starred);
    insert.Bind(9, clip.tags);
    insert.Bind(10, clip.url);
    insert.ExecuteUpdate();
    return static_cast<int>(db.GetLastRowId());
}

std::vector<FixtureClip> StandardClips()
{
    auto clip = [](const char* title, int type, int starred, const char* tags, const char* appname,
                   const char* created) {
        FixtureClip c;
        c.title = wxString::FromUTF8(title);
        c.type = type;
        c.starred = starred;
        c.tags = wxString::FromUTF8(tags);
        c.appname = appname;
        c.created = created;
        return c;
    };
    std::vector<FixtureClip> clips = {
        clip("alpha report", 1, 0, ",", "gedit", "2018-03-01 10:00:00"),
        clip("Beta notes", 3, 1, ",Work,", "firefox", "2018-03-02 09:05:07"),
        clip("gamma", 1, 1, ",Workshop,", "gedit", "2018-03-02 09:05:08"),
        clip("delta 100%", 1, 1, ",Home,Work,", "kate", "2018-03-03 08:00:00"),
        clip("picture", 5, 0, ",", "gimp", "2018-03-03 09:00:00"),
        clip("files", 4, 0, ",", "nautilus", "2018-03-03 10:00:00"),
        clip("Ärger straße", 1, 1, ",work,", "kate", "2018-03-04 11:00:00"),
        clip("epsilon", 2, 1, ",W_rk,", "writer", "2018-03-04 12:00:00"),
        clip("zeta", 1, 1, ",100%,", "kate", "2018-03-05 07:00:00"),
        clip("eta", 1, 0, ",", "gedit", "2018-03-05 08:00:00"),
    };
    clips[5].description = "/home/u/a.txt\n/home/u/b.txt";
    clips[1].url = "https://example.org/beta";
    return clips;
}

void InsertStandard(MyDataProvider& provider)
{
    for (const FixtureClip& clip : StandardClips())
        Insert(provider, clip);
}

std::vector<int> Ids(MyDataProvider& provider, const wxString& where)
{
    std::vector<int> ids;
    SqlResultSet rows =
        provider.GetDatabase()->ExecuteQuery("SELECT id FROM log WHERE " + where + " ORDER BY id;");
    while (rows.NextRow())
        ids.push_back(rows.GetInt(0));
    return ids;
}

} // namespace historytest
