#include "GUI/TreeLook.h"

#include "GUI/FixedRowTreeCtrl.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/log.h>

namespace {

void ApplyControlLook(wxWindow& window, const wxFont& font, const wxColour& background,
                      const wxColour& text)
{
    window.SetFont(font);
    window.SetBackgroundColour(background);
    window.SetForegroundColour(text);
}

// An unreadable text gives the invalid colour, which the controls take as
// their default.
wxColour ColourFromText(const wxString& text)
{
    wxLogNull notAColour;
    wxColour colour;
    return colour.Set(text) ? colour : wxColour();
}

} // namespace

unsigned ScaledItemHeight(unsigned initialItemHeight, unsigned lineHeight)
{
    return static_cast<unsigned>(static_cast<double>(initialItemHeight) *
                                 (static_cast<double>(lineHeight) / 10.0));
}

void ApplyTreeLook(FixedRowTreeCtrl& tree, std::initializer_list<wxWindow*> fields,
                   const wxFont& font, const wxString& backgroundColour, const wxString& textColour,
                   unsigned lineHeight, unsigned initialItemHeight)
{
    tree.SetItemHeight(static_cast<int>(ScaledItemHeight(initialItemHeight, lineHeight)));
    const wxColour background = ColourFromText(backgroundColour);
    const wxColour text = ColourFromText(textColour);
    ApplyControlLook(tree, font, background, text);
    for (wxWindow* field : fields) {
        if (field)
            ApplyControlLook(*field, font, background, text);
    }
}
