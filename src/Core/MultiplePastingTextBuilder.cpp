#include "Core/MultiplePastingTextBuilder.h"

#include "Core/CHTreeCtrl.h"
#include "Core/ClipType.h"
#include "Core/MyDataProvider.h"
#include "Platform/ClipboardFormats.h"

MultiplePastingTextBuilder::MultiplePastingTextBuilder(CHTreeCtrl* tree) : pTree(tree)
{
    if (pTree)
        selCount = static_cast<int>(pTree->GetSelections(selection));
}

wxString MultiplePastingTextBuilder::Build()
{
    wxString result;
    if (!pTree)
        return result;
    // Without a database, a file list reads as an empty description and any
    // other clip as missing, exactly as when the database fails to return them.
    MyDataProvider* provider = pTree->GetDataProvider();
    for (selCurrent = 0; selCurrent < selCount; ++selCurrent) {
        const wxTreeItemId item =
            selection[static_cast<size_t>(isReverse ? selCount - selCurrent - 1 : selCurrent)];
        const int type = pTree->GetMyItemType(item);
        if (!ClipTypeTakesPart(type, isTexts, isFiles, isImages))
            continue;
        const int id = pTree->GetMyItemId(item);
        if (type == CT_FILE) {
            wxString files = provider ? provider->GetDescriptionById(id) : wxString();
            files.Replace("\n", "\r\n");
            result += files + separator;
            continue;
        }
        const MCContentDataBasePtr clip =
            provider ? provider->GetClipboardContentDataBase(id) : nullptr;
        const MCFormatDataPtr text = clip ? clip->GetFormat(CF_UNICODETEXT) : nullptr;
        if (!text)
            continue;
        result += text->UnicodeText();
        result += separator;
    }
    return result;
}
