#include "GUI/MultiplePasteSequence.h"

#include "Core/ClipType.h"
#include "Core/MultiplePastingTextBuilder.h"
#include "GUI/CHTreeCtrl.h"

namespace {

// The steps that separate one clip from the next (and end the last one).
void AddSeparator(std::vector<MultiplePasteStep>& steps, const MultiplePastingContolData& data)
{
    auto key = [&steps](int virtualKey) {
        MultiplePasteStep step;
        step.kind = MultiplePasteStep::KEYSTROKE;
        step.virtualKey = virtualKey;
        steps.push_back(step);
    };
    switch (data.separatorType) {
    case MultiplePastingContolData::ST_ENTER:
        key(separatorEnterKey);
        break;
    case MultiplePastingContolData::ST_TWO_ENTERS:
        key(separatorEnterKey);
        key(separatorEnterKey);
        break;
    case MultiplePastingContolData::ST_TAB:
        key(separatorTabKey);
        break;
    default:
        if (!data.separator.empty()) {
            MultiplePasteStep step;
            step.kind = MultiplePasteStep::PASTE_TEXT;
            step.text = data.separator;
            steps.push_back(step);
        }
    }
}

} // namespace

wxString MultiplePastingTextSeparator(const MultiplePastingContolData& data)
{
    switch (data.separatorType) {
    case MultiplePastingContolData::ST_ENTER:
        return "\r\n";
    case MultiplePastingContolData::ST_TWO_ENTERS:
        return "\r\n\r\n";
    case MultiplePastingContolData::ST_TAB:
        return "\t";
    default:
        return data.separator;
    }
}

void SetUpTextBuilder(MultiplePastingTextBuilder& builder, const MultiplePastingContolData& data)
{
    builder.isTexts = data.isTexts;
    builder.isFiles = data.isFiles;
    builder.isImages = false;
    builder.isReverse = data.isReverse;
    builder.separator = MultiplePastingTextSeparator(data);
}

std::vector<MultiplePasteStep> BuildMultiplePasteSteps(CHTreeCtrl* tree,
                                                       const MultiplePastingContolData& data)
{
    std::vector<MultiplePasteStep> steps;
    if (!tree)
        return steps;
    if (data.asPlainText) {
        MultiplePastingTextBuilder builder(tree->GetDataProvider(), tree->GetSelectedClips());
        SetUpTextBuilder(builder, data);
        MultiplePasteStep step;
        step.kind = MultiplePasteStep::PASTE_TEXT;
        step.text = builder.Build();
        if (!step.text.empty())
            steps.push_back(step);
        return steps;
    }
    wxArrayTreeItemIds selection;
    const size_t count = tree->GetSelections(selection);
    for (size_t i = 0; i < count; ++i) {
        const wxTreeItemId item = selection[data.isReverse ? count - i - 1 : i];
        if (!ClipTypeTakesPart(tree->GetMyItemType(item), data.isTexts, data.isFiles,
                               data.isImages))
            continue;
        MultiplePasteStep step;
        step.clipId = tree->GetMyItemId(item);
        steps.push_back(step);
        AddSeparator(steps, data);
    }
    return steps;
}
