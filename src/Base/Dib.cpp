#include "Base/Dib.h"

#include <bit>
#include <limits>
#include <vector>

namespace platform {
namespace {

constexpr uint32_t coreHeaderSize = 12;
constexpr uint32_t infoHeaderSize = 40;
constexpr uint32_t compressionRgb = 0;
constexpr uint32_t compressionBitfields = 3;

uint16_t Read16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Read32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Write16(unsigned char*& p, uint16_t value)
{
    *p++ = static_cast<unsigned char>(value & 0xFF);
    *p++ = static_cast<unsigned char>(value >> 8);
}

void Write32(unsigned char*& p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

bool IsKnownHeaderSize(uint32_t size)
{
    // Core, information, the two short extensions of it (masks, masks with
    // alpha), V4 and V5.
    return size == coreHeaderSize || size == infoHeaderSize || size == 52 || size == 56 ||
           size == 108 || size == 124;
}

// One colour channel given by a bit mask, scaled to 0..255.
class Channel
{
public:
    explicit Channel(uint32_t channelMask)
        : mask(channelMask), shift(mask ? std::countr_zero(mask) : 0),
          maximum(mask ? (mask >> shift) : 0)
    {}

    bool Present() const { return mask != 0; }

    unsigned char Get(uint32_t pixel) const
    {
        if (mask == 0)
            return 0;
        const uint64_t value = (pixel & mask) >> shift;
        return static_cast<unsigned char>((value * 255 + maximum / 2) / maximum);
    }

private:
    uint32_t mask;
    int shift;
    uint64_t maximum;
};

struct Rgb
{
    unsigned char r = 0, g = 0, b = 0;
};

// Everything the pixel loop needs, worked out and checked beforehand.
struct Layout
{
    DibHeader header;
    bool core = false;
    uint64_t width = 0;
    uint64_t height = 0;
    bool topDown = false;
    uint64_t stride = 0;
    uint64_t pixelOffset = 0;
    std::vector<Rgb> palette;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    bool alphaCandidate = false;      // a 32-bit picture whose alpha we may keep
};

bool SupportedDepth(const Layout& layout)
{
    const uint16_t bits = layout.header.bitCount;
    if (layout.core)
        return bits == 1 || bits == 4 || bits == 8 || bits == 24;
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool ReadMasks(const unsigned char* bytes, size_t size, Layout& layout)
{
    const DibHeader& header = layout.header;
    if (header.compression == compressionRgb) {
        if (header.bitCount == 16) {
            layout.masks[0] = 0x7C00;
            layout.masks[1] = 0x03E0;
            layout.masks[2] = 0x001F;
        } else if (header.bitCount == 32) {
            layout.masks[0] = 0x00FF0000;
            layout.masks[1] = 0x0000FF00;
            layout.masks[2] = 0x000000FF;
            layout.masks[3] = 0xFF000000;
            layout.alphaCandidate = true;
        }
        return true;
    }
    // Colour masks: inside the extended headers, right after a plain
    // information header.
    const unsigned char* source = nullptr;
    if (header.headerSize >= 52) {
        source = bytes + infoHeaderSize;
    } else {
        if (size - header.headerSize < 12)
            return false;
        source = bytes + header.headerSize;
    }
    for (int i = 0; i < 3; ++i)
        layout.masks[i] = Read32(source + 4 * i);
    if (header.headerSize >= 56) {
        layout.masks[3] = Read32(bytes + 52);
        layout.alphaCandidate = header.bitCount == 32 && layout.masks[3] != 0;
    }
    return layout.masks[0] != 0 || layout.masks[1] != 0 || layout.masks[2] != 0;
}

bool ReadPalette(const unsigned char* bytes, size_t size, Layout& layout)
{
    const DibHeader& header = layout.header;
    if (header.bitCount > 8)
        return true;
    const uint64_t full = uint64_t(1) << header.bitCount;
    uint64_t entries = full;
    if (!layout.core && header.colorsUsed != 0 && header.colorsUsed < full)
        entries = header.colorsUsed;
    const uint64_t entrySize = layout.core ? 3 : 4;
    if (entries * entrySize > size - header.headerSize)
        return false;
    const unsigned char* entry = bytes + header.headerSize;
    layout.palette.resize(entries);
    for (auto& colour : layout.palette) {
        colour.b = entry[0];
        colour.g = entry[1];
        colour.r = entry[2];
        entry += entrySize;
    }
    layout.pixelOffset = header.headerSize + entries * entrySize;
    return true;
}

bool Plan(const unsigned char* bytes, size_t size, Layout& layout)
{
    if (!ReadDibHeader(bytes, size, layout.header))
        return false;
    const DibHeader& header = layout.header;
    layout.core = header.headerSize == coreHeaderSize;
    if (!SupportedDepth(layout))
        return false;
    // Run-length and embedded JPEG/PNG pixels are not read.
    if (header.compression == compressionBitfields) {
        if (header.bitCount != 16 && header.bitCount != 32)
            return false;
    } else if (header.compression != compressionRgb) {
        return false;
    }
    if (header.width <= 0 || header.height == 0 ||
        header.height == std::numeric_limits<int32_t>::min())
        return false;
    layout.width = static_cast<uint64_t>(header.width);
    layout.topDown = header.height < 0;
    layout.height = static_cast<uint64_t>(layout.topDown ? -int64_t(header.height) : header.height);
    if (!PictureSizeAllowed(layout.width, layout.height))
        return false;
    layout.stride = (layout.width * header.bitCount + 31) / 32 * 4;

    layout.pixelOffset = header.headerSize;
    if (!ReadPalette(bytes, size, layout) || !ReadMasks(bytes, size, layout))
        return false;
    const uint64_t pixelBytes = layout.stride * layout.height;
    if (header.compression == compressionBitfields) {
        // Windows puts the three masks after the header for every header
        // size; some writers of extended headers leave them out there, which
        // shows as exactly twelve bytes fewer.
        const uint64_t withMasks = header.headerSize + 12;
        if (withMasks <= size && pixelBytes <= size - withMasks)
            layout.pixelOffset = withMasks;
        else if (header.headerSize >= 52 && pixelBytes <= size - header.headerSize)
            layout.pixelOffset = header.headerSize;
        else
            return false;
        return true;
    }
    return layout.pixelOffset <= size && pixelBytes <= size - layout.pixelOffset;
}

void DecodeRows(const unsigned char* bytes, const Layout& layout, wxImage& image)
{
    const uint16_t bits = layout.header.bitCount;
    const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]),
        alpha(layout.masks[3]);
    unsigned char* rgb = image.GetData();
    unsigned char* alphaOut = layout.alphaCandidate ? image.GetAlpha() : nullptr;
    const size_t width = static_cast<size_t>(layout.width);
    for (uint64_t y = 0; y < layout.height; ++y) {
        const uint64_t sourceRow = layout.topDown ? y : layout.height - 1 - y;
        const unsigned char* row = bytes + layout.pixelOffset + sourceRow * layout.stride;
        for (size_t x = 0; x < width; ++x) {
            Rgb colour;
            unsigned char a = 255;
            if (bits <= 8) {
                const size_t bit = x * bits;
                const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
                const size_t index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
                if (index < layout.palette.size())
                    colour = layout.palette[index];
            } else if (bits == 24) {
                const unsigned char* p = row + 3 * x;
                colour = {p[2], p[1], p[0]};
            } else {
                const uint32_t pixel = bits == 16 ? Read16(row + 2 * x) : Read32(row + 4 * x);
                colour = {red.Get(pixel), green.Get(pixel), blue.Get(pixel)};
                if (alpha.Present())
                    a = alpha.Get(pixel);
            }
            *rgb++ = colour.r;
            *rgb++ = colour.g;
            *rgb++ = colour.b;
            if (alphaOut)
                *alphaOut++ = a;
        }
    }
}

} // namespace

bool ReadDibHeader(const void* data, size_t size, DibHeader& header)
{
    if (data == nullptr || size < 4)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    DibHeader result;
    result.headerSize = Read32(bytes);
    if (!IsKnownHeaderSize(result.headerSize) || size < result.headerSize)
        return false;
    if (result.headerSize == coreHeaderSize) {
        result.width = Read16(bytes + 4);
        result.height = Read16(bytes + 6);
        result.bitCount = Read16(bytes + 10);
    } else {
        result.width = static_cast<int32_t>(Read32(bytes + 4));
        result.height = static_cast<int32_t>(Read32(bytes + 8));
        result.bitCount = Read16(bytes + 14);
        result.compression = Read32(bytes + 16);
        result.colorsUsed = Read32(bytes + 32);
    }
    header = result;
    return true;
}

bool DecodeDib(const void* data, size_t size, wxImage& image)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    Layout layout;
    if (!Plan(bytes, size, layout))
        return false;
    wxImage decoded(static_cast<int>(layout.width), static_cast<int>(layout.height), false);
    if (!decoded.IsOk())
        return false;
    if (layout.alphaCandidate)
        decoded.InitAlpha();
    DecodeRows(bytes, layout, decoded);
    if (decoded.HasAlpha()) {
        const unsigned char* alpha = decoded.GetAlpha();
        const size_t count = static_cast<size_t>(layout.width * layout.height);
        bool anyAlpha = false;
        for (size_t i = 0; i < count && !anyAlpha; ++i)
            anyAlpha = alpha[i] != 0;
        if (!anyAlpha)
            decoded.ClearAlpha();
    }
    image = decoded;
    return true;
}

wxMemoryBuffer EncodeDib(const wxImage& source)
{
    wxMemoryBuffer buffer;
    if (!source.IsOk() || source.GetWidth() <= 0 || source.GetHeight() <= 0 ||
        !PictureSizeAllowed(static_cast<uint64_t>(source.GetWidth()),
                            static_cast<uint64_t>(source.GetHeight())))
        return buffer;
    wxImage image = source;
    if (!image.HasAlpha() && image.HasMask())
        image.InitAlpha(); // the mask colour becomes transparency
    const bool withAlpha = image.HasAlpha();
    const uint16_t bits = withAlpha ? 32 : 24;
    const uint64_t width = static_cast<uint64_t>(image.GetWidth());
    const uint64_t height = static_cast<uint64_t>(image.GetHeight());
    const uint64_t stride = (width * bits + 31) / 32 * 4;
    const uint64_t pixelBytes = stride * height;
    if (pixelBytes > std::numeric_limits<uint32_t>::max() - infoHeaderSize)
        return buffer;
    const size_t total = static_cast<size_t>(infoHeaderSize + pixelBytes);

    unsigned char* out = static_cast<unsigned char*>(buffer.GetWriteBuf(total));
    if (out == nullptr)
        return buffer;
    unsigned char* p = out;
    Write32(p, infoHeaderSize);
    Write32(p, static_cast<uint32_t>(width));
    Write32(p, static_cast<uint32_t>(height)); // positive: bottom-up rows
    Write16(p, 1);                             // planes
    Write16(p, bits);
    Write32(p, compressionRgb);
    Write32(p, static_cast<uint32_t>(pixelBytes));
    Write32(p, 0); // no resolution
    Write32(p, 0);
    Write32(p, 0); // colours used
    Write32(p, 0); // colours important

    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = withAlpha ? image.GetAlpha() : nullptr;
    for (uint64_t y = height; y-- > 0;) {
        unsigned char* row = out + infoHeaderSize + (height - 1 - y) * stride;
        const unsigned char* from = rgb + y * width * 3;
        const unsigned char* fromAlpha = alpha ? alpha + y * width : nullptr;
        unsigned char* q = row;
        for (uint64_t x = 0; x < width; ++x) {
            *q++ = from[3 * x + 2];
            *q++ = from[3 * x + 1];
            *q++ = from[3 * x];
            if (fromAlpha)
                *q++ = fromAlpha[x];
        }
        while (q < row + stride)
            *q++ = 0;
    }
    buffer.UngetWriteBuf(total);
    return buffer;
}

} // namespace platform
