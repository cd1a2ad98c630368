// The main window's side of the paste road: what a paste does to the window
// (hide, show, the target in front) and its counters.
#include "App/MainWindow/MainFrame.h"

namespace {

class MainFramePasteWindow : public PasteService::Window
{
public:
    explicit MainFramePasteWindow(MainFrame& frame) : frame(frame) {}

    void CountUse(bool copy) override { frame.IncreaseUseCounter(copy); }
    void Hide() override { frame.MinimizeToTray(); }
    void Show() override { frame.ShowWindow(false); }
    bool IsShown() const override { return frame.IsShown(); }
    void BringPasteTargetToFront(bool windowHidden) override
    {
        frame.BringPasteTargetToFront(windowHidden);
    }
    bool PracticeOpen() const override { return frame.pTutorialWizard != nullptr; }

private:
    MainFrame& frame;
};

} // namespace

void MainFrame::MakePasteService()
{
    pasteWindow = std::make_unique<MainFramePasteWindow>(*this);
    paste =
        std::make_unique<PasteService>(*this, *pasteWindow, captureGate, *this, pBaseFormatFilter);
}
