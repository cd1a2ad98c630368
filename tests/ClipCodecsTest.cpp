// The byte formats of the clipboard that other programs hand us: pictures
// (DIB), file lists (DROPFILES, URI lists) and "HTML Format". Decoders must
// read every valid form and survive any bytes at all.
#include "Base/CfHtml.h"
#include "Base/Dib.h"
#include "Base/DropFiles.h"
#include "Base/Utf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void Put32(Bytes& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

struct Colour
{
    unsigned char r, g, b, a;
};

// Colours with 0 and 255 only, so 16-bit masks hold them exactly.
const Colour testColours[4] = {
    {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {255, 255, 255, 64}};
const Colour richColours[4] = {
    {200, 10, 30, 255}, {7, 150, 99, 128}, {1, 2, 250, 0}, {90, 91, 92, 64}};

constexpr uint32_t biRgb = 0;
constexpr uint32_t biBitfields = 3;

// How to build one test bitmap.
struct DibCase
{
    const char* name;
    uint32_t headerSize;
    uint16_t bits;
    uint32_t compression;
    bool topDown;
    uint32_t colorsUsed;
    uint32_t masks[4];     // red, green, blue, alpha (bitfields only)
    bool masksAfterHeader; // also write the three masks after the header
    bool richColours;      // colours that need 8 bits per channel
    bool expectAlpha;
};

int PaletteSize(const DibCase& c)
{
    if (c.bits > 8)
        return 0;
    return c.colorsUsed ? static_cast<int>(c.colorsUsed) : 1 << c.bits;
}

// Which of the four colours stands at (x, y); indexed pictures with two
// colours use only the first two.
int ColourIndex(const DibCase& c, int x, int y)
{
    const int count = c.bits == 1 ? 2 : 4;
    return (x + 2 * y) % count;
}

const Colour& ColourAt(const DibCase& c, int x, int y)
{
    return (c.richColours ? richColours : testColours)[ColourIndex(c, x, y)];
}

uint32_t Scale(unsigned char value, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const uint32_t maximum = mask >> shift;
    return ((value * maximum + 127) / 255) << shift;
}

constexpr int testWidth = 5; // odd, so every depth needs row padding
constexpr int testHeight = 3;

Bytes BuildDib(const DibCase& c, int width = testWidth, int height = testHeight)
{
    Bytes out;
    Put32(out, c.headerSize);
    if (c.headerSize == 12) {
        Put16(out, width);
        Put16(out, height);
        Put16(out, 1);
        Put16(out, c.bits);
    } else {
        Put32(out, width);
        Put32(out, static_cast<uint32_t>(c.topDown ? -height : height));
        Put16(out, 1);
        Put16(out, c.bits);
        Put32(out, c.compression);
        Put32(out, 0);
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, c.colorsUsed);
        Put32(out, 0);
        if (c.headerSize >= 52)
            for (int i = 0; i < 3; ++i)
                Put32(out, c.masks[i]);
        if (c.headerSize >= 56)
            Put32(out, c.masks[3]);
        out.resize(c.headerSize, 0); // colour space fields of V4 and V5
    }
    if (c.compression == biBitfields && c.masksAfterHeader)
        for (int i = 0; i < 3; ++i)
            Put32(out, c.masks[i]);
    for (int i = 0; i < PaletteSize(c); ++i) {
        // Entries beyond the four colours are junk that must stay unused.
        const Colour colour = i < 4 ? testColours[i] : Colour{9, 9, 9, 0};
        out.push_back(colour.b);
        out.push_back(colour.g);
        out.push_back(colour.r);
        if (c.headerSize != 12)
            out.push_back(0);
    }
    const size_t stride = (static_cast<size_t>(width) * c.bits + 31) / 32 * 4;
    for (int row = 0; row < height; ++row) {
        const int y = c.topDown ? row : height - 1 - row;
        Bytes line(stride, 0);
        for (int x = 0; x < width; ++x) {
            const Colour& colour = ColourAt(c, x, y);
            if (c.bits <= 8) {
                const size_t bit = static_cast<size_t>(x) * c.bits;
                line[bit / 8] |=
                    static_cast<unsigned char>(ColourIndex(c, x, y) << (8 - c.bits - bit % 8));
            } else if (c.bits == 24) {
                line[3 * x] = colour.b;
                line[3 * x + 1] = colour.g;
                line[3 * x + 2] = colour.r;
            } else {
                uint32_t masks[4] = {c.masks[0], c.masks[1], c.masks[2], c.masks[3]};
                if (c.compression == biRgb && c.bits == 16) {
                    masks[0] = 0x7C00, masks[1] = 0x3E0, masks[2] = 0x1F, masks[3] = 0;
                } else if (c.compression == biRgb) {
                    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
                    masks[3] = c.expectAlpha ? 0xFF000000 : 0;
                }
                const uint32_t pixel = Scale(colour.r, masks[0]) | Scale(colour.g, masks[1]) |
                                       Scale(colour.b, masks[2]) | Scale(colour.a, masks[3]);
                for (int i = 0; i < c.bits / 8; ++i)
                    line[x * c.bits / 8 + i] = static_cast<unsigned char>(pixel >> (8 * i));
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

#define MASKS(r, g, b, a)                                                                          \
    {                                                                                              \
        r, g, b, a                                                                                 \
    }

const DibCase decodeCases[] = {
    {"core 1 bit", 12, 1, biRgb, false, 0, MASKS(0, 0, 0, 0), false, false, false},
    {"core 4 bit", 12, 4, biRgb, false, 0, MASKS(0, 0, 0, 0), false, false, false},
    {"core 8 bit", 12, 8, biRgb, false, 0, MASKS(0, 0, 0, 0), false, false, false},
    {"core 24 bit", 12, 24, biRgb, false, 0, MASKS(0, 0, 0, 0), false, true, false},
    {"info 1 bit", 40, 1, biRgb, false, 0, MASKS(0, 0, 0, 0), false, false, false},
    {"info 4 bit, 4 colours used", 40, 4, biRgb, false, 4, MASKS(0, 0, 0, 0), false, false, false},
    {"info 8 bit, full palette", 40, 8, biRgb, false, 0, MASKS(0, 0, 0, 0), false, false, false},
    {"info 8 bit, top-down", 40, 8, biRgb, true, 6, MASKS(0, 0, 0, 0), false, false, false},
    {"info 16 bit 5-5-5", 40, 16, biRgb, false, 0, MASKS(0, 0, 0, 0), false, false, false},
    {"info 16 bit 5-6-5 bitfields", 40, 16, biBitfields, false, 0, MASKS(0xF800, 0x7E0, 0x1F, 0),
     true, false, false},
    {"info 24 bit", 40, 24, biRgb, false, 0, MASKS(0, 0, 0, 0), false, true, false},
    {"info 24 bit, top-down", 40, 24, biRgb, true, 0, MASKS(0, 0, 0, 0), false, true, false},
    {"info 32 bit, alpha byte unused", 40, 32, biRgb, false, 0, MASKS(0, 0, 0, 0), false, true,
     false},
    {"info 32 bit with alpha", 40, 32, biRgb, false, 0, MASKS(0, 0, 0, 0), false, true, true},
    {"info 32 bit bitfields", 40, 32, biBitfields, false, 0, MASKS(0xFF0000, 0xFF00, 0xFF, 0), true,
     true, false},
    {"info 32 bit bitfields, RGBA order, top-down", 40, 32, biBitfields, true, 0,
     MASKS(0xFF, 0xFF00, 0xFF0000, 0), true, true, false},
    {"V4 32 bit bitfields, masks also after header", 108, 32, biBitfields, false, 0,
     MASKS(0xFF0000, 0xFF00, 0xFF, 0), true, true, false},
    {"V5 32 bit bitfields with alpha mask", 124, 32, biBitfields, false, 0,
     MASKS(0xFF0000, 0xFF00, 0xFF, 0xFF000000), true, true, true},
    {"V5 32 bit bitfields, masks in header only", 124, 32, biBitfields, true, 0,
     MASKS(0xFF00, 0xFF0000, 0xFF000000, 0xFF), false, true, true},
    {"V5 24 bit, top-down", 124, 24, biRgb, true, 0, MASKS(0, 0, 0, 0), false, true, false},
    {"V5 8 bit", 124, 8, biRgb, false, 0, MASKS(0, 0, 0, 0), false, false, false},
};

TEST(DibDecodeTest, EveryHeaderDepthAndOrientation)
{
    for (const DibCase& c : decodeCases) {
        SCOPED_TRACE(c.name);
        const Bytes dib = BuildDib(c);
        wxImage image;
        ASSERT_TRUE(platform::DecodeDib(dib.data(), dib.size(), image));
        ASSERT_EQ(image.GetWidth(), testWidth);
        ASSERT_EQ(image.GetHeight(), testHeight);
        EXPECT_EQ(image.HasAlpha(), c.expectAlpha);
        for (int y = 0; y < testHeight; ++y) {
            for (int x = 0; x < testWidth; ++x) {
                const Colour& want = ColourAt(c, x, y);
                EXPECT_EQ(image.GetRed(x, y), want.r) << x << "," << y;
                EXPECT_EQ(image.GetGreen(x, y), want.g) << x << "," << y;
                EXPECT_EQ(image.GetBlue(x, y), want.b) << x << "," << y;
                if (c.expectAlpha) {
                    EXPECT_EQ(image.GetAlpha(x, y), want.a) << x << "," << y;
                }
            }
        }
    }
}

TEST(DibDecodeTest, HeaderFieldsAsStored)
{
    DibCase c = decodeCases[11]; // 24 bit top-down
    const Bytes dib = BuildDib(c);
    platform::DibHeader header;
    ASSERT_TRUE(platform::ReadDibHeader(dib.data(), dib.size(), header));
    EXPECT_EQ(header.width, testWidth);
    EXPECT_EQ(header.height, -testHeight);
    EXPECT_EQ(header.bitCount, 24);
    const Bytes core = BuildDib(decodeCases[3]);
    ASSERT_TRUE(platform::ReadDibHeader(core.data(), core.size(), header));
    EXPECT_EQ(header.width, testWidth);
    EXPECT_EQ(header.height, testHeight);
    EXPECT_FALSE(platform::ReadDibHeader(dib.data(), 39, header));
}

void Patch32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

TEST(DibDecodeTest, RefusesWhatItCannotRead)
{
    const Bytes good8 = BuildDib(decodeCases[6]);
    const Bytes good24 = BuildDib(decodeCases[10]);
    const Bytes goodFields = BuildDib(decodeCases[14]);
    struct Bad
    {
        const char* name;
        Bytes bytes;
    };
    std::vector<Bad> cases;
    auto patched = [](Bytes bytes, size_t offset, uint32_t value) {
        Patch32(bytes, offset, value);
        return bytes;
    };
    cases.push_back({"empty", {}});
    cases.push_back({"three bytes", {40, 0, 0}});
    cases.push_back({"one pixel byte missing", Bytes(good24.begin(), good24.end() - 1)});
    cases.push_back({"palette cut short", Bytes(good8.begin(), good8.begin() + 40 + 100)});
    cases.push_back({"masks cut short", Bytes(goodFields.begin(), goodFields.begin() + 46)});
    cases.push_back({"unknown header size", patched(good24, 0, 64)});
    cases.push_back({"header longer than data", patched(good24, 0, 124)});
    cases.push_back({"zero width", patched(good24, 4, 0)});
    cases.push_back({"negative width", patched(good24, 4, 0xFFFFFFFF)});
    cases.push_back({"zero height", patched(good24, 8, 0)});
    cases.push_back({"most negative height", patched(good24, 8, 0x80000000)});
    cases.push_back({"huge width", patched(good24, 4, 0x7FFFFFFF)});
    cases.push_back({"huge height", patched(good24, 8, 0x7FFFFFFF)});
    cases.push_back({"run-length compression", patched(good8, 16, 1)});
    cases.push_back({"PNG compression", patched(good24, 16, 5)});
    cases.push_back({"bitfields at 24 bits", patched(good24, 16, biBitfields)});
    cases.push_back({"two bits per pixel", [&] {
                         Bytes b = good8;
                         b[14] = 2;
                         return b;
                     }()});
    cases.push_back({"masks all zero", patched(patched(patched(goodFields, 40, 0), 44, 0), 48, 0)});
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.name);
        wxImage image;
        EXPECT_FALSE(platform::DecodeDib(bad.bytes.data(), bad.bytes.size(), image));
        EXPECT_FALSE(image.IsOk());
    }
}

TEST(DibDecodeTest, ColoursUsedBeyondDepthIsCapped)
{
    // A palette count above 2^bits is capped: the pixels follow 16 entries.
    DibCase c = decodeCases[5];
    c.colorsUsed = 0;
    Bytes dib = BuildDib(c);
    Patch32(dib, 32, 1000);
    wxImage image;
    ASSERT_TRUE(platform::DecodeDib(dib.data(), dib.size(), image));
    EXPECT_EQ(image.GetRed(0, 0), testColours[0].r);
    EXPECT_EQ(image.GetBlue(2, 0), testColours[2].b);
}

TEST(DibDecodeTest, IndexBeyondPaletteIsBlack)
{
    DibCase c = decodeCases[5]; // 4 colours used
    Bytes dib = BuildDib(c);
    Patch32(dib, 32, 2); // now only two entries: pixels move up by 8 bytes
    dib.erase(dib.begin() + 40 + 8, dib.begin() + 40 + 16);
    wxImage image;
    ASSERT_TRUE(platform::DecodeDib(dib.data(), dib.size(), image));
    EXPECT_EQ(image.GetRed(0, 0), 255); // index 0
    EXPECT_EQ(image.GetRed(2, 0), 0);   // index 2: no such entry
    EXPECT_EQ(image.GetGreen(2, 0), 0);
    EXPECT_EQ(image.GetBlue(2, 0), 0);
}

wxImage SampleImage(int width, int height, bool alpha)
{
    wxImage image(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, x * 40 % 256, y * 70 % 256, (x * y * 13) % 256);
    if (alpha) {
        image.InitAlpha();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.SetAlpha(x, y, static_cast<unsigned char>((x + y) * 30 % 256));
    }
    return image;
}

TEST(DibEncodeTest, RoundTrips)
{
    for (bool alpha : {false, true}) {
        for (int width : {1, 3, 4, 7}) {
            SCOPED_TRACE(testing::Message() << "alpha " << alpha << " width " << width);
            const wxImage image = SampleImage(width, 5, alpha);
            const wxMemoryBuffer dib = platform::EncodeDib(image);
            platform::DibHeader header;
            ASSERT_TRUE(platform::ReadDibHeader(dib.GetData(), dib.GetDataLen(), header));
            EXPECT_EQ(header.headerSize, 40u);
            EXPECT_EQ(header.height, 5); // bottom-up
            EXPECT_EQ(header.bitCount, alpha ? 32 : 24);
            EXPECT_EQ(dib.GetDataLen(), 40u + (width * (alpha ? 32 : 24) + 31) / 32 * 4 * 5);
            wxImage back;
            ASSERT_TRUE(platform::DecodeDib(dib.GetData(), dib.GetDataLen(), back));
            ASSERT_EQ(back.GetWidth(), width);
            EXPECT_EQ(0, std::memcmp(back.GetData(), image.GetData(), width * 5 * 3));
            ASSERT_EQ(back.HasAlpha(), alpha);
            if (alpha) {
                EXPECT_EQ(0, std::memcmp(back.GetAlpha(), image.GetAlpha(), width * 5));
            }
        }
    }
}

TEST(DibEncodeTest, MaskBecomesAlphaAndInvalidImageGivesNothing)
{
    wxImage image = SampleImage(4, 2, false);
    image.SetRGB(1, 1, 1, 2, 3);
    image.SetMaskColour(1, 2, 3);
    const wxMemoryBuffer dib = platform::EncodeDib(image);
    wxImage back;
    ASSERT_TRUE(platform::DecodeDib(dib.GetData(), dib.GetDataLen(), back));
    ASSERT_TRUE(back.HasAlpha());
    EXPECT_EQ(back.GetAlpha(1, 1), 0);
    EXPECT_EQ(back.GetAlpha(0, 0), 255);
    EXPECT_EQ(platform::EncodeDib(wxImage()).GetDataLen(), 0u);
}

TEST(DibEncodeTest, EncoderAndDecoderShareOnePictureLimit)
{
    // What is encoded can be decoded again, and what is above the limit is
    // not encoded at all.
    for (int width : {static_cast<int>(platform::maxPictureSide),
                      static_cast<int>(platform::maxPictureSide) + 1}) {
        SCOPED_TRACE(width);
        const wxImage image = SampleImage(width, 1, false);
        const wxMemoryBuffer dib = platform::EncodeDib(image);
        wxImage back;
        const bool decoded = platform::DecodeDib(dib.GetData(), dib.GetDataLen(), back);
        EXPECT_EQ(dib.GetDataLen() != 0, decoded);
        EXPECT_EQ(decoded, platform::PictureSizeAllowed(width, 1));
    }
    EXPECT_TRUE(platform::PictureSizeAllowed(8192, 16384));
    EXPECT_FALSE(platform::PictureSizeAllowed(8193, 16384));
    EXPECT_FALSE(platform::PictureSizeAllowed(16000, 16000));
}

std::string Str(const wxMemoryBuffer& buffer)
{
    return std::string(static_cast<const char*>(buffer.GetData()), buffer.GetDataLen());
}

const wxString samplePaths[] = {
    "/home/user/plain.txt",
    wxString::FromUTF8("/home/user/with space/Grüße €.txt"),
    wxString::FromUTF8("/tmp/emoji 😀 100%.png"),
    "/tmp/#hash?query&amp;+;",
};

TEST(DropFilesTest, WideRoundTrip)
{
    const std::vector<wxString> paths(std::begin(samplePaths), std::end(samplePaths));
    const wxMemoryBuffer block = platform::BuildDropFiles(paths);
    const std::string bytes = Str(block);
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x14\0\0\0", 4));     // names at 20
    EXPECT_EQ(bytes.substr(16, 4), std::string("\x01\0\0\0", 4));    // wide
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0')); // double NUL
    EXPECT_EQ(platform::ParseDropFiles(block.GetData(), block.GetDataLen()), paths);
    // The emoji is one surrogate pair: two UTF-16 units.
    EXPECT_EQ(platform::Utf16Length(paths[2]), paths[2].length() + 1);
}

TEST(DropFilesTest, ParsesNarrowAndHostileBlocks)
{
    auto header = [](uint32_t offset, bool wide) {
        std::string h(20, '\0');
        h[0] = static_cast<char>(offset & 0xFF);
        h[1] = static_cast<char>(offset >> 8);
        h[16] = wide ? 1 : 0;
        return h;
    };
    const std::string wideA("a\0b\0\0\0", 6);
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<wxString> expected;
    };
    const Case cases[] = {
        {"8-bit names",
         header(20, false) + std::string("C:\\a.txt\0/b c\0\0", 16),
         {"C:\\a.txt", "/b c"}},
        {"8-bit UTF-8 name",
         header(20, false) + std::string("/\xC3\xBC\0\0", 5),
         {wxString::FromUTF8("/ü")}},
        {"names at a later offset", header(24, true) + "JUNK" + wideA, {"ab"}},
        {"no names at all", header(20, true) + std::string(2, '\0'), {}},
        {"last name not ended", header(20, true) + std::string("a\0\0\0b\0", 6), {"a"}},
        {"no list end, name ended", header(20, true) + std::string("a\0\0\0", 4), {"a"}},
        {"odd trailing byte", header(20, true) + std::string("a\0\0\0b", 5), {"a"}},
        {"lone surrogate",
         header(20, true) + std::string("\x00\xD8x\0\0\0\0\0", 8),
         {wxString(wxUniChar(0xFFFD)) + "x"}},
        {"offset inside header", header(8, true) + wideA, {}},
        {"offset past data", header(4000, true) + wideA, {}},
        {"header cut short", std::string(19, '\0'), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ParseDropFiles(c.bytes.data(), c.bytes.size()), c.expected);
    }
    EXPECT_TRUE(platform::ParseDropFiles(nullptr, 100).empty());
}

TEST(UriListTest, ParsesListsFromX11Programs)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<wxString> expected;
    };
    const Case cases[] = {
        {"uri-list with CR LF",
         "file:///home/a%20b/c.txt\r\nfile:///tmp/x\r\n",
         {"/home/a b/c.txt", "/tmp/x"}},
        {"GNOME copy", "copy\nfile:///tmp/a\nfile:///tmp/b", {"/tmp/a", "/tmp/b"}},
        {"GNOME cut", "cut\nfile:///tmp/a", {"/tmp/a"}},
        {"copy is a file name only on the first line", "file:///a\ncopy\n", {"/a"}},
        {"comments and blank lines", "# a comment\r\n\r\nfile:///a\r\n", {"/a"}},
        {"other schemes skipped", "http://example.com/x\nsmb://host/share\nfile:///a", {"/a"}},
        {"localhost", "file://localhost/etc/hosts", {"/etc/hosts"}},
        {"another host skipped", "file://elsewhere.example/etc/hosts", {}},
        {"one slash", "FILE:/tmp/a", {"/tmp/a"}},
        {"percent-encoded UTF-8",
         "file:///tmp/Gr%C3%BC%C3%9Fe",
         {wxString::FromUTF8("/tmp/Grüße")}},
        {"raw UTF-8", "file:///tmp/\xC3\xBC", {wxString::FromUTF8("/tmp/ü")}},
        {"percent sign and bad escapes", "file:///tmp/100%25%zz%4", {"/tmp/100%%zz%4"}},
        {"encoded NUL skipped", "file:///tmp/a%00b\nfile:///c", {"/c"}},
        {"fragment dropped", "file:///tmp/a#frag", {"/tmp/a"}},
        {"NUL at the end", std::string("file:///a\r\n\0", 12), {"/a"}},
        {"relative path skipped", "file:tmp/a", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ParseUriList(c.text), c.expected);
    }
}

TEST(UriListTest, RoundTripsAwkwardNames)
{
    const std::vector<wxString> paths(std::begin(samplePaths), std::end(samplePaths));
    const std::string list = platform::MakeUriList(paths);
    EXPECT_EQ(list.substr(0, 28), "file:///home/user/plain.txt\r");
    EXPECT_EQ(list.find(' '), std::string::npos);
    EXPECT_EQ(list.find('#'), std::string::npos);
    EXPECT_NE(list.find("with%20space/Gr%C3%BC%C3%9Fe%20%E2%82%AC.txt\r\n"), std::string::npos);
    EXPECT_NE(list.find("100%25.png"), std::string::npos);
    EXPECT_EQ(platform::ParseUriList(list), paths);
    EXPECT_EQ(platform::ParseUriList("copy\n" + list), paths);
}

TEST(CfHtmlTest, MakesHeaderWithExactOffsets)
{
    const std::string fragment = "<b>Grüße</b> & <i>€</i>";
    for (const std::string url : {"", "https://example.com/page?a=1"}) {
        SCOPED_TRACE(url);
        const std::string data = platform::MakeCfHtml(fragment, url);
        ASSERT_EQ(data.back(), '\0');
        auto offset = [&data](const std::string& name) {
            const size_t at = data.find("\r\n" + name + ":");
            EXPECT_NE(at, std::string::npos) << name;
            const std::string digits = data.substr(at + name.size() + 3, 10);
            EXPECT_EQ(data.substr(at + name.size() + 13, 2), "\r\n") << name;
            return std::stoul(digits);
        };
        EXPECT_EQ(data.rfind("Version:0.9\r\n", 0), 0u);
        const size_t startHtml = offset("StartHTML");
        const size_t endHtml = offset("EndHTML");
        const size_t startFragment = offset("StartFragment");
        const size_t endFragment = offset("EndFragment");
        EXPECT_EQ(data.substr(startHtml, 6), "<html>");
        EXPECT_EQ(endHtml, data.size() - 1);
        EXPECT_EQ(data.substr(startFragment, endFragment - startFragment), fragment);
        EXPECT_EQ(data.substr(startFragment - 20, 20), "<!--StartFragment-->");
        EXPECT_EQ(data.substr(endFragment, 18), "<!--EndFragment-->");
        EXPECT_EQ(data.find("SourceURL:") != std::string::npos, !url.empty());

        std::string html, source;
        ASSERT_TRUE(platform::ParseCfHtml(data.data(), data.size(), html, source));
        EXPECT_EQ(html, fragment);
        EXPECT_EQ(source, url);
    }
}

TEST(CfHtmlTest, SourceUrlCannotBreakTheHeader)
{
    const std::string data = platform::MakeCfHtml("x", "http://a/\r\nStartFragment:0");
    std::string html, source;
    ASSERT_TRUE(platform::ParseCfHtml(data.data(), data.size(), html, source));
    EXPECT_EQ(html, "x");
    EXPECT_EQ(source, "http://a/StartFragment:0");
}

TEST(CfHtmlTest, ParsesOtherProducersAndRefusesGarbage)
{
    const std::string body =
        "<html><body><!--StartFragment--><p>hi</p><!--EndFragment--></body></html>";
    auto header = [](const std::string& fields) {
        return "Version:1.0\n" + fields;
    };
    struct Case
    {
        const char* name;
        std::string data;
        bool ok;
        std::string html;
        std::string url;
    };
    // Every header line has ten digits, so this header is 100 bytes long.
    const std::string h = header("StartHTML:0000000100\nEndHTML:0000000173\n"
                                 "StartFragment:0000000132\nEndFragment:0000000141\n");
    const Case cases[] = {
        {"LF line ends, valid offsets", h + body, true, "<p>hi</p>", ""},
        {"wrong offsets fall back to markers",
         header("StartHTML:0000000999\nStartFragment:0000000999\nEndFragment:0000009999\n"
                "SourceURL:http://x/y\n") +
             body,
         true, "<p>hi</p>", "http://x/y"},
        {"no fragment, document offsets",
         "Version:0.9\r\nStartHTML:0000000055\r\nEndHTML:0000000063\r\n<p>hello</p>", true,
         "<p>hello", ""},
        {"negative offsets", header("StartHTML:-1\nEndHTML:-1\nStartFragment:-5\nEndFragment:3\n"),
         false, "", ""},
        {"huge offsets", header("StartFragment:99999999999999999999\nEndFragment:1\n") + body, true,
         "<p>hi</p>", ""},
        {"no version", "StartHTML:0000000000\nEndHTML:0000000005\n" + body, false, "", ""},
        {"plain HTML", body, false, "", ""},
        {"empty", "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string html = "old", url = "old";
        ASSERT_EQ(platform::ParseCfHtml(c.data.data(), c.data.size(), html, url), c.ok);
        if (c.ok) {
            EXPECT_EQ(html, c.html);
            EXPECT_EQ(url, c.url);
        }
    }
}

TEST(CfHtmlTest, StopsAtNulAndSize)
{
    std::string data = platform::MakeCfHtml("<p>abc</p>", "");
    std::string html, url;
    // Cut inside the fragment: the end offset is out of range, the end
    // marker is missing, and so is the end of the document.
    EXPECT_FALSE(platform::ParseCfHtml(data.data(), data.size() - 40, html, url));
    data[data.find("abc")] = '\0';
    EXPECT_FALSE(platform::ParseCfHtml(data.data(), data.size(), html, url));
}

// Random and mutated bytes: the decoders must neither crash nor read beyond
// what they are given (the sanitizer build checks the second).
class HostileBytesTest : public testing::Test
{
protected:
    std::mt19937 random{20240601};

    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }

    Bytes Mutate(Bytes bytes)
    {
        const int edits = 1 + static_cast<int>(Below(6));
        for (int i = 0; i < edits && !bytes.empty(); ++i) {
            switch (Below(5)) {
            case 0: // flip a bit
                bytes[Below(bytes.size())] ^= static_cast<unsigned char>(1u << Below(8));
                break;
            case 1: // an extreme 32-bit value somewhere in the first 64 bytes
                if (bytes.size() >= 4) {
                    static const uint32_t extremes[] = {
                        0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 12, 40, 124, 3};
                    const size_t at = Below(std::min<size_t>(bytes.size() - 3, 61)) & ~size_t(1);
                    Patch32(bytes, at, extremes[Below(std::size(extremes))]);
                }
                break;
            case 2: // truncate
                bytes.resize(Below(bytes.size() + 1));
                break;
            case 3: // random byte
                bytes[Below(bytes.size())] = static_cast<unsigned char>(Below(256));
                break;
            default: // duplicate or drop a run
                if (bytes.size() > 8) {
                    const size_t at = Below(bytes.size() - 4);
                    if (Below(2))
                        bytes.insert(bytes.begin() + at, bytes.begin() + at,
                                     bytes.begin() + at + 4);
                    else
                        bytes.erase(bytes.begin() + at, bytes.begin() + at + 4);
                }
            }
        }
        return bytes;
    }

    Bytes RandomBytes()
    {
        Bytes bytes(Below(300));
        for (auto& b : bytes)
            b = static_cast<unsigned char>(Below(256));
        return bytes;
    }

    // Exactly `size` bytes on the heap, so an over-read hits the redzone.
    static std::unique_ptr<unsigned char[]> Exact(const Bytes& bytes)
    {
        auto copy = std::make_unique<unsigned char[]>(bytes.size() ? bytes.size() : 1);
        if (!bytes.empty())
            std::memcpy(copy.get(), bytes.data(), bytes.size());
        return copy;
    }
};

TEST_F(HostileBytesTest, DibDecoder)
{
    std::vector<Bytes> seeds;
    for (const DibCase& c : decodeCases)
        seeds.push_back(BuildDib(c));
    int decoded = 0;
    for (int round = 0; round < 20000; ++round) {
        const Bytes bytes = round % 10 == 0 ? RandomBytes() : Mutate(seeds[Below(seeds.size())]);
        const auto exact = Exact(bytes);
        wxImage image;
        if (platform::DecodeDib(exact.get(), bytes.size(), image)) {
            ++decoded;
            ASSERT_TRUE(image.IsOk());
            // Every decoded pixel came from bytes we had.
            ASSERT_LE(static_cast<uint64_t>(image.GetWidth()) * image.GetHeight(),
                      uint64_t(bytes.size()) * 8);
        }
        platform::DibHeader header;
        platform::ReadDibHeader(exact.get(), bytes.size(), header);
    }
    EXPECT_GT(decoded, 100); // the mutations did not only produce refusals
}

TEST_F(HostileBytesTest, DropFilesParser)
{
    std::vector<Bytes> seeds;
    for (bool wide : {true, false}) {
        wxMemoryBuffer block = platform::BuildDropFiles(
            std::vector<wxString>(std::begin(samplePaths), std::end(samplePaths)));
        Bytes bytes(static_cast<unsigned char*>(block.GetData()),
                    static_cast<unsigned char*>(block.GetData()) + block.GetDataLen());
        if (!wide)
            bytes[16] = 0;
        seeds.push_back(bytes);
    }
    for (int round = 0; round < 20000; ++round) {
        const Bytes bytes = round % 10 == 0 ? RandomBytes() : Mutate(seeds[Below(seeds.size())]);
        const auto exact = Exact(bytes);
        size_t total = 0;
        for (const wxString& path : platform::ParseDropFiles(exact.get(), bytes.size())) {
            ASSERT_FALSE(path.empty());
            total += path.length();
        }
        ASSERT_LE(total, bytes.size());
    }
}

TEST_F(HostileBytesTest, CfHtmlParser)
{
    const std::string made = platform::MakeCfHtml("<p>x</p>", "http://example.com/");
    const Bytes seed(made.begin(), made.end());
    for (int round = 0; round < 20000; ++round) {
        const Bytes bytes = round % 10 == 0 ? RandomBytes() : Mutate(seed);
        const auto exact = Exact(bytes);
        std::string html, url;
        if (platform::ParseCfHtml(reinterpret_cast<const char*>(exact.get()), bytes.size(), html,
                                  url)) {
            ASSERT_LE(html.size(), bytes.size());
            ASSERT_LE(url.size(), bytes.size());
        }
        platform::ParseUriList(std::string(bytes.begin(), bytes.end()));
    }
}

} // namespace
