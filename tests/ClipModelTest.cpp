// The clip model and its stored form: format names and ids, and the clip blob
// that the duplicate check compares byte for byte.
#include "Core/ClipFormatNames.h"
#include "Core/Gzip.h"
#include "Core/MCContentData.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

MCFormatDataPtr MakeFormat(int id, const std::string& bytes)
{
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(id);
    format->data.AppendData(bytes.data(), bytes.size());
    return format;
}

std::string Bytes(const wxMemoryBuffer& buffer)
{
    return std::string(static_cast<const char*>(buffer.GetData()), buffer.GetDataLen());
}

// Text as the clipboard keeps it: UTF-16LE with a terminating NUL.
std::string Utf16(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text + u'\0') {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

MCContentDataBase SampleClip()
{
    MCContentDataBase clip;
    clip.AddFormat(MakeFormat(CF_UNICODETEXT, Utf16(u"Grüße")));
    clip.AddFormat(MakeFormat(GetFormatIdByName("HTML Format"), "Version:0.9\r\n<b>x</b>"));
    clip.AddFormat(MakeFormat(GetFormatIdByName(wxString::FromUTF8("Формат-ü")), "\x01\x02"));
    clip.AddFormat(MakeFormat(CF_DIB, std::string(3000, '\x7f')));
    return clip;
}

// What plain zlib reads from a gzip member, or nullopt when it is not exactly
// one whole member.
std::optional<std::string> Gunzip(const std::string& zipped)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return std::nullopt;
    std::string out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zipped.data()));
    stream.avail_in = static_cast<uInt>(zipped.size());
    int result = Z_OK;
    char buffer[65536];
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? std::optional<std::string>(out) : std::nullopt;
}

// The gzip member of `bytes` split into pieces at the given cuts.
std::string GzipCut(const std::string& bytes, const std::vector<size_t>& cuts, size_t chunkSize,
                    size_t serialLimit)
{
    std::vector<GzipPiece> pieces;
    size_t from = 0;
    for (size_t cut : cuts) {
        cut = std::min(cut, bytes.size());
        pieces.push_back({bytes.data() + from, cut - from});
        from = cut;
    }
    pieces.push_back({bytes.data() + from, bytes.size() - from});
    wxMemoryBuffer out;
    EXPECT_TRUE(GzipPieces(pieces, 1, out, chunkSize, serialLimit));
    return Bytes(out);
}

// What a single zlib gzip stream at `level` gives for `bytes`.
std::string GzipOneStream(const std::string& bytes, int level)
{
    wxMemoryOutputStream out;
    {
        wxZlibOutputStream zipped(out, level, wxZLIB_GZIP);
        zipped.Write(bytes.data(), bytes.size());
    }
    std::string zipped(out.GetSize(), '\0');
    out.CopyTo(zipped.data(), zipped.size());
    return zipped;
}

} // namespace

TEST(ClipFormatNames, StandardAndRegisteredNames)
{
    EXPECT_EQ(GetFormatName(CF_UNICODETEXT), "CF_UNICODETEXT");
    EXPECT_EQ(GetFormatName(0), "Unknown_Format_Name");
    EXPECT_EQ(GetFormatName(0xBFFF), "Unknown_Format_Name");
    EXPECT_EQ(GetFormatName(0xFFFF), "Unknown_Format_Name");

    EXPECT_EQ(GetFormatIdByName("CF_DIBV5"), CF_DIBV5);
    const int lower = GetFormatIdByName("cf_dibv5"); // names are case-sensitive
    EXPECT_GE(lower, platform::firstRegisteredFormat);
    EXPECT_EQ(GetFormatName(lower), "cf_dibv5");
    EXPECT_EQ(GetFormatIdByName("cf_dibv5"), lower);
    EXPECT_EQ(GetFormatIdByName(""), 0);

    const wxArrayString names = GetStandardFormatNames();
    ASSERT_EQ(names.size(), 22u);
    EXPECT_EQ(names.front(), "CF_TEXT");
    EXPECT_EQ(names.back(), "CF_DSPENHMETAFILE");
    for (const wxString& name : names)
        EXPECT_EQ(GetFormatName(GetFormatIdByName(name)), name);
}

TEST(ClipModel, GetFormatGivesTheFirstMatch)
{
    MCContentDataBase clip;
    EXPECT_EQ(clip.GetFormat(CF_UNICODETEXT), nullptr);
    clip.AddFormat(MakeFormat(CF_UNICODETEXT, "first"));
    clip.AddFormat(MakeFormat(CF_UNICODETEXT, "second"));
    ASSERT_NE(clip.GetFormat(CF_UNICODETEXT), nullptr);
    EXPECT_EQ(Bytes(clip.GetFormat(CF_UNICODETEXT)->data), "first");
}

TEST(ClipModel, TraceSummarisesTheFormats)
{
    MCContentDataBase clip;
    EXPECT_EQ(TraceMCContentDataBase(clip), "TraceMCContentDataBase: data is empty");
    clip.AddFormat(MakeFormat(CF_UNICODETEXT, std::string(10, 'x')));
    clip.AddFormat(MakeFormat(CF_HDROP, std::string(6, 'y')));
    EXPECT_EQ(TraceMCContentDataBase(clip),
              "There are 2 formats in current clip, summary data size is 16"
              "\n size: 10, format: 13, name: CF_UNICODETEXT "
              "\n size: 6, format: 15, name: CF_HDROP ");
}

TEST(ClipBlob, PayloadLayout)
{
    MCContentDataBase empty;
    EXPECT_EQ(Bytes(MakeClipBlob(empty, false)), std::string("\x01\x00\x00\x00", 4));

    MCContentDataBase clip;
    clip.AddFormat(MakeFormat(CF_UNICODETEXT, Utf16(u"hi")));
    const std::string expected =
        std::string("\x01\x00\x01\x00", 4) +
        std::string("\x0d\x00\x00\x00\x06\x00\x00\x00\x0e\x00\x00\x00", 12) + "CF_UNICODETEXT" +
        std::string("h\0i\0\0\0", 6);
    EXPECT_EQ(Bytes(MakeClipBlob(clip, false)), expected);
}

TEST(ClipBlob, RoundTripKeepsOrderNamesAndBytes)
{
    const MCContentDataBase clip = SampleClip();
    for (bool compress : {true, false}) {
        MCContentDataBase loaded;
        loaded.Load(MakeClipBlob(clip, compress), compress);
        ASSERT_EQ(loaded.formats.size(), clip.formats.size());
        for (size_t i = 0; i < clip.formats.size(); ++i) {
            EXPECT_EQ(loaded.formats[i]->name, clip.formats[i]->name);
            EXPECT_EQ(loaded.formats[i]->format, clip.formats[i]->format);
            EXPECT_EQ(Bytes(loaded.formats[i]->data), Bytes(clip.formats[i]->data));
        }
    }
}

TEST(ClipBlob, SameClipGivesSameBytesAndIsGzip)
{
    const wxMemoryBuffer first = MakeClipBlob(SampleClip());
    const wxMemoryBuffer second = MakeClipBlob(SampleClip());
    EXPECT_EQ(Bytes(first), Bytes(second));
    const std::string bytes = Bytes(first);
    ASSERT_GT(bytes.size(), 10u);
    EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b");
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')); // no time stamp
    EXPECT_EQ(bytes[3] & 0x08, 0);                       // no file name
}

TEST(ClipBlob, StoredIdIsReplacedByTheNamesIdAndAnyVersionReads)
{
    MCContentDataBase clip;
    auto html = MakeFormat(GetFormatIdByName("HTML Format"), "<p>");
    html->format = 50000; // the id of some earlier session
    clip.AddFormat(html);
    wxMemoryBuffer blob = MakeClipBlob(clip, false);
    static_cast<char*>(blob.GetData())[0] = 2; // version 2

    MCContentDataBase loaded;
    loaded.Load(blob, false);
    ASSERT_EQ(loaded.formats.size(), 1u);
    EXPECT_EQ(loaded.formats[0]->format, GetFormatIdByName("HTML Format"));
}

TEST(ClipBlob, InvalidUtf8NameGivesEmptyName)
{
    MCContentDataBase clip;
    auto format = MakeFormat(CF_TEXT, "abc");
    format->name = "XY";
    clip.AddFormat(format);
    wxMemoryBuffer blob = MakeClipBlob(clip, false);
    char* bytes = static_cast<char*>(blob.GetData());
    bytes[16] = '\xff'; // first byte of the name
    MCContentDataBase loaded;
    loaded.Load(blob, false);
    ASSERT_EQ(loaded.formats.size(), 1u);
    EXPECT_TRUE(loaded.formats[0]->name.empty());
    EXPECT_EQ(Bytes(loaded.formats[0]->data), "abc");
}

// A damaged blob keeps the records before the damage and nothing else.
TEST(ClipBlob, DamagedBlobsKeepTheWholeRecordsBeforeTheDamage)
{
    const MCContentDataBase clip = SampleClip();
    const std::string plain = Bytes(MakeClipBlob(clip, false));
    // Offsets where each record ends in the plain payload.
    std::vector<size_t> recordEnds;
    size_t offset = 4;
    for (const auto& format : clip.formats) {
        offset += 12 + format->name.utf8_str().length() + format->data.GetDataLen();
        recordEnds.push_back(offset);
    }
    for (size_t cut = 0; cut < plain.size(); cut += 7) {
        wxMemoryBuffer blob;
        blob.AppendData(plain.data(), cut);
        MCContentDataBase loaded;
        loaded.Load(blob, false);
        const size_t whole = static_cast<size_t>(std::count_if(
            recordEnds.begin(), recordEnds.end(), [&](size_t end) { return end <= cut; }));
        EXPECT_EQ(loaded.formats.size(), whole) << "cut at " << cut;
    }

    // A count beyond the records, and a length beyond the data.
    std::string more = plain;
    more[2] = 9;
    wxMemoryBuffer counted;
    counted.AppendData(more.data(), more.size());
    MCContentDataBase loaded;
    loaded.Load(counted, false);
    EXPECT_EQ(loaded.formats.size(), clip.formats.size());

    std::string huge = plain;
    std::memcpy(&huge[8], "\xff\xff\xff\x7f", 4); // first record's byte count
    wxMemoryBuffer lying;
    lying.AppendData(huge.data(), huge.size());
    loaded.Load(lying, false);
    EXPECT_TRUE(loaded.formats.empty());
}

TEST(ClipBlob, BlobsOfEveryCompressionLevelReadBack)
{
    // Blobs written by other versions at other levels read as the same clip.
    const MCContentDataBase clip = SampleClip();
    const wxMemoryBuffer payload = MakeClipBlob(clip, false);
    for (int level = -1; level <= 9; ++level) {
        wxMemoryOutputStream out;
        {
            wxZlibOutputStream zipped(out, level, wxZLIB_GZIP);
            zipped.Write(payload.GetData(), payload.GetDataLen());
        }
        wxMemoryBuffer blob;
        blob.AppendData(out.GetOutputStreamBuffer()->GetBufferStart(), out.GetSize());
        MCContentDataBase loaded;
        loaded.Load(blob, true);
        EXPECT_EQ(Bytes(MakeClipBlob(loaded, false)), Bytes(payload)) << "level " << level;
    }
}

TEST(ClipBlob, LargeClipsKeepEveryByte)
{
    // Megabytes that hardly compress and megabytes that compress well, so
    // that the blob grows in many steps both ways.
    std::mt19937 random(99);
    std::string noise(5 * 1024 * 1024 + 3, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    std::u16string text;
    while (text.size() < 6 * 1024 * 1024)
        text += u"A line of text, one of many 😀\r\n";
    MCContentDataBase clip;
    clip.AddFormat(MakeFormat(CF_UNICODETEXT, Utf16(text)));
    clip.AddFormat(MakeFormat(CF_DIB, noise));

    const wxMemoryBuffer blob = MakeClipBlob(clip);
    EXPECT_EQ(Bytes(blob), Bytes(MakeClipBlob(clip)));
    EXPECT_TRUE(Gunzip(Bytes(blob)) == Bytes(MakeClipBlob(clip, false)));
    MCContentDataBase loaded;
    loaded.Load(blob, true);
    ASSERT_EQ(loaded.formats.size(), 2u);
    EXPECT_TRUE(Bytes(loaded.formats[0]->data) == Utf16(text));
    EXPECT_TRUE(Bytes(loaded.formats[1]->data) == noise);
}

// Compressed in chunks, the bytes are one gzip member that plain zlib reads
// back whole, whatever the sizes around the chunk boundaries and however the
// bytes are cut into pieces; the same bytes always give the same member.
TEST(ClipBlob, ChunkedGzipIsOneStreamOfTheSameBytes)
{
    constexpr size_t chunk = 4096;
    std::mt19937 random(5);
    std::string source(12 * chunk + 100, '\0');
    for (size_t i = 0; i < source.size(); ++i) // stretches of text and of noise
        source[i] = (i / 3000) % 2 ? static_cast<char>(random()) : "repeat me "[i % 10];
    const std::vector<std::vector<size_t>> cutsTable = {
        {}, {0, 0, 1}, {chunk - 1, chunk, chunk + 1}, {100, 5000, 5000, 30000}, {7 * chunk}};
    for (size_t size : {size_t(0), size_t(1), chunk - 1, chunk, chunk + 1, 2 * chunk, 3 * chunk - 1,
                        3 * chunk + 1, 12 * chunk + 100}) {
        const std::string bytes = source.substr(0, size);
        const std::string reference = GzipCut(bytes, {}, chunk, 0);
        EXPECT_EQ(Gunzip(reference), bytes) << size << " bytes";
        EXPECT_EQ(reference.substr(0, 10), GzipOneStream(bytes, 1).substr(0, 10)) << size;
        wxMemoryBuffer blob;
        blob.AppendData(reference.data(), reference.size());
        wxMemoryInputStream raw(blob.GetData(), blob.GetDataLen());
        wxZlibInputStream unzipped(raw, wxZLIB_GZIP);
        std::string read(size + 1, '\0');
        EXPECT_EQ(unzipped.Read(read.data(), read.size()).LastRead(), size) << size;
        EXPECT_TRUE(read.substr(0, size) == bytes) << size;
        for (const auto& cuts : cutsTable) {
            EXPECT_EQ(GzipCut(bytes, cuts, chunk, 0), reference) << size << " bytes, chunked";
            EXPECT_EQ(GzipCut(bytes, cuts, chunk, SIZE_MAX), GzipOneStream(bytes, 1))
                << size << " bytes, one stream";
        }
    }
}

TEST(ClipBlob, SmallClipsKeepTheBytesOfOneStream)
{
    // Blobs stored before chunks existed are found again as duplicates.
    const MCContentDataBase clip = SampleClip();
    EXPECT_EQ(Bytes(MakeClipBlob(clip)), GzipOneStream(Bytes(MakeClipBlob(clip, false)), 1));
}

TEST(ClipBlob, CompressedBlobCutOrGarbageNeverCrashes)
{
    const std::string zipped = Bytes(MakeClipBlob(SampleClip()));
    for (size_t cut = 0; cut < zipped.size(); ++cut) {
        wxMemoryBuffer blob;
        blob.AppendData(zipped.data(), cut);
        MCContentDataBase loaded;
        loaded.Load(blob, true);
        EXPECT_LE(loaded.formats.size(), 4u);
    }
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = round % 2 ? zipped : Bytes(MakeClipBlob(SampleClip(), false));
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        wxMemoryBuffer blob;
        blob.AppendData(bytes.data(), bytes.size());
        MCContentDataBase loaded;
        loaded.Load(blob, round % 2 == 1);
        EXPECT_LE(loaded.formats.size(), 0xFFFFu);
    }
}

TEST(ClipModel, ClipFromBlobHasAnEmptyRecord)
{
    const MCContentData clip(MakeClipBlob(SampleClip()), true);
    EXPECT_EQ(clip.formats.size(), 4u);
    EXPECT_EQ(clip.id, 0);
    EXPECT_EQ(clip.type, 0);
    EXPECT_FALSE(clip.created.IsValid());
    EXPECT_EQ(clip.datasize, 0);
    EXPECT_EQ(clip.data.GetDataLen(), 0u);
}
