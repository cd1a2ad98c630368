// The interface look of the main window: the user's font, colours and line
// height for both tabs' trees and search fields and for the text tooltip.
#include "App/MainWindow/MainFrame.h"

#include "App/MainWindow/MyTabFrameBase.h"
#include "App/SnippetsTab/SNFrame.h"
#include "GUI/FixedRowTreeCtrl.h"
#include "Options/MainFrameOptions.h"
#include "Platform/TrackingTooltip.h"
#include "Utility/Helpers.h"

#include <wx/config.h>

namespace {

// Without the user's look the rows are 1.6 times their initial height.
constexpr unsigned defaultLineHeight = 16;

} // namespace

void MainFrame::ApplyInterfaceSettings()
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    const bool custom = ReadStoredBool(config, "/Options/UseCustomInterfaceSettings");
    if (!custom) {
        const int height = static_cast<int>(static_cast<double>(treeItemHeight) * 1.6);
        for (MyTabFrameBase* tab : {pHistoryTab, static_cast<MyTabFrameBase*>(pSnippetsTab)}) {
            if (FixedRowTreeCtrl* tree = tab ? tab->GetTree() : nullptr)
                tree->SetItemHeight(height);
        }
        return;
    }

    const wxFont font = GetFontFromConfig("/Options/InterfaceFont");
    if (tooltipWindow)
        tooltipWindow->SetFont(font);
    for (MyTabFrameBase* tab : {pHistoryTab, static_cast<MyTabFrameBase*>(pSnippetsTab)}) {
        if (!tab)
            continue;
        // One default for the background everywhere: white, as the options
        // page shows it.
        const wxString textColour = ReadStoredText(config, "/Options/InterfaceFgColour");
        const wxString backgroundColour = ReadStoredText(config, "/Options/InterfaceBgColour");
        const auto lineHeight =
            static_cast<unsigned>(ReadNumberOption("/Options/InterfaceLineHeight"));
        tab->ApplyInterfaceSettings(font, backgroundColour, textColour, lineHeight,
                                    static_cast<unsigned>(treeItemHeight));
    }
    Update();
}

void MainFrame::RestoreDefaultInterfaceSettings()
{
    if (tooltipWindow)
        tooltipWindow->SetFont(defaultTreeFont);
    for (MyTabFrameBase* tab : {pHistoryTab, static_cast<MyTabFrameBase*>(pSnippetsTab)}) {
        if (tab)
            tab->ApplyInterfaceSettings(defaultTreeFont, defaultTreeBgColour, defaultTreeFgColour,
                                        defaultLineHeight, static_cast<unsigned>(treeItemHeight));
    }
    Update();
}
