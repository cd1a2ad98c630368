#include "Utility/WindowManagerHelper.h"

#include "Platform/WindowPlacement.h"
#include "Utility/Helpers.h"
#include "Utility/MainWindowPlacement.h"
#include "Utility/TooltipPlacement.h"

#include <wx/config.h>
#include <wx/toplevel.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(WindowManagerHelper, wxEvtHandler)
    EVT_SIZE(WindowManagerHelper::OnSize)
    EVT_MOVE(WindowManagerHelper::OnMove)
    EVT_SHOW(WindowManagerHelper::OnShow)
wxEND_EVENT_TABLE()

namespace {

// Switches the store to a group for the lifetime of the object.
class ConfigPathScope
{
public:
    ConfigPathScope(wxConfigBase* config, const wxString& path)
        : store(config), oldPath(config->GetPath())
    {
        store->SetPath(path);
    }
    ~ConfigPathScope() { store->SetPath(oldPath); }
    ConfigPathScope(const ConfigPathScope&) = delete;
    ConfigPathScope& operator=(const ConfigPathScope&) = delete;

private:
    wxConfigBase* store;
    wxString oldPath;
};

// A stored coordinate or length as a whole number of pixels that the
// placement can work with: the file is the user's to edit, and a long does
// not fit an int. No screen comes near the bound.
int LayoutValue(long stored)
{
    constexpr long bound = 1L << 20;
    return static_cast<int>(std::clamp(stored, -bound, bound));
}

} // namespace

void ClampWindowLayout(wxPoint& position, wxSize& size, const wxSize& virtualScreen,
                       const wxSize& minSize)
{
    if (minSize.x > 0)
        size.x = std::max(size.x, minSize.x);
    if (minSize.y > 0)
        size.y = std::max(size.y, minSize.y);
    if (virtualScreen.x == 0 || virtualScreen.y == 0)
        return;
    size.x = std::min(size.x, virtualScreen.x);
    size.y = std::min(size.y, virtualScreen.y);
    position.x = std::min(std::max(position.x, 200 - size.x), virtualScreen.x - 100);
    position.y = std::min(std::max(position.y, 0), virtualScreen.y - 100);
}

WindowManagerHelper::WindowManagerHelper(wxTopLevelWindow* window, const wxString& name)
    : pWindow(window), layoutName(name)
{}

void WindowManagerHelper::LoadWindowLayout(wxPoint& position, wxSize& size, const wxSize& minSize)
{
    wxPoint storedPosition(-1, -1);
    wxSize storedSize = size;
    bool positionStored = false;
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        ConfigPathScope scope(config, "/Layout/" + layoutName);
        positionStored = config->HasEntry("PosX") && config->HasEntry("PosY");
        storedPosition.x = LayoutValue(config->ReadLong("PosX", -1));
        storedPosition.y = LayoutValue(config->ReadLong("PosY", -1));
        storedSize.x = LayoutValue(config->ReadLong("SizeW", size.x));
        storedSize.y = LayoutValue(config->ReadLong("SizeH", size.y));
        isMaximized = config->ReadBool("IsMaximized", false);
    }

    wxSize minimum = minSize;
    if (minimum == wxDefaultSize && pWindow && pWindow->GetHandle())
        minimum = pWindow->GetMinSize();
    ClampWindowLayout(storedPosition, storedSize, GetVirtualScreenSize(), minimum);
    // Kept on the virtual screen, a window may still show no more than a
    // corner, or lie under a panel: it comes up wholly inside the work area
    // of its monitor. Without a remembered position the window manager
    // places it, at a size that fits.
    const wxRect stored(storedPosition, storedSize);
    const wxRect kept = KeepInWorkArea(
        stored, GetMonitorWorkArea(positionStored ? stored.GetPosition() + stored.GetSize() / 2
                                                  : wxPoint(0, 0)));
    storedSize = kept.GetSize();
    if (positionStored)
        storedPosition = kept.GetPosition();

    posX = storedPosition.x;
    posY = storedPosition.y;
    sizeW = storedSize.x;
    sizeH = storedSize.y;
    position = storedPosition;
    size = storedSize;
    // The toolkit does not keep a creation position on this platform: give a
    // remembered one again once the window is on screen.
    pendingPosition = positionStored ? storedPosition : wxDefaultPosition;
}

void WindowManagerHelper::SaveWindowLayout()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    // A resize just before the save (the end of the session comes as a
    // signal, handled before the toolkit's next layout) has not reached us as
    // an event yet: a window on screen is saved as the display has it.
    wxRect frame;
    if (pWindow && IsNormal() && platform::GetTopLevelFrameRect(pWindow, frame)) {
        posX = frame.x;
        posY = frame.y;
        sizeW = frame.width;
        sizeH = frame.height;
    }
    {
        ConfigPathScope scope(config, "/Layout/" + layoutName);
        config->Write("PosX", static_cast<long>(posX));
        config->Write("PosY", static_cast<long>(posY));
        config->Write("SizeW", static_cast<long>(sizeW));
        config->Write("SizeH", static_cast<long>(sizeH));
        config->Write("IsMaximized", isMaximized);
    }
    config->Flush();
}

bool WindowManagerHelper::IsNormal() const
{
    return !pWindow->IsMaximized() && !pWindow->IsIconized();
}

void WindowManagerHelper::OnMove(wxMoveEvent& event)
{
    if (IsNormal()) {
        const wxPoint position = pWindow->GetPosition();
        posX = position.x;
        posY = position.y;
    }
    event.Skip();
}

void WindowManagerHelper::OnShow(wxShowEvent& event)
{
    if (event.IsShown() && pendingPosition != wxDefaultPosition && pWindow) {
        const wxPoint position = pendingPosition;
        pendingPosition = wxDefaultPosition;
        // After the show has completed, so that the window manager has
        // placed the window and our move is the last word.
        wxTopLevelWindow* window = pWindow;
        window->CallAfter([window, position] { platform::MoveTopLevelWindow(window, position); });
    }
    event.Skip();
}

void WindowManagerHelper::OnSize(wxSizeEvent& event)
{
    isMaximized = pWindow->IsMaximized();
    if (IsNormal()) {
        const wxPoint position = pWindow->GetPosition();
        const wxSize size = pWindow->GetSize();
        posX = position.x;
        posY = position.y;
        sizeW = size.x;
        sizeH = size.y;
    }
    event.Skip();
}
