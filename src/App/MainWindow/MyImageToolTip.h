#pragma once

// The picture preview of the main window: a splash screen showing a clip's
// picture beside the main window or near the text caret. It floats like a
// tooltip (never focused, no taskbar entry, exactly where it is put), and
// like any splash screen it closes when the user presses a key or a mouse
// button anywhere in the program.

#include <wx/splash.h>

class MyImageToolTip : public wxSplashScreen
{
public:
    // No window; for the run-time class information.
    MyImageToolTip();
    // Shows `bitmap` at `pos`. The preview neither centres itself nor times
    // out: the main window places it and its timer hides it, so the splash
    // flags and `milliseconds` are only kept (GetSplashStyle, GetTimeout).
    MyImageToolTip(const wxBitmap& bitmap, long splashStyle, int milliseconds, wxWindow* parent,
                   wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

private:
    wxDECLARE_DYNAMIC_CLASS(MyImageToolTip);
};
