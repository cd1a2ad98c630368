#include "GUI/ShowHtmlBox.h"

#include <wx/display.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>

wxIMPLEMENT_CLASS(ShowHtmlBox, wxDialog);

wxBEGIN_EVENT_TABLE(ShowHtmlBox, wxDialog)
    EVT_HTML_LINK_CLICKED(ShowHtmlBox::ID_HTML_WINDOW, ShowHtmlBox::OnLinkClicked)
    EVT_TIMER(ShowHtmlBox::ID_SIZE_TIMER, ShowHtmlBox::OnSizeTimer)
wxEND_EVENT_TABLE()

namespace {

// Where a box that fits itself waits, out of sight, until it knows its size.
const wxPoint outOfSight(-1000, -1000);

} // namespace

ShowHtmlBox::ShowHtmlBox(wxWindow* parent, const wxString& html, const wxSize& size,
                         int borderWidth, const wxColour& colour, const wxString& title,
                         wxWindowID id, const wxPoint& pos, long style)
    : sizeTimer(this, wxID_ANY)
{
    autoSize = size == wxDefaultSize;
    created = Create(parent, id, title, autoSize ? outOfSight : pos, size, style, "dialog");
    if (!created)
        return;
    this->borderWidth = borderWidth;

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    pHtmlWindow = new wxHtmlWindow(this, ID_HTML_WINDOW, wxDefaultPosition, wxDefaultSize,
                                   wxHW_NO_SELECTION | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE,
                                   "htmlWindow");
    sizer->Add(pHtmlWindow, 1, wxEXPAND | wxALL, borderWidth);
    if (borderWidth > 0)
        SetBackgroundColour(colour);
    // Before the page: the window's inner border is applied when a page is
    // laid out, and the page goes edge to edge.
    pHtmlWindow->SetBorders(0);
    pHtmlWindow->SetPage(html);
    pHtmlWindow->Bind(wxEVT_CHAR, &ShowHtmlBox::OnHtmlChar, this);

    if (!autoSize)
        Centre(wxBOTH);
    InitDialog();
}

ShowHtmlBox::~ShowHtmlBox()
{
    sizeTimer.Stop();
}

int ShowHtmlBox::ShowModal()
{
    if (autoSize) {
        sizeTimer.SetOwner(this, ID_SIZE_TIMER);
        sizeTimer.StartOnce(20);
    }
    return wxDialog::ShowModal();
}

void ShowHtmlBox::OnSizeTimer(wxTimerEvent&)
{
    wxSize page = pHtmlWindow->GetVirtualSize();
    // The toolkit gives a dialog of the default size a size of its own, and
    // a page laid out in it is at least as large. The box takes the page's
    // own size instead: as narrow as its fixed parts (a table of a given
    // width) allow, as wide as its lines need up to the window's width, and
    // as high as that lays it out; never larger than the screen's work area.
    if (wxHtmlContainerCell* cells = pHtmlWindow->GetInternalRepresentation()) {
        const int windowWidth = pHtmlWindow->GetClientSize().x;
        cells->Layout(1);
        const int width =
            std::max(cells->GetWidth(), std::min(cells->GetMaxTotalWidth(), windowWidth));
        cells->Layout(width);
        page = wxSize(cells->GetWidth(), cells->GetHeight());
    }
    page.x += 2 * borderWidth;
    page.y += 2 * borderWidth;
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    SetClientSize(page.x, page.y);
    SetSize(std::min(GetSize().x, area.width), std::min(GetSize().y, area.height));
    Centre(wxBOTH);
}

void ShowHtmlBox::OnLinkClicked(wxHtmlLinkEvent& event)
{
    const wxString href = event.GetLinkInfo().GetHref();
    clickedLink = href;
    if (href == "close")
        EndModal(wxID_CANCEL);
    else if (href.StartsWith("_"))
        EndModal(wxID_OK);
    else
        wxLaunchDefaultBrowser(href, wxBROWSER_NEW_WINDOW);
}

void ShowHtmlBox::OnHtmlChar(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
        Close(false);
        break;
    default:
        event.Skip();
    }
}
