// Text taken from clips: the source address of "HTML Format" data, and the
// plain-text forms of a clip used for pasting as text.
#include "Core/MyClipboardBase.h"

#include "Base/ClipboardFormats.h"
#include "Base/DropFiles.h"
#include "Base/Utf16.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// A name read from a file list is cut as the system's file-list reader cuts
// it into its 1024-unit buffer.
constexpr size_t maxFileNameUnits = 1023;

} // namespace

wxString ExtractSourceUrl(const char* htmlData)
{
    if (htmlData == nullptr)
        return wxString();
    return ExtractSourceUrl(htmlData, std::strlen(htmlData));
}

wxString ExtractSourceUrl(const char* htmlData, size_t size)
{
    if (htmlData == nullptr)
        return wxString();
    if (const void* nul = std::memchr(htmlData, 0, size))
        size = static_cast<const char*>(nul) - htmlData;
    // A plain search: one pass over the data however long it is.
    const std::string_view text(htmlData, size);
    constexpr std::string_view key = "SourceURL:";
    const size_t keyAt = text.find(key);
    if (keyAt == std::string_view::npos)
        return wxString();
    const size_t start = keyAt + key.size();
    const size_t end = text.find_first_of(" \t\n\v\f\r", start);
    // An address that runs to the end of the data, with no white space
    // after it, is not taken.
    if (end == std::string_view::npos)
        return wxString();
    return platform::DecodeUtf8OrLatin1(text.data() + start, end - start);
}

MCContentDataBasePtr MakeTextContent(const wxString& text)
{
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(CF_UNICODETEXT);
    platform::AppendUtf16Le(format->data, text, true);
    auto clip = std::make_shared<MCContentDataBase>();
    clip->AddFormat(format);
    return clip;
}

void ToPlainText(MCContentDataBasePtr& clip)
{
    if (!clip)
        return;
    const MCFormatDataPtr files = clip->GetFormat(CF_HDROP);
    if (files && files->data.GetDataLen() > 0 && !clip->GetFormat(CF_UNICODETEXT)) {
        wxString text;
        for (const wxString& name :
             platform::ParseDropFiles(files->data.GetData(), files->data.GetDataLen()))
            text << "\r\n" << platform::Utf16Left(name, maxFileNameUnits);
        clip = MakeTextContent(text);
        return;
    }
    std::erase_if(clip->formats,
                  [](const MCFormatDataPtr& format) { return format->format != CF_UNICODETEXT; });
}
