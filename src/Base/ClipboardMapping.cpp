#include "Base/ClipboardMapping.h"

#include "Base/CfHtml.h"
#include "Base/ClipboardFormats.h"
#include "Base/Dib.h"
#include "Base/DropFiles.h"
#include "Base/Utf16.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace platform {

const char* const passwordManagerHintTarget = "x-kde-passwordManagerHint";
const char* const viewerIgnoreFormatName = "Clipboard Viewer Ignore";

namespace {

constexpr const char* htmlFormatName = "HTML Format";
constexpr const char* rtfFormatName = "Rich Text Format";
constexpr const char* utf8PlainTarget = "text/plain;charset=utf-8";

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "text/plain;charset=utf-8" is written in several ways (case, blanks, quotes).
bool IsUtf8PlainTarget(std::string_view target)
{
    std::string compact;
    for (char c : Lower(target)) {
        if (c != ' ' && c != '"')
            compact += c;
    }
    return compact == utf8PlainTarget;
}

// A family of targets that all give one Windows format.
struct Family
{
    int format;
    std::vector<std::string> members; // best first
};

const std::vector<Family>& Families()
{
    static const std::vector<Family> families = {
        {CF_UNICODETEXT, {"UTF8_STRING", utf8PlainTarget, "text/plain", "STRING", "TEXT"}},
        {RegisterClipboardFormat(htmlFormatName), {"text/html"}},
        {RegisterClipboardFormat(rtfFormatName), {"text/rtf", "application/rtf"}},
        {CF_DIB, {"image/png", "image/bmp", "image/x-bmp", "image/x-MS-bmp"}},
        {CF_HDROP, {"text/uri-list", "x-special/gnome-copied-files"}},
    };
    return families;
}

// The family and rank of a target, or null.
const Family* FindFamily(const std::string& target, size_t& rank)
{
    for (const Family& family : Families()) {
        for (size_t i = 0; i < family.members.size(); ++i) {
            const bool match = family.members[i] == utf8PlainTarget ? IsUtf8PlainTarget(target)
                                                                    : family.members[i] == target;
            if (match) {
                rank = i;
                return &family;
            }
        }
    }
    return nullptr;
}

void EnsureImageHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
}

std::string_view UpToNul(std::string_view bytes)
{
    const size_t nul = bytes.find('\0');
    return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

// UTF-16 bytes (with or without a byte order mark, little-endian by default)
// to UTF-8.
std::string Utf16ToUtf8(std::string_view bytes)
{
    bool bigEndian = false;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) {
            bytes.remove_prefix(2);
        } else if (b0 == 0xFE && b1 == 0xFF) {
            bytes.remove_prefix(2);
            bigEndian = true;
        }
    }
    if (!bigEndian)
        return UnicodeTextToUtf8(bytes);
    std::string swapped(bytes.substr(0, bytes.size() & ~size_t(1)));
    for (size_t i = 0; i + 1 < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
    return UnicodeTextToUtf8(swapped);
}

bool HasUtf16Bom(std::string_view bytes)
{
    if (bytes.size() < 2)
        return false;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    return (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF);
}

// HTML as X programs send it: UTF-8, or UTF-16 with a byte order mark (some
// browsers); trailing NULs are not part of the document.
std::string HtmlToUtf8(std::string_view bytes)
{
    std::string html = HasUtf16Bom(bytes) ? Utf16ToUtf8(bytes) : std::string(bytes);
    if (html.size() >= 3 && html.compare(0, 3, "\xEF\xBB\xBF") == 0)
        html.erase(0, 3);
    while (!html.empty() && html.back() == '\0')
        html.pop_back();
    return html;
}

void Latin1Into(std::string_view latin1, std::string& out)
{
    out = Latin1ToUnicodeText(latin1);
}

void Latin1Into(std::string_view latin1, wxMemoryBuffer& out)
{
    Latin1ToUnicodeText(latin1, out);
}

void Utf8Into(std::string_view utf8, std::string& out)
{
    out = Utf8ToUnicodeText(utf8);
}

void Utf8Into(std::string_view utf8, wxMemoryBuffer& out)
{
    Utf8ToUnicodeText(utf8, out);
}

// `Out` is a string or a memory buffer: the text is converted straight into
// the one that keeps it.
template <typename Out>
bool DecodeText(const std::string& target, const std::string& type, const std::string& bytes,
                Out& out)
{
    // The type the owner sent decides when it names an encoding.
    if (type == "STRING") {
        Latin1Into(bytes, out);
        return true;
    }
    if (type == "COMPOUND_TEXT")
        return false;
    if (type == "UTF8_STRING" || target == "UTF8_STRING" || IsUtf8PlainTarget(target)) {
        Utf8Into(bytes, out);
        return true;
    }
    if (target == "STRING") {
        Latin1Into(bytes, out);
        return true;
    }
    // "TEXT" and "text/plain" name no encoding: UTF-8 when the bytes are.
    if (IsValidUtf8(UpToNul(bytes)))
        Utf8Into(bytes, out);
    else
        Latin1Into(bytes, out);
    return true;
}

uint32_t ReadBigEndian32(const unsigned char* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// The size a PNG declares in its first chunk, the header, which the decoder
// goes by; false when the bytes do not start like a PNG.
bool ReadPngSize(std::string_view bytes, uint64_t& width, uint64_t& height)
{
    static constexpr std::string_view start("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    if (bytes.size() < start.size() + 8 || bytes.substr(0, start.size()) != start)
        return false;
    const auto* size = reinterpret_cast<const unsigned char*>(bytes.data()) + start.size();
    width = ReadBigEndian32(size);
    height = ReadBigEndian32(size + 4);
    return true;
}

// The size a BMP file declares in the bitmap header after its file header.
bool ReadBmpSize(std::string_view bytes, uint64_t& width, uint64_t& height)
{
    constexpr size_t fileHeaderSize = 14;
    DibHeader header;
    if (bytes.size() < fileHeaderSize || bytes.substr(0, 2) != "BM" ||
        !ReadDibHeader(bytes.data() + fileHeaderSize, bytes.size() - fileHeaderSize, header))
        return false;
    width = static_cast<uint64_t>(std::abs(static_cast<int64_t>(header.width)));
    height = static_cast<uint64_t>(std::abs(static_cast<int64_t>(header.height)));
    return true;
}

bool ImageToDib(const std::string& target, const std::string& bytes, wxMemoryBuffer& out)
{
    // The size is checked before a single pixel is decoded: a few kilobytes
    // of PNG can declare gigapixels.
    const bool png = target == "image/png";
    uint64_t width = 0;
    uint64_t height = 0;
    if (!(png ? ReadPngSize(bytes, width, height) : ReadBmpSize(bytes, width, height)))
        return false;
    if (!PictureSizeAllowed(width, height)) {
        wxLogInfo("The clipboard's picture of %llu x %llu pixels is not read: a picture may "
                  "have %llu pixels, %llu a side.",
                  static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                  static_cast<unsigned long long>(maxPicturePixels),
                  static_cast<unsigned long long>(maxPictureSide));
        return false;
    }
    EnsureImageHandlers();
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    const wxBitmapType kind = png ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_BMP;
    {
        wxLogNull quiet; // a damaged picture is not worth a message box
        if (!image.LoadFile(stream, kind) || !image.IsOk())
            return false;
    }
    out = EncodeDib(image);
    return out.GetDataLen() > 0;
}

std::shared_ptr<const std::string> Share(std::string bytes)
{
    return std::make_shared<const std::string>(std::move(bytes));
}

std::string EncodeImage(const wxImage& image, wxBitmapType kind)
{
    wxMemoryOutputStream stream;
    {
        wxLogNull quiet;
        if (!image.SaveFile(stream, kind))
            return std::string();
    }
    std::string bytes(stream.GetLength(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::string UnicodeTextToLatin1(std::string_view utf16)
{
    std::string latin1;
    for (size_t i = 0; i + 1 < utf16.size(); i += 2) {
        const uint32_t unit =
            static_cast<unsigned char>(utf16[i]) |
            (static_cast<uint32_t>(static_cast<unsigned char>(utf16[i + 1])) << 8);
        if (unit == 0)
            break;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            continue; // the second half of a pair already gave its '?'
        latin1 += unit <= 0xFF ? static_cast<char>(unit) : '?';
    }
    return latin1;
}

} // namespace

bool IsProtocolTarget(std::string_view target)
{
    static const std::set<std::string, std::less<>> protocol = {
        "TARGETS",
        "MULTIPLE",
        "TIMESTAMP",
        "SAVE_TARGETS",
        "DELETE",
        "INCR",
        "INSERT_SELECTION",
        "INSERT_PROPERTY",
        "CLIPBOARD_MANAGER",
        "_GTK_TEXT_BUFFER_CONTENTS" /* a private GTK pointer, meaningless elsewhere */};
    return protocol.count(target) > 0;
}

bool IsSecretHint(std::string_view value)
{
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.remove_suffix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
        value.remove_prefix(1);
    return value == "secret";
}

std::vector<FormatSource> PlanFormats(const std::vector<std::string>& targets, bool hintSecret)
{
    std::vector<FormatSource> plan;
    auto entryFor = [&plan](int format) -> FormatSource& {
        for (FormatSource& source : plan) {
            if (source.format == format)
                return source;
        }
        plan.push_back(FormatSource{format, {}});
        return plan.back();
    };
    const int viewerIgnore = RegisterClipboardFormat(viewerIgnoreFormatName);
    // Other picture encodings are the same picture again, and owners make
    // each one on request: expensive and redundant next to the bitmap.
    const bool hasPicture = std::any_of(targets.begin(), targets.end(), [](const auto& target) {
        size_t rank = 0;
        const Family* family = FindFamily(target, rank);
        return family && family->format == CF_DIB;
    });
    // The rank of each chosen source target, to keep them best first.
    std::vector<std::pair<std::string, size_t>> ranks;
    for (const std::string& target : targets) {
        if (target.empty() || IsProtocolTarget(target) || target == "COMPOUND_TEXT")
            continue;
        size_t rank = 0;
        if (const Family* family = FindFamily(target, rank)) {
            FormatSource& source = entryFor(family->format);
            if (std::find(source.targets.begin(), source.targets.end(), target) ==
                source.targets.end()) {
                source.targets.push_back(target);
                ranks.emplace_back(target, rank);
            }
            continue;
        }
        if (target == passwordManagerHintTarget) {
            if (hintSecret)
                entryFor(viewerIgnore);
            continue;
        }
        // Only a format that is read gets an id: ids are never given back.
        if (hasPicture && target.rfind("image/", 0) == 0)
            continue;
        const int format = RegisterClipboardFormat(wxString::FromUTF8(target.c_str()));
        if (format == 0)
            continue;
        FormatSource& source = entryFor(format);
        if (source.targets.empty())
            source.targets.push_back(target);
    }
    auto rankOf = [&ranks](const std::string& target) {
        for (const auto& [name, rank] : ranks) {
            if (name == target)
                return rank;
        }
        return size_t(0);
    };
    for (FormatSource& source : plan) {
        std::stable_sort(
            source.targets.begin(), source.targets.end(),
            [&](const std::string& a, const std::string& b) { return rankOf(a) < rankOf(b); });
    }
    return plan;
}

const std::vector<std::string>& SourceUrlTargets()
{
    static const std::vector<std::string> targets = {"text/x-moz-url-priv",
                                                     "chromium/x-source-url"};
    return targets;
}

std::string DecodeSourceUrl(std::string_view bytes)
{
    // Firefox sends UTF-16 (no byte order mark), Chromium UTF-8.
    const bool utf16 = HasUtf16Bom(bytes) || (bytes.size() >= 2 && bytes[1] == '\0');
    std::string text = utf16 ? Utf16ToUtf8(bytes) : std::string(UpToNul(bytes));
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos)
        text.erase(end);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    return text.substr(start);
}

bool TargetToFormat(int format, const std::string& target, const std::string& type,
                    const std::string& bytes, const std::string& sourceUrl, std::string& out)
{
    out.clear();
    if (format == CF_UNICODETEXT)
        return DecodeText(target, type, bytes, out);
    if (format == CF_DIB) {
        wxMemoryBuffer dib;
        if (!ImageToDib(target, bytes, dib))
            return false;
        out.assign(static_cast<const char*>(dib.GetData()), dib.GetDataLen());
        return true;
    }
    if (format == CF_HDROP) {
        const std::vector<wxString> paths = ParseUriList(bytes);
        if (paths.empty())
            return false;
        const wxMemoryBuffer dropFiles = BuildDropFiles(paths);
        out.assign(static_cast<const char*>(dropFiles.GetData()), dropFiles.GetDataLen());
        return true;
    }
    if (format == RegisterClipboardFormat(htmlFormatName)) {
        out = MakeCfHtml(HtmlToUtf8(bytes), sourceUrl);
        return true;
    }
    out = bytes;
    return true;
}

bool TargetToFormat(int format, const std::string& target, const std::string& type,
                    const std::string& bytes, const std::string& sourceUrl, wxMemoryBuffer& out)
{
    out.SetDataLen(0);
    // Text and pictures, the formats that come in megabytes, are made in
    // the buffer itself.
    if (format == CF_UNICODETEXT)
        return DecodeText(target, type, bytes, out);
    if (format == CF_DIB)
        return ImageToDib(target, bytes, out);
    std::string converted;
    if (!TargetToFormat(format, target, type, bytes, sourceUrl, converted))
        return false;
    out.AppendData(converted.data(), converted.size());
    return true;
}

std::vector<TargetBytes> FormatsToTargets(const std::vector<ClipboardFormatBytes>& formats)
{
    std::vector<TargetBytes> targets;
    std::set<std::string> offered;
    auto offer = [&](const std::string& target, const std::string& type,
                     std::shared_ptr<const std::string> bytes) {
        if (offered.insert(target).second)
            targets.push_back(TargetBytes{target, type, std::move(bytes)});
    };
    const int html = RegisterClipboardFormat(htmlFormatName);
    const int rtf = RegisterClipboardFormat(rtfFormatName);
    const int viewerIgnore = RegisterClipboardFormat(viewerIgnoreFormatName);
    bool pictureDone = false;
    for (const ClipboardFormatBytes& item : formats) {
        const std::string& bytes = item.bytes;
        if (item.format == CF_UNICODETEXT) {
            auto utf8 = Share(UnicodeTextToUtf8(bytes));
            offer("UTF8_STRING", "UTF8_STRING", utf8);
            offer(utf8PlainTarget, utf8PlainTarget, utf8);
            offer("text/plain", "text/plain", utf8);
            offer("TEXT", "UTF8_STRING", utf8);
            offer("STRING", "STRING", Share(UnicodeTextToLatin1(bytes)));
        } else if (item.format == html) {
            std::string fragment;
            std::string url;
            if (!ParseCfHtml(bytes.data(), bytes.size(), fragment, url))
                continue;
            offer("text/html", "text/html", Share(std::move(fragment)));
            if (!url.empty())
                offer("chromium/x-source-url", "chromium/x-source-url", Share(url));
        } else if (item.format == rtf) {
            auto shared = Share(bytes);
            offer("text/rtf", "text/rtf", shared);
            offer("application/rtf", "application/rtf", shared);
        } else if (item.format == CF_DIB || item.format == CF_DIBV5) {
            if (pictureDone)
                continue;
            wxImage image;
            if (!DecodeDib(bytes.data(), bytes.size(), image))
                continue;
            pictureDone = true;
            EnsureImageHandlers();
            std::string png = EncodeImage(image, wxBITMAP_TYPE_PNG);
            if (!png.empty())
                offer("image/png", "image/png", Share(std::move(png)));
            std::string bmp = EncodeImage(image, wxBITMAP_TYPE_BMP);
            if (!bmp.empty())
                offer("image/bmp", "image/bmp", Share(std::move(bmp)));
        } else if (item.format == CF_HDROP) {
            const std::vector<wxString> paths = ParseDropFiles(bytes.data(), bytes.size());
            if (paths.empty())
                continue;
            const std::string uriList = MakeUriList(paths);
            offer("text/uri-list", "text/uri-list", Share(uriList));
            // The same list as file managers exchange it: an action line, then
            // one address per line without a final line break.
            std::string copied = "copy";
            size_t start = 0;
            while (start < uriList.size()) {
                size_t end = uriList.find_first_of("\r\n", start);
                if (end == std::string::npos)
                    end = uriList.size();
                if (end > start)
                    copied += "\n" + uriList.substr(start, end - start);
                start = end + 1;
            }
            offer("x-special/gnome-copied-files", "x-special/gnome-copied-files",
                  Share(std::move(copied)));
        } else if (item.format == viewerIgnore) {
            offer(viewerIgnoreFormatName, viewerIgnoreFormatName, Share(bytes));
            // What password managers set on Linux, so clipboard tools there
            // skip the change too.
            offer(passwordManagerHintTarget, passwordManagerHintTarget, Share("secret"));
        } else if (item.format >= firstRegisteredFormat) {
            const wxString name = GetRegisteredFormatName(item.format);
            if (name.empty())
                continue;
            const std::string target = name.utf8_string();
            if (IsProtocolTarget(target))
                continue;
            offer(target, target, Share(bytes));
        }
        // Other predefined formats have no counterpart on X (Windows makes
        // them from the ones above, or they are handles, not bytes).
    }
    return targets;
}

} // namespace platform
