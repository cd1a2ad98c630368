// The capture rules on an in-memory clipboard, without a display: what each
// filter keeps of a change, the text size limit, the program named for a
// clip, the viewer-ignore marker, opening and writing the clipboard, and a
// copy that is not stored again. The X11 clipboard itself is tested on a
// private display (MyClipboardBaseTest, ClipboardLayerTest).
#include "ClipDatabaseSupport.h"
#include "MemoryClipboard.h"
#include "TestSupport.h"

#include "Base/CfHtml.h"
#include "Base/Dib.h"
#include "Base/Utf16.h"
#include "Core/ClipFormatNames.h"
#include "Core/ClipType.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/MyPlaintTextFormatFilter.h"
#include "Core/MyUserFormatFilter.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using cliptest::MemoryClipboard;
using Format = cliptest::MemoryClipboard::Format;
using Clock = std::chrono::steady_clock;

namespace {

std::string UnicodeText(const wxString& text)
{
    wxMemoryBuffer units;
    platform::AppendUtf16Le(units, text, true);
    return std::string(static_cast<const char*>(units.GetData()), units.GetDataLen());
}

Format Text(const wxString& text)
{
    return {CF_UNICODETEXT, UnicodeText(text)};
}

Format Html(const std::string& html)
{
    return {GetFormatIdByName("HTML Format"), platform::MakeCfHtml(html, "")};
}

Format Picture()
{
    wxImage image(6, 4);
    image.SetRGB(1, 1, 10, 20, 30);
    const wxMemoryBuffer dib = platform::EncodeDib(image);
    return {CF_DIB, std::string(static_cast<const char*>(dib.GetData()), dib.GetDataLen())};
}

Format ViewerIgnoreMarker()
{
    return {GetFormatIdByName("Clipboard Viewer Ignore"), std::string(), false};
}

std::vector<wxString> FormatNames(const MCContentDataBase& clip)
{
    std::vector<wxString> names;
    for (const auto& format : clip.formats)
        names.push_back(format->name);
    return names;
}

class CaptureRulesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetFilterOutBigTextClipsKB(300);
        userFilter.dontCatchDataWithCVIF = true;
    }

    // The formats a read of the clipboard with `filter` keeps.
    std::vector<wxString> ReadWith(MyClipboardBaseFormatFilter* filter)
    {
        MyClipboardBase reader(nullptr, false, filter);
        MCContentData clip(&reader);
        return FormatNames(clip);
    }

    wxInitializer wx;
    cliptest::Reports reports;
    MemoryClipboard clipboard;
    MyUserFormatFilter userFilter;
};

} // namespace

TEST_F(CaptureRulesTest, EmptyTextIsNeverKeptByTheHistoryFilter)
{
    clipboard.Offer({Text("")});
    EXPECT_TRUE(ReadWith(&userFilter).empty());
    // The other filters keep it: the rule belongs to the history.
    MyClipboardBaseFormatFilter base;
    EXPECT_EQ(ReadWith(&base), std::vector<wxString>{"CF_UNICODETEXT"});

    clipboard.Offer({Html("<img src=x>"), Text("")});
    EXPECT_EQ(ReadWith(&userFilter), std::vector<wxString>{"HTML Format"});
}

TEST_F(CaptureRulesTest, ExcludedPictureFormatsLeaveNoPicture)
{
    clipboard.Offer({Picture(), Text("caption")});
    const struct
    {
        const char* excluded;
        std::vector<wxString> formats;
    } cases[] = {
        // The one-picture rule holds the picture back until the end.
        {"", {"CF_UNICODETEXT", "CF_DIB"}},
        {"\nCF_DIBV5\n", {"CF_UNICODETEXT", "CF_DIB"}},
        {"\nCF_DIB\n", {"CF_UNICODETEXT"}},
        {"\nCF_DIB\nCF_DIBV5\n", {"CF_UNICODETEXT"}},
    };
    for (const auto& c : cases) {
        userFilter.Init("", c.excluded);
        EXPECT_EQ(ReadWith(&userFilter), c.formats) << c.excluded;
    }
}

TEST_F(CaptureRulesTest, PlainTextFilterTakesOnlyTextFromAnyProgram)
{
    clipboard.Offer({Html("<b>x</b>"), Picture(), Text("x"), ViewerIgnoreMarker()}, "clip-owner");
    MyPlaintTextFormatFilter plain;
    plain.Init("clip-owner*", "\nCF_UNICODETEXT\n"); // lists it never uses
    EXPECT_EQ(ReadWith(&plain), std::vector<wxString>{"CF_UNICODETEXT"});
    // The same change is refused by the history filter (the marker) and by
    // the base filter (a problem application).
    EXPECT_TRUE(ReadWith(&userFilter).empty());
    MyClipboardBaseFormatFilter base;
    base.Init("/usr/bin/clip-owner*", "");
    EXPECT_TRUE(ReadWith(&base).empty());
}

TEST_F(CaptureRulesTest, ProblemApplicationIsNotReadNorOpened)
{
    clipboard.Offer({Text("from a problem program")}, "clip-owner", "Secrets");
    userFilter.Init("/usr/local/bin/Clip-Owner*", "");
    MyClipboardBase reader(nullptr, false, &userFilter);
    wxString name;
    wxString title;
    MCContentDataBase clip;
    EXPECT_FALSE(reader.GetClipboardContent(&clip, &name, &title, nullptr));
    EXPECT_EQ(name, "clip-owner");
    EXPECT_EQ(title, "Secrets");
    EXPECT_TRUE(clip.formats.empty());
    EXPECT_FALSE(reader.opened);
}

TEST_F(CaptureRulesTest, TextSizeLimitAtItsBoundaryRefusesTheWholeChange)
{
    // 153599 characters are 307200 bytes with the NUL: exactly 300 KB.
    const wxString atLimit(153599, 'a');
    const int other = GetFormatIdByName("application/x-other");
    for (const auto& [text, expectRead] :
         std::vector<std::pair<wxString, bool>>{{atLimit, true}, {atLimit + "b", false}}) {
        clipboard.Offer({Text(text), {other, "other"}});
        for (MyClipboardBaseFormatFilter* filter :
             {static_cast<MyClipboardBaseFormatFilter*>(&userFilter),
              static_cast<MyClipboardBaseFormatFilter*>(nullptr)}) {
            EXPECT_EQ(ReadWith(filter).size(), expectRead ? 2u : 0u) << text.length();
        }
    }
    // 0 is no limit.
    SetFilterOutBigTextClipsKB(0);
    EXPECT_EQ(ReadWith(&userFilter).size(), 2u);
}

TEST_F(CaptureRulesTest, TheClipIsNamedForTheOwnerWhoseFormatsAreRead)
{
    clipboard.Offer({Text("first")}, "first-program", "First");
    // Another program takes the clipboard just as the reader opens it.
    clipboard.beforeNextRead = [this] {
        clipboard.Offer({Text("second")}, "second-program", "Second");
    };
    {
        MyClipboardBase reader(nullptr, false, &userFilter);
        MCContentData clip(&reader);
        EXPECT_EQ(clip.appname, "second-program");
        EXPECT_EQ(clip.apptitle, "Second");
        EXPECT_EQ(clip.description, "second");
    }
    // A problem program is refused also when it comes in at that moment.
    clipboard.Offer({Text("first")}, "first-program");
    clipboard.beforeNextRead = [this] {
        clipboard.Offer({Text("secret")}, "vault");
    };
    userFilter.Init("vault*", "");
    MyClipboardBase reader(nullptr, false, &userFilter);
    MCContentData clip(&reader);
    EXPECT_TRUE(clip.formats.empty());
    EXPECT_EQ(clip.appname, "vault");
}

TEST_F(CaptureRulesTest, NoOwnerGivesEmptyNamesAndNothingToRead)
{
    clipboard.Offer({Text("gone soon")}, "editor", "Notes");
    clipboard.Clear();
    MyClipboardBase reader(nullptr, false, &userFilter);
    MCContentData clip(&reader);
    EXPECT_TRUE(clip.formats.empty());
    EXPECT_EQ(clip.appname, "");
    EXPECT_EQ(clip.apptitle, "");
}

TEST_F(CaptureRulesTest, ViewerIgnoreMarkerKeepsTheChangeOutOfTheHistory)
{
    clipboard.Offer({Text("hunter2"), ViewerIgnoreMarker()});
    EXPECT_TRUE(IsClipboardFormatAvailable(GetFormatIdByName("Clipboard Viewer Ignore")));
    {
        MyClipboardBase reader(nullptr, false, &userFilter);
        MCContentData clip(&reader);
        EXPECT_TRUE(clip.formats.empty());
        EXPECT_FALSE(reader.opened); // refused before opening
    }
    // The base filter reads it; the marker has no data of its own.
    MyClipboardBaseFormatFilter base;
    EXPECT_EQ(ReadWith(&base), std::vector<wxString>{"CF_UNICODETEXT"});

    // Our own write with the marker: the marker goes last, without data, and
    // the history filter does not take the change.
    {
        MyClipboardBase writer(nullptr, true);
        ASSERT_TRUE(MakeTextContent("copied by us")->PutToClipboard(&writer, true));
    }
    const auto& published = clipboard.Published();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0].bytes, UnicodeText("copied by us"));
    EXPECT_EQ(published[1].format, GetFormatIdByName("Clipboard Viewer Ignore"));
    EXPECT_FALSE(published[1].hasData);
    EXPECT_TRUE(ReadWith(&userFilter).empty());
}

TEST_F(CaptureRulesTest, OurOwnOfferIsReadBackAsWritten)
{
    MCContentDataBase original;
    for (const Format& format : {Text("Grüße"), Html("<u>u</u>"), Picture()}) {
        auto data = std::make_shared<MCFormatData>();
        data->SetFormat(format.format);
        data->data.AppendData(format.bytes.data(), format.bytes.size());
        original.AddFormat(data);
    }
    {
        MyClipboardBase writer(nullptr, true);
        ASSERT_TRUE(original.PutToClipboard(&writer, false));
        EXPECT_TRUE(clipboard.Published().empty()); // published when closed
    }
    ASSERT_EQ(clipboard.Published().size(), 3u);
    MCContentDataBase copy;
    MyClipboardBase reader(nullptr);
    ASSERT_TRUE(copy.ReadFromClipboard(&reader));
    ASSERT_EQ(FormatNames(copy), FormatNames(original));
    for (size_t i = 0; i < original.formats.size(); ++i)
        EXPECT_EQ(cliptest::Bytes(copy.formats[i]->data),
                  cliptest::Bytes(original.formats[i]->data));
}

TEST_F(CaptureRulesTest, PutTextOnClipboardAndABusyClipboard)
{
    ASSERT_TRUE(PutTextOnClipboard(wxString::FromUTF8("plain ✓")));
    ASSERT_EQ(clipboard.Published().size(), 1u);
    EXPECT_EQ(clipboard.Published()[0].bytes, UnicodeText(wxString::FromUTF8("plain ✓")));

    // While another clipboard object holds it open, opening gives up after
    // its retries and nothing changes.
    MyClipboardBase holder(nullptr, true);
    ASSERT_TRUE(holder.opened);
    const auto start = Clock::now();
    EXPECT_FALSE(PutTextOnClipboard("other"));
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(),
              300);
    holder.Close();
    EXPECT_EQ(clipboard.Published()[0].bytes, UnicodeText(wxString::FromUTF8("plain ✓")));

    // Without a clipboard nothing opens; one we cannot write to refuses to
    // be emptied for a write, and says so.
    clipboard.available = false;
    EXPECT_FALSE(PutTextOnClipboard("no display"));
    EXPECT_TRUE(reports.Errors().empty());
    clipboard.available = true;
    clipboard.canPublish = false;
    EXPECT_FALSE(PutTextOnClipboard("not ours"));
    EXPECT_EQ(reports.Errors(), std::vector<wxString>{"Failed to empty the clipboard."});
    EXPECT_EQ(clipboard.Published()[0].bytes, UnicodeText(wxString::FromUTF8("plain ✓")));
}

TEST_F(CaptureRulesTest, AWriteThatDidNotReachTheClipboardIsReportedSo)
{
    // A caller told that its clip is on the clipboard pastes next; it must
    // never be told so when another program's contents are there.
    const MCContentDataBasePtr clip = MakeTextContent("mine");
    const struct
    {
        const char* name;
        std::function<void()> arrange;
        bool put;    // what SetClipboardContent says
        bool closed; // what closing says
    } cases[] = {
        {"the clipboard is ours", [] {}, true, true},
        {"it cannot be taken", [this] { clipboard.canPublish = false; }, false, true},
        {"another program takes it back at once",
         [this] {
             clipboard.afterNextTake = [this] {
                 clipboard.Offer({Text("theirs")});
             };
         },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clipboard.Offer({Text("before")});
        clipboard.canPublish = true;
        c.arrange();
        MyClipboardBase writer(nullptr, true);
        ASSERT_TRUE(writer.opened);
        EXPECT_EQ(clip->PutToClipboard(&writer, true), c.put);
        EXPECT_EQ(writer.Close(), c.closed);
        MyClipboardBase reader(nullptr);
        MCContentDataBase now;
        now.ReadFromClipboard(&reader);
        ASSERT_FALSE(now.formats.empty());
        EXPECT_EQ(cliptest::Bytes(now.formats[0]->data), UnicodeText(c.put      ? "mine"
                                                                     : c.closed ? "before"
                                                                                : "theirs"));
    }

    // Taken away after the write was complete, but before it was closed.
    MyClipboardBase writer(nullptr, true);
    ASSERT_TRUE(clip->PutToClipboard(&writer, false));
    clipboard.Offer({Text("later")});
    EXPECT_FALSE(writer.Close());
}

TEST_F(CaptureRulesTest, MisuseIsRefused)
{
    MyClipboardBase reader(nullptr);
    EXPECT_FALSE(reader.Close());
    EXPECT_FALSE(reader.Empty());
    EXPECT_EQ(reader.GetClipboardFormatData(CF_UNICODETEXT), nullptr);
    EXPECT_FALSE(reader.SetClipboardData(CF_UNICODETEXT, "x", 1));
    ASSERT_TRUE(reader.Open());
    EXPECT_TRUE(reader.Open()); // already open: stays open
    // Writing needs the clipboard emptied by us first.
    EXPECT_FALSE(reader.SetClipboardData(CF_UNICODETEXT, "x\0", 2));
    EXPECT_FALSE(reader.SetClipboardContent(nullptr));
    EXPECT_TRUE(reader.Close());
    EXPECT_TRUE(clipboard.Published().empty());
}

TEST_F(CaptureRulesTest, ACopyEqualToARecentClipIsNotStoredAgain)
{
    cliptest::PrepareEngine();
    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(":memory:", wxEmptyString));
    DuplicateCheckList recent(DuplicateCheckList::defaultCapacity, &provider);
    auto capture = [&](bool checkDuplicates) {
        MyClipboardBase reader(nullptr, false, &userFilter);
        MCContentData clip(&reader);
        reader.Close();
        return cliptest::StoreCaptured(provider, clip, &recent, checkDuplicates);
    };

    clipboard.Offer({Html("<b>same</b>"), Text("same")}, "browser");
    const int first = capture(true);
    EXPECT_GT(first, 0);
    // The same contents from another program, later: not stored again.
    clipboard.Offer({Html("<b>same</b>"), Text("same")}, "mail");
    EXPECT_EQ(capture(true), -1);
    // Unless the check is off (a Smart Capture, our own copy).
    EXPECT_GT(capture(false), first);
    // Any difference in any format makes another clip.
    clipboard.Offer({Html("<b>same</b>"), Text("same ")}, "mail");
    EXPECT_GT(capture(true), first);
    EXPECT_EQ(provider.GetCountClipInDatabase(nullptr), 3);
}
