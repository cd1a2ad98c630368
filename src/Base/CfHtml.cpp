#include "Base/CfHtml.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view documentStart = "<html>\r\n<body>\r\n<!--StartFragment-->";
constexpr std::string_view documentEnd = "<!--EndFragment-->\r\n</body>\r\n</html>";
constexpr std::string_view startMarker = "<!--StartFragment-->";
constexpr std::string_view endMarker = "<!--EndFragment-->";

// Header lines stop long before this; it bounds the work on garbage.
constexpr int maxHeaderLines = 64;

std::string Offset(size_t value)
{
    char digits[32];
    std::snprintf(digits, sizeof(digits), "%010zu", value);
    return digits;
}

struct Header
{
    bool hasVersion = false;
    std::optional<long long> startHtml, endHtml, startFragment, endFragment;
    std::string sourceUrl;
    size_t end = 0; // first byte after the header lines
};

std::optional<long long> ParseNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

bool IsHeaderName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

Header ReadHeader(std::string_view text)
{
    Header header;
    size_t position = 0;
    for (int lineCount = 0; lineCount < maxHeaderLines && position < text.size(); ++lineCount) {
        size_t lineEnd = text.find_first_of("\r\n", position);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::string_view line = text.substr(position, lineEnd - position);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || !IsHeaderName(line.substr(0, colon)))
            break;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = Trim(line.substr(colon + 1));
        if (lineCount == 0 && name != "Version")
            break;
        if (name == "Version")
            header.hasVersion = true;
        else if (name == "StartHTML")
            header.startHtml = ParseNumber(value);
        else if (name == "EndHTML")
            header.endHtml = ParseNumber(value);
        else if (name == "StartFragment")
            header.startFragment = ParseNumber(value);
        else if (name == "EndFragment")
            header.endFragment = ParseNumber(value);
        else if (name == "SourceURL")
            header.sourceUrl = std::string(value);
        position = lineEnd;
        if (position < text.size() && text[position] == '\r')
            ++position;
        if (position < text.size() && text[position] == '\n')
            ++position;
        header.end = position;
    }
    return header;
}

bool ValidRange(const std::optional<long long>& start, const std::optional<long long>& end,
                size_t minimum, size_t size)
{
    return start && end && *start >= static_cast<long long>(minimum) && *start <= *end &&
           *end <= static_cast<long long>(size);
}

} // namespace

std::string MakeCfHtml(const std::string& htmlUtf8, const std::string& sourceUrl)
{
    std::string url;
    for (char c : sourceUrl) {
        if (c != '\r' && c != '\n' && c != '\0')
            url += c;
    }
    const std::string urlLine = url.empty() ? std::string() : "SourceURL:" + url + "\r\n";
    // Every offset has ten digits, so the header's length is known before
    // the offsets are.
    const std::string zero = Offset(0);
    const size_t headerSize =
        std::string("Version:0.9\r\nStartHTML:" + zero + "\r\nEndHTML:" + zero +
                    "\r\nStartFragment:" + zero + "\r\nEndFragment:" + zero + "\r\n")
            .size() +
        urlLine.size();
    const size_t startFragment = headerSize + documentStart.size();
    const size_t endFragment = startFragment + htmlUtf8.size();
    const size_t endHtml = endFragment + documentEnd.size();

    std::string data = "Version:0.9\r\nStartHTML:" + Offset(headerSize) +
                       "\r\nEndHTML:" + Offset(endHtml) +
                       "\r\nStartFragment:" + Offset(startFragment) +
                       "\r\nEndFragment:" + Offset(endFragment) + "\r\n" + urlLine;
    data.append(documentStart);
    data.append(htmlUtf8);
    data.append(documentEnd);
    data.push_back('\0');
    return data;
}

bool ParseCfHtml(const char* data, size_t size, std::string& htmlUtf8, std::string& sourceUrl)
{
    if (data == nullptr)
        return false;
    if (const void* nul = std::memchr(data, 0, size))
        size = static_cast<const char*>(nul) - data;
    const std::string_view text(data, size);
    const Header header = ReadHeader(text);
    if (!header.hasVersion)
        return false;

    std::string_view html;
    if (ValidRange(header.startFragment, header.endFragment, header.end, size)) {
        html = text.substr(*header.startFragment, *header.endFragment - *header.startFragment);
    } else {
        const size_t start = text.find(startMarker, header.end);
        const size_t end = start == std::string_view::npos
                               ? std::string_view::npos
                               : text.find(endMarker, start + startMarker.size());
        if (end != std::string_view::npos) {
            html = text.substr(start + startMarker.size(), end - start - startMarker.size());
        } else if (ValidRange(header.startHtml, header.endHtml, header.end, size)) {
            html = text.substr(*header.startHtml, *header.endHtml - *header.startHtml);
        } else {
            return false;
        }
    }
    htmlUtf8.assign(html);
    sourceUrl = header.sourceUrl;
    return true;
}

} // namespace platform
