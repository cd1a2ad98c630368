#include "Core/ClipTooltipText.h"

#include <wx/intl.h>

namespace {

// Own word wrap: a line breaks when its column count reaches this.
constexpr int wrapColumn = 80;
constexpr int tabColumns = 8;
// Own word wrap: more line breaks than this end the text.
constexpr int maxLineBreaks = 50;

const wxString& Rule()
{
    static const wxString rule = "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";
    return rule;
}

wxString TruncationNote()
{
    return _("\n ...[text is truncated] ");
}

// Breaks long lines and keeps at most 51 lines, in one pass.
wxString WrapLines(const wxString& text)
{
    wxString result;
    int column = 0;
    int lineBreaks = 0;
    size_t lineStart = 0;
    const size_t length = text.length();
    for (size_t i = 0; i < length; ++i) {
        const wxUniChar c = text[i];
        if (c == '\t') {
            column += tabColumns;
        } else if (c == '\n') {
            column = 0;
            ++lineBreaks;
        } else {
            ++column;
        }
        if (column >= wrapColumn) {
            // Character i begins the next line and is not counted there.
            result << text.substr(lineStart, i - lineStart) << "\n";
            lineStart = i;
            column = 0;
            ++lineBreaks;
        }
        if (lineBreaks > maxLineBreaks) {
            result << text.substr(lineStart, i - lineStart) << TruncationNote();
            return result;
        }
    }
    result << text.substr(lineStart);
    return result;
}

// The labels of a tag list string ",Work,Home," as "Work, Home".
wxString LabelsOf(wxString tags)
{
    tags.Replace(",", ", ");
    if (tags.length() <= 4)
        return wxString();
    return tags.substr(2, tags.length() - 4);
}

} // namespace

wxString CutTooltipText(const wxString& text)
{
    // Longer texts are cut: a tooltip is a glance, not a viewer.
    if (text.length() > maxTooltipChars)
        return text.substr(0, maxTooltipChars) + TruncationNote();
    return text;
}

wxString FormatTooltipText(const wxString& text, bool useOwnWordWrap)
{
    wxString body = CutTooltipText(text);
    if (useOwnWordWrap)
        body = WrapLines(body);
    return "\n" + body + "\n ";
}

wxString MakeClipTooltipText(const ClipTooltipInfo& clip, bool clipInfoAtTop, bool useOwnWordWrap)
{
    wxString block = Rule();
    block << "\n " << _("Application") << ": " << clip.appname;
    block << "\n " << _("Title") << ": " << clip.apptitle;
    block << "\n " << _("URL") << ": " << clip.url;
    if (clip.starred)
        block << "\n " << _("Labels") << ": " << LabelsOf(clip.tags);
    block << "\n " << _("Created") << ": " << clip.created;
    block << "\n" << Rule();

    const wxString description = FormatTooltipText(clip.description, useOwnWordWrap);
    return clipInfoAtTop ? block + "\n" + description : description + "\n" + block;
}
