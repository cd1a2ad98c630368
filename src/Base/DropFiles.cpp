#include "Base/DropFiles.h"

#include "Base/HexDigit.h"
#include "Base/Utf16.h"

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// pFiles (offset of the names), the drop point, fNC and fWide.
constexpr size_t dropFilesHeaderSize = 20;

uint32_t Read32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void ParseWideNames(const unsigned char* names, size_t size, std::vector<wxString>& paths)
{
    const size_t units = size / 2;
    size_t start = 0;
    for (size_t i = 0; i < units; ++i) {
        if (names[2 * i] != 0 || names[2 * i + 1] != 0)
            continue;
        if (i == start)
            return; // the empty name ends the list
        paths.push_back(DecodeUtf16Le(names + 2 * start, 2 * (i - start), false));
        start = i + 1;
    }
}

void ParseNarrowNames(const unsigned char* names, size_t size, std::vector<wxString>& paths)
{
    const char* text = reinterpret_cast<const char*>(names);
    size_t start = 0;
    while (start < size) {
        const void* end = std::memchr(text + start, 0, size - start);
        if (end == nullptr || end == text + start)
            return;
        const size_t length = static_cast<const char*>(end) - (text + start);
        paths.push_back(DecodeUtf8OrLatin1(text + start, length));
        start += length + 1;
    }
}

std::string PercentDecode(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            bytes.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return bytes;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[i])
            return false;
    }
    return true;
}

bool IsLocalHost(const std::string& host)
{
    if (host.empty() || host == "localhost")
        return true;
    char name[HOST_NAME_MAX + 1] = {};
    return gethostname(name, sizeof(name) - 1) == 0 && host == name;
}

// The path of a file URI, still percent-encoded; empty when the URI does not
// name a local file.
std::string LocalPathOf(const std::string& uri)
{
    if (!StartsWithNoCase(uri, "file:"))
        return std::string();
    std::string rest = uri.substr(5);
    if (rest.compare(0, 2, "//") == 0) {
        const size_t slash = rest.find('/', 2);
        if (slash == std::string::npos || !IsLocalHost(rest.substr(2, slash - 2)))
            return std::string();
        rest.erase(0, slash);
    }
    if (rest.empty() || rest[0] != '/')
        return std::string();
    // A query or fragment is not part of the path.
    const size_t end = rest.find_first_of("?#");
    if (end != std::string::npos)
        rest.erase(end);
    return rest;
}

// Characters that stand for themselves in the path of a file URI: the
// unreserved ones of a query value and the slashes between names.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace

std::vector<wxString> ParseDropFiles(const void* data, size_t size)
{
    std::vector<wxString> paths;
    if (data == nullptr || size < dropFilesHeaderSize)
        return paths;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const uint32_t offset = Read32(bytes);
    const bool wide = Read32(bytes + 16) != 0;
    if (offset < dropFilesHeaderSize || offset >= size)
        return paths;
    if (wide)
        ParseWideNames(bytes + offset, size - offset, paths);
    else
        ParseNarrowNames(bytes + offset, size - offset, paths);
    return paths;
}

wxMemoryBuffer BuildDropFiles(const std::vector<wxString>& paths)
{
    wxMemoryBuffer block;
    const unsigned char header[dropFilesHeaderSize] = {
        dropFilesHeaderSize,
        0,
        0,
        0, // pFiles
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0, // drop point
        0,
        0,
        0,
        0, // fNC
        1,
        0,
        0,
        0, // fWide
    };
    block.AppendData(header, sizeof(header));
    for (const wxString& path : paths) {
        if (!path.empty())
            AppendUtf16Le(block, path, true);
    }
    AppendUtf16Le(block, wxString(), true);
    return block;
}

std::vector<wxString> ParseUriList(const std::string& text)
{
    std::vector<wxString> paths;
    size_t start = 0;
    bool firstLine = true;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0'))
            line.pop_back();
        const bool gnomeAction = firstLine && (line == "copy" || line == "cut");
        firstLine = false;
        if (gnomeAction || line.empty() || line[0] == '#')
            continue;
        const std::string path = LocalPathOf(line);
        if (path.empty())
            continue;
        const std::string decoded = PercentDecode(path);
        if (decoded.find('\0') != std::string::npos)
            continue; // no file name holds a NUL
        paths.push_back(DecodeUtf8OrLatin1(decoded.data(), decoded.size()));
    }
    return paths;
}

std::string MakeUriList(const std::vector<wxString>& paths)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string list;
    for (const wxString& path : paths) {
        if (path.empty())
            continue;
        const wxScopedCharBuffer utf8 = path.utf8_str();
        list += "file://";
        if (utf8.data()[0] != '/')
            list += '/';
        for (size_t i = 0; i < utf8.length(); ++i) {
            const auto c = static_cast<unsigned char>(utf8.data()[i]);
            if (IsUnreserved(c)) {
                list += static_cast<char>(c);
            } else {
                list += '%';
                list += hex[c >> 4];
                list += hex[c & 0xF];
            }
        }
        list += "\r\n";
    }
    return list;
}

} // namespace platform
