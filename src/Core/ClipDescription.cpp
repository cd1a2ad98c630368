// Type, description and title of a clip, derived from its formats once when
// it is read from the clipboard, and the picture of a picture clip.
#include "Core/ClipDescription.h"

#include "Base/Dib.h"
#include "Base/DropFiles.h"
#include "Base/Utf16.h"
#include "Core/ClipFormatNames.h"
#include "Core/ClipType.h"
#include "Core/MCContentData.h"

#include <wx/image.h>
#include <wx/intl.h>

#include <algorithm>
#include <string_view>

int titleLength = defaultTitleLength;

namespace {

// As in ClipText.cpp: names are cut as the system's file-list reader does.
constexpr size_t maxFileNameUnits = 1023;

bool Has(const MCContentData& clip, int format)
{
    return clip.GetFormat(format) != nullptr;
}

// The picture format a clip is shown by: CF_DIBV5 first, then CF_DIB.
MCFormatDataPtr PictureFormat(const MCContentDataBase& clip)
{
    MCFormatDataPtr picture = clip.GetFormat(CF_DIBV5);
    return picture ? picture : clip.GetFormat(CF_DIB);
}

// Texts of more bytes than this (as UTF-16) are described in UTF-8: as a
// string of code points, four bytes each, the description alone would take
// twice the memory of the whole text.
constexpr size_t longTextBytes = 1 << 20;

// Sets the description of a text clip: its text up to the first NUL.
void DescribeText(MCContentData& clip)
{
    clip.descriptionUtf8.clear();
    const MCFormatDataPtr text = clip.GetFormat(CF_UNICODETEXT);
    if (!text) {
        clip.description = _("Can't make description and title :(");
        return;
    }
    const auto* units = static_cast<const char*>(text->data.GetData());
    const size_t size = text->data.GetDataLen();
    if (size <= longTextBytes) {
        clip.description = text->UnicodeText();
        return;
    }
    // The start that the title is made from, with a unit or two more to
    // tell whether the text goes on (a pair cut at the end of this start
    // lies past the title, whatever it decodes to).
    const size_t titleUnits = static_cast<size_t>(std::max(titleLength, 0));
    clip.description = platform::DecodeUtf16Le(units, std::min(size, 2 * (titleUnits + 2)), true);
    clip.descriptionUtf8 = platform::UnicodeTextToUtf8(std::string_view(units, size));
}

wxString FileDescription(const MCContentData& clip)
{
    const MCFormatDataPtr files = clip.GetFormat(CF_HDROP);
    if (!files || files->data.GetDataLen() == 0)
        return _("List of copied files:") + " Can't get information about files:(";
    wxString description = _("List of copied files:") + "\n\n";
    for (const wxString& name :
         platform::ParseDropFiles(files->data.GetData(), files->data.GetDataLen()))
        description << "\n" << platform::Utf16Left(name, maxFileNameUnits);
    return description;
}

wxString PictureDescription(const MCContentData& clip)
{
    const MCFormatDataPtr picture = PictureFormat(clip);
    platform::DibHeader header;
    if (!picture ||
        !platform::ReadDibHeader(picture->data.GetData(), picture->data.GetDataLen(), header) ||
        header.width <= 0)
        return _("Image: Can't get information about image:(");
    wxString description = wxString::Format(_("Image %ix%i, %i Bit Depth"), header.width,
                                            header.height, static_cast<int>(header.bitCount));
    if (!clip.appname.empty()) {
        description << _(" copied from ") << clip.appname;
        if (!clip.apptitle.empty())
            description << " : " << clip.apptitle;
    }
    return description;
}

} // namespace

int MCContentData::DetermineType()
{
    const bool picture = Has(*this, CF_DIB) || Has(*this, CF_DIBV5);
    const bool html = Has(*this, GetFormatIdByName("HTML Format"));
    const bool text = Has(*this, CF_UNICODETEXT);
    // A picture that comes with HTML but without text is a picture.
    if (picture && html && !text)
        type = CT_BITMAP;
    else if (Has(*this, CF_HDROP))
        type = CT_FILE;
    else if (html)
        type = CT_HTML;
    else if (Has(*this, GetFormatIdByName("Rich Text Format")))
        type = CT_RTF;
    else if (text)
        type = CT_TEXT;
    else if (picture)
        type = CT_BITMAP;
    else
        type = CT_UNKNOWN;
    return type;
}

void MCContentData::MakeDescription()
{
    descriptionUtf8.clear();
    switch (type) {
    case CT_TEXT:
    case CT_RTF:
    case CT_HTML:
        DescribeText(*this);
        if (!descriptionUtf8.empty()) {
            MakeTitle();
            description.clear(); // the whole description is the UTF-8
            return;
        }
        break;
    case CT_FILE:
        description = FileDescription(*this);
        break;
    case CT_BITMAP:
        description = PictureDescription(*this);
        break;
    case CT_UNKNOWN:
        description = wxString::Format(_("Unknown data format: Data was taken from %s - %s"),
                                       appname, apptitle);
        break;
    default:
        description = _("Unsupported data format");
        break;
    }
    MakeTitle();
}

void MCContentData::MakeTitle()
{
    // Lengths count UTF-16 units; a surrogate pair is never cut in half.
    const size_t limit = titleLength > 0 ? static_cast<size_t>(titleLength) : 0;
    title = platform::Utf16Left(description, limit);
    if (title.length() < description.length())
        title += "...";
    for (auto it = title.begin(); it != title.end(); ++it) {
        if (*it == '\t' || *it == '\n' || *it == '\r')
            *it = ' ';
    }
}

wxBitmap GetBitmapFromContent(std::shared_ptr<MCContentDataBase> clip)
{
    if (!clip)
        return wxBitmap();
    const MCFormatDataPtr picture = PictureFormat(*clip);
    wxImage image;
    if (!picture || picture->data.GetDataLen() == 0 ||
        !platform::DecodeDib(picture->data.GetData(), picture->data.GetDataLen(), image))
        return wxBitmap();
    return wxBitmap(image);
}
