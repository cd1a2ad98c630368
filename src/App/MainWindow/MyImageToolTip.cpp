#include "App/MainWindow/MyImageToolTip.h"

#include "Platform/FloatingWindow.h"

#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(MyImageToolTip, wxSplashScreen);

MyImageToolTip::MyImageToolTip() = default;

MyImageToolTip::MyImageToolTip(const wxBitmap& bitmap, long splashStyle, int milliseconds,
                               wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style)
{
    // The toolkit's splash screen shows itself while it is being made, where
    // the window manager would give it the focus (taking it from the main
    // window, which then closes the preview): the window is made here and
    // detached from the window manager before it is first shown.
    m_splashStyle = splashStyle;
    m_milliseconds = milliseconds;
    // Nothing may use the short-lived preview as a parent.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_TRANSIENT);
    if (!wxFrame::Create(parent, id, wxString(), pos, size, style, "imageToolTip"))
        return;
    platform::DetachFromWindowManager(this);
    // This toolkit draws no border around a top-level window: a simple
    // border is the frame's own colour around the picture, so that a light
    // picture stays apart from a light window below it.
    const int border = HasFlag(wxBORDER_SIMPLE) ? 1 : 0;
    // Mid grey: seen against light and dark pictures and desktops alike.
    SetBackgroundColour(wxColour(0x80, 0x80, 0x80));
    m_window = new wxSplashScreenWindow(bitmap, this, wxID_ANY, wxPoint(border, border),
                                        wxSize(bitmap.GetWidth(), bitmap.GetHeight()), wxNO_BORDER);
    // A sizer, so that the frame does not stretch its one child over the border.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_window, 0, wxALL, border);
    SetSizer(sizer);
    SetClientSize(bitmap.GetWidth() + 2 * border, bitmap.GetHeight() + 2 * border);
    Move(pos);
    Show(true);
}
