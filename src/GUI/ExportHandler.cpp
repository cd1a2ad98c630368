#include "GUI/ExportHandler.h"

#include "Base/ClipboardFormats.h"
#include "Core/ClipDescription.h"
#include "Core/ClipType.h"
#include "Core/ExportNames.h"
#include "Core/MyDataProvider.h"
#include "GUI/CHTreeCtrl.h"
#include "Utility/Helpers.h"

#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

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
    wxString reason;
    if (SaveClip(item, path, &reason))
        ++exportedCount;
    else
        AddFailure(path, reason);
}

void ExportHandler::AddFailure(const wxString& path, const wxString& reason)
{
    failures.Add(path + ": " + reason);
}

wxString ExportHandler::CollectText()
{
    isSingleFile = true;
    isImages = false;
    text.clear();
    exportedCount = 0;
    failures.clear();
    for (selCurrent = 0; selCurrent < selCount; ++selCurrent)
        ProcessClip(wxString());
    return text;
}

bool ExportHandler::ExportToSingleFile(const wxString& path)
{
    CollectText();
    wxString reason;
    if (SaveTextToFile(path, Header(wxDateTime::Now()) + text, true, &reason))
        return true;
    // Nothing reached the disk: no clip counts as exported.
    exportedCount = 0;
    AddFailure(path, reason);
    return false;
}

bool ExportHandler::ExportToSetOfFiles(const wxString& path)
{
    isSingleFile = false;
    exportedCount = 0;
    failures.clear();
    wxString folder = path;
    if (!folder.EndsWith(wxFILE_SEP_PATH))
        folder += wxFILE_SEP_PATH;
    // Only the last level is made; the clips are the user's alone. Without
    // the folder no file can be written: it is the one failure to name.
    if (::mkdir(folder.utf8_str(), 0700) != 0 && errno != EEXIST) {
        AddFailure(path, wxString::FromUTF8(std::strerror(errno)));
        return false;
    }
    for (selCurrent = 0; selCurrent < selCount; ++selCurrent)
        ProcessClip(folder);
    return failures.empty();
}

bool ExportHandler::SaveClip(const wxTreeItemId& item, const wxString& path, wxString* error)
{
    MyDataProvider* provider = Provider();
    if (!pTree || !item.IsOk() || !provider) {
        if (error)
            *error = _("The clip could not be read");
        return false;
    }
    const int id = pTree->GetMyItemId(item);
    const int type = pTree->GetMyItemType(item);
    if (type == CT_BITMAP)
        return SaveImageToFile(provider->GetClipboardContentDataBase(id), path, error);
    if (type == CT_FILE)
        return SaveTextToFile(path, provider->GetDescriptionById(id), true, error);
    // A clip without text still gives its (empty) file.
    wxString clipText;
    if (ClipText(id, clipText))
        clipText += "\n\n";
    return SaveTextToFile(path, clipText, true, error);
}

bool ExportHandler::SaveImageToFile(const MCContentDataBasePtr& clip, const wxString& path,
                                    wxString* error)
{
    const wxBitmap bitmap = GetBitmapFromContent(clip);
    if (!bitmap.IsOk()) {
        if (error)
            *error = _("The clip holds no picture");
        return false;
    }
    // Encoded in memory first: the picture writers go on after a failed
    // write and leave no trace of why it failed.
    wxMemoryOutputStream encoded;
    {
        wxLogNull quiet;
        if (!bitmap.ConvertToImage().SaveFile(encoded, GetBitmapTypeByExtension(path))) {
            if (error)
                *error = _("The picture could not be encoded");
            return false;
        }
    }
    const wxStreamBuffer* bytes = encoded.GetOutputStreamBuffer();
    return WriteFileWhole(
        path,
        [bytes](int fd) { return WriteAll(fd, bytes->GetBufferStart(), bytes->GetIntPosition()); },
        error);
}
