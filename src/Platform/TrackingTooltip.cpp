#include "Platform/TrackingTooltip.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace platform {
namespace {

// Space between the border and the text.
constexpr int paddingX = 5;
constexpr int paddingY = 3;
constexpr int borderWidth = 1;
constexpr int tabStop = 8;

// The text split into plain pieces and link pieces. Without link parsing,
// or for markup that is not closed, everything is plain text.
std::vector<TooltipRun> SplitLinks(const wxString& text, bool parseLinks)
{
    std::vector<TooltipRun> runs;
    if (!parseLinks) {
        runs.push_back({text, false});
        return runs;
    }
    const wxString lower = text.Lower();
    size_t done = 0;
    size_t from = 0;
    while (true) {
        const size_t open = lower.find("<a", from);
        if (open == wxString::npos)
            break;
        const wxUniChar after = open + 2 < lower.length() ? lower[open + 2] : wxUniChar(' ');
        const size_t openEnd = lower.find('>', open);
        const size_t close =
            openEnd == wxString::npos ? wxString::npos : lower.find("</a>", openEnd);
        if ((after != '>' && after != ' ' && after != '\t') || close == wxString::npos) {
            from = open + 2;
            continue;
        }
        if (open > done)
            runs.push_back({text.substr(done, open - done), false});
        runs.push_back({text.substr(openEnd + 1, close - openEnd - 1), true});
        done = close + 4;
        from = done;
    }
    if (done < text.length())
        runs.push_back({text.substr(done), false});
    return runs;
}

// Tabs to spaces up to the next stop, counted from the start of the line.
wxString ExpandTabs(const wxString& line)
{
    wxString result;
    for (const wxUniChar c : line) {
        if (c == '\t')
            result.append(tabStop - result.length() % tabStop, ' ');
        else
            result << c;
    }
    return result;
}

// Lays out one line of runs (no line feeds inside) into wrapped lines.
void WrapLine(const std::vector<TooltipRun>& runs, int maxWidth, const TooltipMeasure& measure,
              std::vector<TooltipLine>& out)
{
    TooltipLine line;
    int width = 0;
    auto append = [&line](const wxString& piece, bool link) {
        if (!line.empty() && line.back().link == link)
            line.back().text << piece;
        else
            line.push_back({piece, link});
    };
    auto breakLine = [&] {
        // Blanks where the line breaks are not drawn.
        if (!line.empty()) {
            line.back().text.Trim(true);
            if (line.back().text.empty())
                line.pop_back();
        }
        out.push_back(line);
        line.clear();
        width = 0;
    };
    for (const TooltipRun& run : runs) {
        // Words, each with the blanks that follow it.
        size_t start = 0;
        while (start < run.text.length()) {
            size_t end = run.text.find(' ', start);
            end = end == wxString::npos ? run.text.length() : run.text.find_first_not_of(' ', end);
            if (end == wxString::npos)
                end = run.text.length();
            wxString word = run.text.substr(start, end - start);
            wxString bare = wxString(word).Trim(true);
            start = end;
            if (maxWidth > 0 && width > 0 && width + measure(bare, run.link) > maxWidth)
                breakLine();
            // A word wider than a whole line goes in pieces, as many
            // characters on each line as fit (at least one).
            while (maxWidth > 0 && bare.length() > 1 &&
                   measure(bare, run.link) > maxWidth - width) {
                size_t fits = 1;
                size_t tooMany = bare.length();
                while (tooMany - fits > 1) {
                    const size_t middle = (fits + tooMany) / 2;
                    if (measure(bare.substr(0, middle), run.link) <= maxWidth - width)
                        fits = middle;
                    else
                        tooMany = middle;
                }
                append(bare.substr(0, fits), run.link);
                breakLine();
                word = word.substr(fits);
                bare = bare.substr(fits);
            }
            append(word, run.link);
            width += measure(word, run.link);
        }
    }
    breakLine();
}

} // namespace

std::vector<TooltipLine> LayoutTooltipText(const wxString& text, bool parseLinks, int maxWidth,
                                           const TooltipMeasure& measure)
{
    wxString plain = text;
    plain.Replace("\r", "");
    std::vector<TooltipLine> lines;
    // Links never span lines: each line is parsed on its own.
    size_t start = 0;
    while (true) {
        const size_t end = plain.find('\n', start);
        const wxString line =
            ExpandTabs(plain.substr(start, end == wxString::npos ? wxString::npos : end - start));
        WrapLine(SplitLinks(line, parseLinks), maxWidth, measure, lines);
        if (end == wxString::npos)
            break;
        start = end + 1;
    }
    return lines;
}

TrackingTooltip::TrackingTooltip(wxWindow* parent, bool parseLinks)
    : wxPopupWindow(parent, wxBORDER_NONE), parseLinks(parseLinks)
{
    SetName("tooltip");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    Bind(wxEVT_PAINT, &TrackingTooltip::OnPaint, this);
}

void TrackingTooltip::SetMaxTipWidth(int width)
{
    maxTipWidth = width;
    Relayout();
}

void TrackingTooltip::UpdateTipText(const wxString& newText)
{
    text = newText;
    Relayout();
    if (tracking && text.empty())
        TrackActivate(false);
}

void TrackingTooltip::TrackPosition(int x, int y)
{
    Move(x, y);
}

void TrackingTooltip::TrackActivate(bool active)
{
    tracking = active && !text.empty();
    if (tracking) {
        Show();
        Raise();
    } else {
        Hide();
    }
}

wxSize TrackingTooltip::GetBubbleSize() const
{
    return bubble;
}

bool TrackingTooltip::SetFont(const wxFont& font)
{
    const bool changed = wxPopupWindow::SetFont(font);
    Relayout();
    return changed;
}

wxFont TrackingTooltip::LinkFont() const
{
    return GetFont().Underlined();
}

void TrackingTooltip::Relayout()
{
    wxClientDC dc(this);
    const wxFont plainFont = GetFont();
    const wxFont linkFont = LinkFont();
    lines = LayoutTooltipText(text, parseLinks, maxTipWidth, [&](const wxString& piece, bool link) {
        dc.SetFont(link ? linkFont : plainFont);
        return dc.GetTextExtent(piece).x;
    });
    dc.SetFont(plainFont);
    lineHeight = dc.GetCharHeight();
    int widest = 0;
    for (const TooltipLine& line : lines) {
        int width = 0;
        for (const TooltipRun& run : line) {
            dc.SetFont(run.link ? linkFont : plainFont);
            width += dc.GetTextExtent(run.text).x;
        }
        widest = std::max(widest, width);
    }
    bubble =
        text.empty()
            ? wxSize()
            : wxSize(widest + 2 * (paddingX + borderWidth),
                     lineHeight * static_cast<int>(lines.size()) + 2 * (paddingY + borderWidth));
    if (!text.empty())
        SetSize(bubble);
    Refresh();
}

void TrackingTooltip::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(wxPen(GetForegroundColour(), borderWidth));
    dc.DrawRectangle(wxPoint(0, 0), size);

    const wxFont plainFont = GetFont();
    const wxFont linkFont = LinkFont();
    const wxColour linkColour = wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int y = borderWidth + paddingY;
    for (const TooltipLine& line : lines) {
        int x = borderWidth + paddingX;
        for (const TooltipRun& run : line) {
            dc.SetFont(run.link ? linkFont : plainFont);
            dc.SetTextForeground(run.link ? linkColour : GetForegroundColour());
            dc.DrawText(run.text, x, y);
            x += dc.GetTextExtent(run.text).x;
        }
        y += lineHeight;
    }
}

} // namespace platform
