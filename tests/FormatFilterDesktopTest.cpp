// The capture filters on a real clipboard owned by an X client: empty text is
// never kept by the history filter, excluded picture formats leave no
// picture, and paste-as-plain-text takes the text alone from any program.
#include "ClipboardTestHelpers.h"
#include "Core/ClipFormatNames.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyPlaintTextFormatFilter.h"
#include "Core/MyUserFormatFilter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <string>
#include <vector>

using cliptest::ClipOwner;

namespace {

std::vector<wxString> FormatNames(const MCContentDataBase& clip)
{
    std::vector<wxString> names;
    for (const auto& format : clip.formats)
        names.push_back(format->name);
    return names;
}

std::vector<wxString> ReadWith(MyClipboardBaseFormatFilter* filter)
{
    currentFormatFilter = filter;
    MyClipboardBase clipboard(nullptr);
    MCContentData clip(&clipboard);
    return FormatNames(clip);
}

class FormatFilterDesktopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        wxSetAssertHandler(nullptr);
        SetFilterOutBigTextClipsKB(300);
        userFilter.dontCatchDataWithCVIF = true;
    }

    void TearDown() override { currentFormatFilter = nullptr; }

    std::string PictureFile()
    {
        wxImage image(6, 4);
        image.SetRGB(1, 1, 10, 20, 30);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        const std::string path = sandbox.File("picture.png");
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
        return path;
    }

    testsupport::Sandbox sandbox;
    MyUserFormatFilter userFilter;
};

} // namespace

TEST_F(FormatFilterDesktopTest, EmptyTextIsNeverKeptByTheHistoryFilter)
{
    {
        ClipOwner owner({"UTF8_STRING="});
        ASSERT_TRUE(owner.Ready());
        EXPECT_TRUE(ReadWith(&userFilter).empty());
        // The other filters keep it: the rule belongs to the history.
        MyClipboardBaseFormatFilter base;
        EXPECT_EQ(ReadWith(&base), std::vector<wxString>{"CF_UNICODETEXT"});
    }
    ClipOwner owner({"text/html=<img src=x>", "UTF8_STRING="});
    ASSERT_TRUE(owner.Ready());
    EXPECT_EQ(ReadWith(&userFilter), std::vector<wxString>{"HTML Format"});
}

TEST_F(FormatFilterDesktopTest, ExcludedPictureFormatsLeaveNoPicture)
{
    ClipOwner owner({"image/png=@" + PictureFile(), "UTF8_STRING=caption"});
    ASSERT_TRUE(owner.Ready());
    const struct
    {
        const char* excluded;
        std::vector<wxString> formats;
    } cases[] = {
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

TEST_F(FormatFilterDesktopTest, PlainTextFilterTakesOnlyTextFromAnyProgram)
{
    ClipOwner owner({"text/html=<b>x</b>", "image/png=@" + PictureFile(), "UTF8_STRING=x",
                     "x-kde-passwordManagerHint=secret"});
    ASSERT_TRUE(owner.Ready());
    MyPlaintTextFormatFilter plain;
    plain.Init("clip-owner*", "\nCF_UNICODETEXT\n"); // lists it never uses
    currentFormatFilter = &plain;
    MyClipboardBase clipboard(nullptr);
    MCContentDataBase clip;
    EXPECT_TRUE(clip.ReadFromClipboard(&clipboard));
    EXPECT_EQ(FormatNames(clip), std::vector<wxString>{"CF_UNICODETEXT"});
    // The same change is refused by the history filter (the hint marks it
    // as secret) and by the base filter (a problem application).
    EXPECT_TRUE(ReadWith(&userFilter).empty());
    MyClipboardBaseFormatFilter base;
    base.Init("/usr/bin/clip-owner*", "");
    EXPECT_TRUE(ReadWith(&base).empty());
}
