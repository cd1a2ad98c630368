// The tooltip text of a clip: cutting and the program's own word wrap of the
// description, and the framed block around it, at the top or at the bottom.
#include "Core/ClipTooltipText.h"

#include <gtest/gtest.h>

#include <wx/init.h>

namespace {

const wxString rule = "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";
const wxString note = "\n ...[text is truncated] ";

wxString Repeat(const wxString& piece, int times)
{
    wxString result;
    for (int i = 0; i < times; ++i)
        result << piece;
    return result;
}

// "line 1\nline 2\n...line <count>"
wxString Lines(int count)
{
    wxString result;
    for (int i = 1; i <= count; ++i)
        result << (i > 1 ? "\n" : "") << "line " << i;
    return result;
}

struct FormatCase
{
    const char* name;
    wxString text;
    bool ownWordWrap;
    wxString expected; // between the leading "\n" and the closing "\n "
};

TEST(FormatTooltipText, CutsAndWrapsAsTheOptionSays)
{
    const wxString a1200 = Repeat("a", 1200);
    const FormatCase cases[] = {
        {"empty", "", false, ""},
        {"1200 kept whole", a1200, false, a1200},
        {"1201 cut with a note", a1200 + "b", false, a1200 + note},
        {"long line unwrapped without the option", Repeat("x", 200), false, Repeat("x", 200)},
        {"200 letters in lines of 79, 80, 41", Repeat("x", 200), true,
         Repeat("x", 79) + "\n" + Repeat("x", 80) + "\n" + Repeat("x", 41)},
        {"line feeds stay, short lines untouched", "one\ntwo\r\nthree", true, "one\ntwo\r\nthree"},
        {"a tab at column 75 begins the next line", Repeat("x", 75) + "\tyz", true,
         Repeat("x", 75) + "\n\tyz"},
        {"a new line restarts the count", Repeat("x", 70) + "\n" + Repeat("y", 79), true,
         Repeat("x", 70) + "\n" + Repeat("y", 79)},
        {"51 lines stay whole", Lines(51), true, Lines(51)},
        {"60 lines end after the 51st with the note", Lines(60), true, Lines(51) + note},
        {"a cut text is wrapped too", Repeat("x", 1300), true,
         [] {
             // 1200 letters: 79, then 14 lines of 80, then 1; the note's own
             // line feed restarts the count.
             wxString s = Repeat("x", 79);
             for (int i = 0; i < 14; ++i)
                 s << "\n" << Repeat("x", 80);
             return s + "\n" + "x" + note;
         }()},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatTooltipText(c.text, c.ownWordWrap), "\n" + c.expected + "\n ") << c.name;
    }
}

TEST(FormatTooltipText, LongWrappedLinesStopAtFiftyOneLines)
{
    // Breaks made by the wrap count as lines too.
    const wxString wrapped = FormatTooltipText(Repeat("x", 1200), true);
    EXPECT_EQ(wrapped.Freq('\n'), 1 + 15 + 1);
    const wxString many = FormatTooltipText(Repeat(Repeat("x", 10) + "\n", 100), true);
    EXPECT_TRUE(many.EndsWith(note + "\n ")) << many;
    EXPECT_EQ(many.Freq('\n'), 1 + 50 + 1 + 1); // leading, 50 kept, the note's, closing
}

struct BlockCase
{
    const char* name;
    bool starred;
    wxString tags;
    bool atTop;
    wxString expected;
};

TEST(MakeClipTooltipText, FramesTheDescriptionWithWhereTheClipCameFrom)
{
    ClipTooltipInfo clip;
    clip.appname = "firefox";
    clip.apptitle = "Mozilla Firefox";
    clip.url = "https://example.org/page";
    clip.created = "2018-03-02 09:05:07";
    clip.description = "Some text";

    const wxString head = rule + "\n Application: firefox\n Title: Mozilla Firefox\n URL: "
                                 "https://example.org/page";
    const wxString tail = "\n Created: 2018-03-02 09:05:07\n" + rule;
    const wxString body = "\nSome text\n ";
    const BlockCase cases[] = {
        {"unstarred, below, labels ignored", false, ",Work,", false, body + "\n" + head + tail},
        {"unstarred, above", false, ",", true, head + tail + "\n" + body},
        {"starred with two labels", true, ",Work,Home,", false,
         body + "\n" + head + "\n Labels: Work, Home" + tail},
        {"starred with one label, above", true, ",Work,", true,
         head + "\n Labels: Work" + tail + "\n" + body},
        {"starred without labels", true, ",", false, body + "\n" + head + "\n Labels: " + tail},
        {"starred with an empty tag text", true, "", false,
         body + "\n" + head + "\n Labels: " + tail},
    };
    for (const BlockCase& c : cases) {
        clip.starred = c.starred;
        clip.tags = c.tags;
        const wxString text = MakeClipTooltipText(clip, c.atTop, true);
        EXPECT_EQ(text, c.expected) << c.name;
        // Below: begins with a line feed and ends with the rule; above: begins
        // with the rule and ends with a line holding one blank.
        EXPECT_EQ(text.StartsWith("\n"), !c.atTop) << c.name;
        EXPECT_EQ(text.EndsWith(rule), !c.atTop) << c.name;
        EXPECT_EQ(text.EndsWith("\n "), c.atTop) << c.name;
    }
}

TEST(MakeClipTooltipText, TheDescriptionIsCutAndWrappedButTheBlockIsNot)
{
    ClipTooltipInfo clip;
    clip.apptitle = wxString('t', 300);
    clip.description = wxString('d', 2000);
    const wxString text = MakeClipTooltipText(clip, true, true);
    EXPECT_NE(text.Find("Title: " + wxString('t', 300)), wxNOT_FOUND);
    EXPECT_NE(text.Find(note), wxNOT_FOUND);
    EXPECT_EQ(text.Find(wxString('d', 81)), wxNOT_FOUND);
}

} // namespace
