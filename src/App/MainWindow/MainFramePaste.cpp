// The main window's side of the paste road: the road itself, which reaches
// the window as its presenter and the counters as the tabs' services.
#include "App/MainWindow/MainFrame.h"

void MainFrame::MakePasteService()
{
    paste = std::make_unique<PasteService>(*this, *this, *this);
}

bool MainFrame::PracticeOpen()
{
    return pTutorialWizard != nullptr;
}
