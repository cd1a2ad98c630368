// The history tab's pastes: a clip (or the selected clips one by one) sent
// down the paste road into the program that was in front, the paste
// commands built on it, and the default action of an activated clip.
#include "App/HistoryTab/CHFrame.h"

#include "App/MainWindow/PasteService.h"
#include "Core/MultiplePastingTextBuilder.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/SynthesizedInput.h"
#include "GUI/CHTreeCtrl.h"
#include "Platform/FocusKeeper.h"
#include "Platform/HotKeys.h"
#include "Platform/Input.h"

#include <wx/app.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

namespace {

// Lets go of a Shift key that the user holds (Shift+Enter in the tree), so
// that it does not reach the program in front with the keystroke.
void LetGoOfShift()
{
    SendKeyUp(VK_SHIFT);
}

} // namespace

bool CHFrame::PasteClip(MCContentDataBasePtr clip, bool keepWindow,
                        MultiplePastingContolDataPtr choices)
{
    if (!paste)
        return false;
    if (!choices && (!clip || clip->formats.empty()))
        return false;
    return paste->Run(keepWindow, [&] {
        return choices ? PasteSelectionOneByOne(*choices) : paste->PutClipAndSendPaste(*clip);
    });
}

bool CHFrame::PasteSelectedClips(bool plainText)
{
    // Shift+Enter in the tree asks for plain text.
    if (platform::HeldModifiers() & platform::HOTKEY_MOD_SHIFT) {
        LetGoOfShift();
        plainText = true;
    }
    if (!pTree || !pDataProvider)
        return false;
    wxArrayTreeItemIds selection;
    const size_t selected = pTree->GetSelections(selection);
    if (selected <= 1) {
        const int id = pTree->GetMyItemId(pTree->GetFocusedItem());
        if (id == 0)
            return false;
        MCContentDataBasePtr clip = pDataProvider->GetClipboardContentDataBase(id);
        if (!clip)
            return false;
        if (plainText)
            ToPlainText(clip);
        // A picture has no text: nothing is pasted, and the clipboard keeps
        // what it holds.
        if (!clip || clip->formats.empty())
            return false;
        const bool pasted = PasteClip(clip, false, nullptr);
        if (pasted)
            HighlightPastedItem(wxTreeItemId());
        return pasted;
    }

    MultiplePastingTextBuilder builder(pTree->GetDataProvider(), pTree->GetSelectedClips());
    builder.isTexts = true;
    builder.isImages = false;
    builder.isFiles = false;
    // Oldest clip first, whichever end of the list the newest is at.
    builder.isReverse = pTree->newestAtTop;
    builder.separator = "\r\n\r\n";
    const wxString text = builder.Build();
    if (text.empty())
        return false;
    const bool pasted = PasteClip(MakeTextContent(text), false, nullptr);
    if (pasted && options.highlightPastedItems) {
        for (const wxTreeItemId item : selection)
            HighlightPastedItem(item);
    }
    return pasted;
}

void CHFrame::OnPasteClick(wxCommandEvent&)
{
    PasteSelectedClips(false);
}

void CHFrame::OnPastePlainClick(wxCommandEvent&)
{
    PasteSelectedClips(true);
}

void CHFrame::OnTreeItemActivated(wxTreeEvent&)
{
    wxArrayTreeItemIds selection;
    if (pTree->GetSelections(selection) > 1)
        vetoNextSelectionChange = true;
    platform::SafeYield(true);
    wxMilliSleep(25);
    const int id = options.pastingClipIsDefaultAction ? ID_PASTE : ID_COPY;
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

void CHFrame::OnTreeSelChanging(wxTreeEvent& event)
{
    if (vetoNextSelectionChange) {
        vetoNextSelectionChange = false;
        event.Veto();
        return;
    }
    event.Skip();
}
