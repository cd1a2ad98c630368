#pragma once

#include "App/MainWindow/TabServices.h"
#include "App/MainWindow/WindowPresenter.h"
#include "Core/CaptureGate.h"
#include "Core/ModalScope.h"
#include "StubHosts.h"

#include <wx/bitmap.h>
#include <wx/frame.h>

#include <cstdint>

// The main window's services for a tab that a test makes on a plain frame
// (or on none): the frame is the parent of its dialogs and toolbars; there
// are no tooltips, title, counters or other tab, and the window never counts
// as active.
class StandInMainWindow : public WindowPresenter, public TabServices
{
public:
    wxWindow& Window() override { return *frame; }
    bool IsWindowActive() override { return false; }
    wxRect WindowScreenRect() override { return frame->GetScreenRect(); }
    void InstallMenuBar(wxMenuBar*) override {}
    void ShowTitle(const wxString&) override {}
    void ShowTextTooltip(const wxString&, int, int, int, int) override {}
    void ShowImageTooltip(wxBitmap, int, int, int, int) override {}
    void HideTooltip() override {}
    void KeepTooltip() override {}
    void ShowTabTooltipOnceActive() override {}
    void ShowWindow(bool) override {}
    void ToggleMainWindow() override {}
    void MinimizeToTray() override {}
    void BringPasteTargetToFront(bool) override {}
    bool PracticeOpen() override { return false; }
    void Quit(bool) override {}
    ModalCount& ModalDialogs() override { return modalDialogs; }
    bool ConsumeContextMenuSuppression() override { return false; }

    HistoryHost& History() override { return history; }
    CaptureGate& Gate() override { return gate; }
    void CaptureReadWasVoid() override {}
    MyClipboardBaseFormatFilter* BaseFormatFilter() override { return nullptr; }
    void IncreaseUseCounter(bool) override {}
    bool IsHotKeyDisabledForForegroundApp() override { return false; }
    void UnlockOtherTabs(const wxString&) override {}
    SNFrame* SnippetsTab() override { return nullptr; }
    void ShowSnippetsTab() override {}
    void FlipOption(bool MainFrameOptions::*) override {}

    wxFrame* frame = nullptr;

private:
    ModalCount modalDialogs;
    StubHistoryHost history;
    long noDelay = 0;
    CaptureGate gate{noDelay, [] { return int64_t(0); },
                     [](int) {
                     }};
};
