#include "GUI/ExportHandler.h"

#include "Core/CHTreeCtrl.h"
#include "Core/ClipDescription.h"
#include "Core/ClipType.h"
#include "Core/ExportNames.h"
#include "Core/MyDataProvider.h"
#include "Platform/ClipboardFormats.h"
#include "Utility/Helpers.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

ExportHandler::ExportHandler(CHTreeCtrl* tree) : pTree(tree)
{
    if (pTree)
        selCount = static_cast<int>(pTree->GetSelections(selection));
}

MyDataProvider* ExportHandler::Provider() const
{
    return pTree ? pTree->GetDataProvider() : nullptr;
}

bool ExportHandler::ClipText(int id, wxString& clipText) const
{
    MyDataProvider* provider = Provider();
    const MCContentDataBasePtr clip =
        provider ? provider->GetClipboardContentDataBase(id) : nullptr;
    const MCFormatDataPtr format = clip ? clip->GetFormat(CF_UNICODETEXT) : nullptr;
    if (!format)
        return false;
    clipText = format->UnicodeText();
    return true;
}

wxString ExportHandler::Header(const wxDateTime& when)
{
    return wxString::Format(_("\tSaved from Kestrilog %s\n\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-"
                              "=-=-=-=-=-=-=-=-=\n\n"),
                            when.Format("%#c"));
}

void ExportHandler::ProcessClip(const wxString& prefix)
{
    if (!pTree || selCurrent < 0 || selCurrent >= selCount)
        return;
    const wxTreeItemId item = selection[static_cast<size_t>(selCurrent)];
    const int type = pTree->GetMyItemType(item);
    if (!ClipTypeTakesPart(type, isTexts, isFiles, isImages))
        return;
    const int id = pTree->GetMyItemId(item);

    if (isSingleFile) {
        MyDataProvider* provider = Provider();
        if (type == CT_FILE)
            text += (provider ? provider->GetDescriptionById(id) : wxString()) + "\n\n";
        else if (wxString clipText; ClipText(id, clipText))
            text += clipText + "\n\n";
        ++exportedCount;
        return;
    }

    const wxString extension = type == CT_BITMAP ? imageExtension : wxString(".txt");
    const wxString path = prefix + ClipFileName(id, pTree->GetItemText(item), extension);
    if (SaveClip(item, path))
        ++exportedCount;
    else
        failedFiles.Add(path);
}

wxString ExportHandler::CollectText()
{
    isSingleFile = true;
    isImages = false;
    text.clear();
    exportedCount = 0;
    failedFiles.clear();
    for (selCurrent = 0; selCurrent < selCount; ++selCurrent)
        ProcessClip(wxString());
    return text;
}

bool ExportHandler::ExportToSingleFile(const wxString& path)
{
    CollectText();
    if (SaveTextToFile(path, Header(wxDateTime::Now()) + text, true))
        return true;
    // Nothing reached the disk: no clip counts as exported.
    exportedCount = 0;
    failedFiles.Add(path);
    return false;
}

bool ExportHandler::ExportToSetOfFiles(const wxString& path)
{
    isSingleFile = false;
    exportedCount = 0;
    failedFiles.clear();
    wxString folder = path;
    if (!folder.EndsWith(wxFILE_SEP_PATH))
        folder += wxFILE_SEP_PATH;
    // Only the last level is made; the clips are the user's alone.
    if (!wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, 0700);
    for (selCurrent = 0; selCurrent < selCount; ++selCurrent)
        ProcessClip(folder);
    return failedFiles.empty();
}

bool ExportHandler::SaveClip(const wxTreeItemId& item, const wxString& path)
{
    if (!pTree || !item.IsOk())
        return false;
    MyDataProvider* provider = Provider();
    const int id = pTree->GetMyItemId(item);
    const int type = pTree->GetMyItemType(item);
    if (type == CT_BITMAP)
        return provider && SaveImageToFile(provider->GetClipboardContentDataBase(id), path);
    if (type == CT_FILE)
        return SaveTextToFile(path, provider ? provider->GetDescriptionById(id) : wxString(), true);
    // A clip without text still gives its (empty) file.
    wxString clipText;
    if (ClipText(id, clipText))
        clipText += "\n\n";
    return SaveTextToFile(path, clipText, true);
}

bool ExportHandler::SaveImageToFile(const MCContentDataBasePtr& clip, const wxString& path)
{
    const wxBitmap bitmap = GetBitmapFromContent(clip);
    if (!bitmap.IsOk())
        return false;
    // The toolkit reports a failed write in its log; the caller names the file.
    wxLogNull quiet;
    return bitmap.ConvertToImage().SaveFile(path, GetBitmapTypeByExtension(path));
}
