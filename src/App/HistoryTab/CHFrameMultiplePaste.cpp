// The history tab's multiple pasting: the dialog's choices carried out on the
// paste road, as one joined text or clip by clip with separators.
#include "App/HistoryTab/CHFrame.h"

#include "App/MainWindow/PasteService.h"
#include "Core/ModalScope.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/SynthesizedInput.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/MultiplePasteSequence.h"
#include "GUI/MultiplePasting.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

bool CHFrame::PasteSelectionOneByOne(const MultiplePastingContolData& choices)
{
    bool pasted = false;
    // A clip that cannot be read is passed over with its separator: the
    // separators then still stand between the clips that were pasted.
    bool skipping = false;
    for (const MultiplePasteStep& step : BuildMultiplePasteSteps(pTree, choices)) {
        switch (step.kind) {
        case MultiplePasteStep::PASTE_CLIP: {
            MCContentDataBasePtr clip =
                pDataProvider ? pDataProvider->GetClipboardContentDataBase(step.clipId) : nullptr;
            skipping = !clip;
            if (skipping) {
                wxLogError(_("Clip %d could not be read: it was left out of the paste."),
                           step.clipId);
                break;
            }
            // A clip that did not reach the clipboard ends the run: what
            // follows would land in the wrong place.
            if (!paste->PutClipAndSendPaste(*clip))
                return pasted;
            pasted = true;
            break;
        }
        case MultiplePasteStep::PASTE_TEXT:
            if (skipping)
                break;
            if (!paste->PutClipAndSendPaste(*MakeTextContent(step.text)))
                return pasted;
            pasted = true;
            break;
        case MultiplePasteStep::KEYSTROKE:
            if (skipping)
                break;
            SendKeyPress(step.virtualKey);
            wxMilliSleep(separatorKeyPauseMs);
            break;
        }
    }
    return pasted;
}

void CHFrame::OnMultiplePastingUpdateUI(wxUpdateUIEvent& event)
{
    wxArrayTreeItemIds selection;
    event.Enable(pTree && pTree->GetSelections(selection) > 1);
}

void CHFrame::OnMultiplePastingClick(wxCommandEvent&)
{
    ModalScope modal(ModalDialogs());
    MultiplePasting dialog(
        this, MultiplePasting::ID_DIALOG, _("Multiple Pasting"), wxDefaultPosition, wxDefaultSize,
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxWANTS_CHARS);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The main window hides for the paste, which it does not while a modal
    // dialog runs.
    modal.End();
    const MultiplePastingContolDataPtr choices = dialog.GetControlData();
    wxArrayTreeItemIds selection;
    pTree->GetSelections(selection);
    bool pasted = false;
    if (choices->asPlainText) {
        const std::vector<MultiplePasteStep> steps = BuildMultiplePasteSteps(pTree, *choices);
        if (!steps.empty())
            pasted = PasteClip(MakeTextContent(steps.front().text), false, nullptr);
    } else {
        pasted = PasteClip(nullptr, false, choices);
    }
    if (pasted && options.highlightPastedItems) {
        for (const wxTreeItemId item : selection)
            HighlightPastedItem(item);
    }
}
