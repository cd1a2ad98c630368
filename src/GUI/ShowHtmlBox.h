#pragma once

// A modal box that shows one HTML page in a borderless HTML window, framed
// by an optional coloured margin, and turns the page's links into results:
// "close" cancels the box, a link beginning with "_" ends it with wxID_OK
// (GetClickedLink tells which), any other link opens in the web browser and
// the box stays. Asked for with the default size, the box fits itself to the
// laid-out page once it runs. Enter and Esc in the page close it.

#include <wx/dialog.h>
#include <wx/timer.h>

class wxHtmlLinkEvent;
class wxHtmlWindow;

class ShowHtmlBox : public wxDialog
{
public:
    enum
    {
        ID_HTML_WINDOW = 0,
        ID_SIZE_TIMER = 1,
    };

    // Check `created` before running the box.
    ShowHtmlBox(wxWindow* parent, const wxString& html, const wxSize& size, int borderWidth,
                const wxColour& colour, const wxString& title, wxWindowID id = wxID_ANY,
                const wxPoint& pos = wxDefaultPosition, long style = wxDEFAULT_DIALOG_STYLE);
    ~ShowHtmlBox() override;

    int ShowModal() override;
    wxString GetClickedLink() const { return clickedLink; }

    void OnLinkClicked(wxHtmlLinkEvent& event);
    void OnSizeTimer(wxTimerEvent& event);
    void OnHtmlChar(wxKeyEvent& event);

    bool created = false;
    wxHtmlWindow* pHtmlWindow = nullptr;
    wxString clickedLink;
    wxTimer sizeTimer;
    int borderWidth = 0;
    bool autoSize = false;

private:
    wxDECLARE_CLASS(ShowHtmlBox);
    wxDECLARE_EVENT_TABLE();
};
