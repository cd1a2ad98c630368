#pragma once

// A tooltip shown where the program says ("tracking"), in place of the
// Windows tracking tooltip: a borderless popup that never takes the focus.
// It holds one text, wraps lines longer than its maximal width, can measure
// itself before it is shown, and with link parsing on shows <a>...</a>
// markup as links (otherwise the markup stays as plain text).

#include <wx/popupwin.h>

#include <functional>
#include <vector>

namespace platform {

// A piece of one laid-out line, drawn as a link or as plain text.
struct TooltipRun
{
    wxString text;
    bool link = false;
    bool operator==(const TooltipRun&) const = default;
};
using TooltipLine = std::vector<TooltipRun>;

// Width in pixels of a text, drawn as a link or not.
using TooltipMeasure = std::function<int(const wxString& text, bool link)>;

// Splits `text` into the lines the tooltip shows: at every line feed
// (carriage returns dropped, tabs expanded to stops of 8 characters), and
// before a word that would end beyond `maxWidth` (0: no limit); a word wider
// than `maxWidth` on its own is broken between characters.
std::vector<TooltipLine> LayoutTooltipText(const wxString& text, bool parseLinks, int maxWidth,
                                           const TooltipMeasure& measure);

class TrackingTooltip : public wxPopupWindow
{
public:
    // `parseLinks` is fixed for the tooltip's life, as the option is read
    // once when the tooltip is made.
    TrackingTooltip(wxWindow* parent, bool parseLinks);

    // Longer lines wrap; 0 for no limit.
    void SetMaxTipWidth(int width);
    void UpdateTipText(const wxString& text);
    const wxString& GetTipText() const { return text; }
    // Where the top-left corner goes, in screen coordinates.
    void TrackPosition(int x, int y);
    // Shows (true) or hides the tooltip; an empty text is never shown.
    void TrackActivate(bool active);
    bool IsTracking() const { return tracking; }
    // The size the tooltip has with its current text, shown or not; no size
    // for an empty text.
    wxSize GetBubbleSize() const;

    bool SetFont(const wxFont& font) override;

private:
    void OnPaint(wxPaintEvent& event);
    void Relayout();
    wxFont LinkFont() const;

    bool parseLinks;
    bool tracking = false;
    int maxTipWidth = 0;
    wxString text;
    std::vector<TooltipLine> lines;
    wxSize bubble;
    int lineHeight = 0;
};

} // namespace platform
