#include "Core/MultiplePastingTextBuilder.h"

#include "Base/ClipboardFormats.h"
#include "Core/ClipType.h"
#include "Core/MyDataProvider.h"

#include <utility>

MultiplePastingTextBuilder::MultiplePastingTextBuilder(MyDataProvider* provider,
                                                       std::vector<Clip> selection)
    : provider(provider), selection(std::move(selection))
{}

wxString MultiplePastingTextBuilder::Build()
{
    wxString result;
    const size_t count = selection.size();
    for (size_t step = 0; step < count; ++step) {
        const Clip& clip = selection[isReverse ? count - step - 1 : step];
        if (!ClipTypeTakesPart(clip.type, isTexts, isFiles, isImages))
            continue;
        if (clip.type == CT_FILE) {
            wxString files = provider ? provider->GetDescriptionById(clip.id) : wxString();
            files.Replace("\n", "\r\n");
            result += files + separator;
            continue;
        }
        const MCContentDataBasePtr content =
            provider ? provider->GetClipboardContentDataBase(clip.id) : nullptr;
        const MCFormatDataPtr text = content ? content->GetFormat(CF_UNICODETEXT) : nullptr;
        if (!text)
            continue;
        result += text->UnicodeText();
        result += separator;
    }
    return result;
}
