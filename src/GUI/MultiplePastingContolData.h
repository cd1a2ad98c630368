#pragma once

// The choices of the multiple-pasting dialog, handed to the history tab by
// shared pointer: how the selected clips are pasted, which kinds take part,
// in which order, and what separates them.

#include <wx/string.h>

#include <memory>

class MultiplePastingContolData
{
public:
    enum SeparatorType
    {
        ST_ENTER = 0,
        ST_TWO_ENTERS = 1,
        ST_TAB = 2,
        ST_CUSTOM = 3,
    };

    // True: one plain-text clip joined from the selection; false: the clips
    // themselves, one after the other.
    bool asPlainText = true;
    bool isTexts = true;
    bool isImages = true;
    bool isFiles = true;
    bool isReverse = false; // from the last selected item to the first
    int separatorType = ST_ENTER;
    // The custom separator (type 3 only), line breaks as "\r\n".
    wxString separator;
};

using MultiplePastingContolDataPtr = std::shared_ptr<MultiplePastingContolData>;
