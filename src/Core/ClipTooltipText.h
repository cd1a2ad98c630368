#pragma once

// The text tooltip of a stored clip: a framed block telling where the clip
// came from, and its description cut (and optionally wrapped) to a size a
// tooltip window can show.

#include <wx/string.h>

// What the tooltip tells of one clip: the columns of its row as stored.
struct ClipTooltipInfo
{
    wxString appname;
    wxString apptitle;
    wxString url;
    wxString tags; // the tag list string: every label between commas
    bool starred = false;
    wxString created;
    wxString description;
};

// How tooltips are laid out: the main window's options
// "/Options/ClipInfoAtTop" and "/Options/UseOwnWordWrapForTooltips", with
// their defaults.
struct ClipTooltipLayout
{
    bool clipInfoAtTop = false;
    bool useOwnWordWrap = true;
};

// The characters of a description that a tooltip shows at most.
constexpr size_t maxTooltipChars = 1200;

// The text cut to maxTooltipChars, followed by a note when it was longer.
wxString CutTooltipText(const wxString& text);

// "\n" + the text cut to 1200 characters (with a note when cut) + "\n ".
// With `useOwnWordWrap`, lines also break before they reach 80 columns (a
// tab counts 8) and at most 51 lines remain, the last followed by the note.
wxString FormatTooltipText(const wxString& text, bool useOwnWordWrap);

// The whole tooltip: the block above the description with `clipInfoAtTop`,
// below it otherwise.
wxString MakeClipTooltipText(const ClipTooltipInfo& clip, bool clipInfoAtTop, bool useOwnWordWrap);
