#include "Core/ClipPreview.h"

#include "Base/Dib.h"
#include "Base/DropFiles.h"
#include "Base/Utf16.h"
#include "Core/ClipFormatNames.h"
#include "Core/RtfText.h"

#include <wx/intl.h>

namespace {

// A name read from a file list is cut as the system's file-list reader cuts
// it into its 1024-unit buffer.
constexpr size_t maxFileNameUnits = 1023;

wxString FileListText(const MCFormatData& files)
{
    wxString text = _("List of copied files:") + "\n\n";
    for (const wxString& name :
         platform::ParseDropFiles(files.data.GetData(), files.data.GetDataLen()))
        text << "\n" << platform::Utf16Left(name, maxFileNameUnits);
    return text;
}

wxString PictureText(const MCFormatData& picture)
{
    platform::DibHeader header;
    // The header comes from another program: its fields are read only when
    // the bytes hold the whole header they announce.
    if (!platform::ReadDibHeader(picture.data.GetData(), picture.data.GetDataLen(), header))
        return wxString();
    return wxString::Format(_("Image %ix%i, %i Bit Depth"), static_cast<int>(header.width),
                            static_cast<int>(header.height), static_cast<int>(header.bitCount));
}

} // namespace

wxString MakeClipPreviewText(const MCContentDataBase& clip)
{
    if (const MCFormatDataPtr rtf = clip.GetFormat(GetFormatIdByName("Rich Text Format")))
        return RtfToPlainText(static_cast<const char*>(rtf->data.GetData()),
                              rtf->data.GetDataLen());
    if (const MCFormatDataPtr text = clip.GetFormat(CF_UNICODETEXT))
        return text->UnicodeText();
    const MCFormatDataPtr files = clip.GetFormat(CF_HDROP);
    if (files && files->data.GetDataLen() > 0)
        return FileListText(*files);
    MCFormatDataPtr picture = clip.GetFormat(CF_DIBV5);
    if (!picture)
        picture = clip.GetFormat(CF_DIB);
    if (picture && picture->data.GetDataLen() > 0)
        return PictureText(*picture);
    return wxString();
}
