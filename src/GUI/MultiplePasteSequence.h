#pragma once

// What pasting the clips selected in the history tree does, step by step, as
// the multiple-pasting dialog's choices say: either one text clip joined from
// their texts, or the clips of the chosen kinds themselves, one after the
// other in tree order (from the last one when reversed), each followed by the
// separator: Enter, two Enters or Tab keystrokes, or the custom separator as
// a text clip of its own. The history tab's paste routine runs the steps.

#include "GUI/MultiplePastingContolData.h"

#include <wx/string.h>

#include <vector>

class CHTreeCtrl;
class MultiplePastingTextBuilder;

struct MultiplePasteStep
{
    enum Kind
    {
        PASTE_CLIP, // the stored clip `clipId`, with all its formats
        PASTE_TEXT, // a text clip of `text`
        KEYSTROKE,  // the key `virtualKey` pressed and released, then a pause
    };

    Kind kind = PASTE_CLIP;
    int clipId = 0;
    wxString text;
    int virtualKey = 0;

    bool operator==(const MultiplePasteStep& other) const = default;
};

// The virtual-key codes of the separator keystrokes.
constexpr int separatorEnterKey = 0x0D;
constexpr int separatorTabKey = 0x09;
// How long the paste routine waits after each separator keystroke.
constexpr int separatorKeyPauseMs = 50;

// The separator text the plain-text paste puts after every clip.
wxString MultiplePastingTextSeparator(const MultiplePastingContolData& data);

// A text builder set up for the plain-text paste: text kinds and file lists
// as chosen, never pictures, in the chosen order, with the separator.
void SetUpTextBuilder(MultiplePastingTextBuilder& builder, const MultiplePastingContolData& data);

// The steps for the tree's selection as it is now. An empty text (no clip
// of the chosen kinds has any) gives no step.
std::vector<MultiplePasteStep> BuildMultiplePasteSteps(CHTreeCtrl* tree,
                                                       const MultiplePastingContolData& data);
