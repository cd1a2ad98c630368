#include "GUI/ExportHandler.h"

#include "Core/CHTreeCtrl.h"
#include "Core/ClipDescription.h"
#include "Core/ClipType.h"
#include "Core/MyDataProvider.h"
#include "Platform/ClipboardFormats.h"
#include "Platform/Utf16.h"
#include "Utility/Helpers.h"

ExportHandler::ExportHandler(CHTreeCtrl* tree) : pTree(tree)
{
    if (pTree)
        selCount = static_cast<int>(pTree->GetSelections(selection));
}

void ExportHandler::SaveClip(const wxTreeItemId& item, const wxString& path)
{
    if (!pTree || !item.IsOk())
        return;
    MyDataProvider* provider = pTree->GetDataProvider();
    const int id = pTree->GetMyItemId(item);
    const int type = pTree->GetMyItemType(item);
    if (type == CT_BITMAP) {
        if (provider)
            SaveImageToFile(provider->GetClipboardContentDataBase(id), path);
        return;
    }
    if (type == CT_FILE) {
        SaveTextToFile(path, provider ? provider->GetDescriptionById(id) : wxString(), true);
        return;
    }
    // A clip without text still gives its (empty) file.
    wxString clipText;
    const MCContentDataBasePtr clip =
        provider ? provider->GetClipboardContentDataBase(id) : nullptr;
    if (const MCFormatDataPtr format = clip ? clip->GetFormat(CF_UNICODETEXT) : nullptr)
        clipText =
            platform::DecodeUtf16Le(format->data.GetData(), format->data.GetDataLen(), true) +
            "\n\n";
    SaveTextToFile(path, clipText, true);
}

void ExportHandler::SaveImageToFile(const MCContentDataBasePtr& clip, const wxString& path)
{
    const wxBitmap bitmap = GetBitmapFromContent(clip);
    if (bitmap.IsOk())
        bitmap.ConvertToImage().SaveFile(path, GetBitmapTypeByExtension(path));
}
