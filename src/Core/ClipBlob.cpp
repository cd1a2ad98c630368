// The clip blob: the stored form of a clip's formats.
//
// Payload (little-endian): u16 version (1), u16 count, then per format: u32 id,
// u32 byte count N, u32 name length L, L bytes of UTF-8 name, N bytes of data.
// Stored gzip-compressed at a fixed level with no name or time in the header,
// so the same clip always gives the same bytes (the duplicate check compares
// blobs byte for byte). The level is zlib's fastest: a clip of megabytes is
// compressed on the user-interface thread while the user waits, and the
// better levels cost several times the time for a few percent of size. Any
// level reads back the same way. A clip of more than a megabyte is compressed
// in chunks on several threads that join into one ordinary gzip stream (see
// Gzip.h): a reader sees no difference, and smaller clips keep the very bytes
// that a single stream gives.

#include "Core/ClipFormatNames.h"
#include "Core/Gzip.h"
#include "Core/MCContentDataBase.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr wxUint16 blobVersion = 1;
constexpr int compressionLevel = 1;
// Data is read in steps, so a damaged length never makes a buffer grow far
// beyond the bytes that are really there.
constexpr size_t readStep = 64 * 1024;

bool ReadExactly(wxInputStream& stream, void* target, size_t size)
{
    return size == 0 || stream.Read(target, size).LastRead() == size;
}

bool ReadUint32(wxInputStream& stream, wxUint32& value)
{
    unsigned char bytes[4];
    if (!ReadExactly(stream, bytes, sizeof bytes))
        return false;
    value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<wxUint32>(bytes[3]) << 24;
    return true;
}

bool ReadUint16(wxInputStream& stream, wxUint16& value)
{
    unsigned char bytes[2];
    if (!ReadExactly(stream, bytes, sizeof bytes))
        return false;
    value = static_cast<wxUint16>(bytes[0] | bytes[1] << 8);
    return true;
}

// Reads `size` bytes into `buffer`, growing it step by step; false when the
// stream ends first.
bool ReadBytes(wxInputStream& stream, wxMemoryBuffer& buffer, size_t size)
{
    buffer.SetDataLen(0);
    size_t done = 0;
    while (done < size) {
        const size_t step = std::min(readStep, size - done);
        void* target = buffer.GetAppendBuf(step);
        if (!ReadExactly(stream, target, step))
            return false;
        buffer.UngetAppendBuf(step);
        done += step;
    }
    return true;
}

// The payload as pieces: the small headers, kept in `heads`, and each
// format's bytes where they lie.
std::vector<GzipPiece> PayloadPieces(const MCContentDataBase& clip, std::vector<std::string>& heads)
{
    const auto put32 = [](std::string& head, wxUint32 value) {
        for (int i = 0; i < 4; ++i)
            head.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    heads.assign(clip.formats.size() + 1, std::string());
    heads[0] = {static_cast<char>(blobVersion & 0xFF), static_cast<char>(blobVersion >> 8),
                static_cast<char>(clip.formats.size() & 0xFF),
                static_cast<char>((clip.formats.size() >> 8) & 0xFF)};
    std::vector<GzipPiece> pieces{{heads[0].data(), heads[0].size()}};
    for (size_t i = 0; i < clip.formats.size(); ++i) {
        const MCFormatData& format = *clip.formats[i];
        const wxScopedCharBuffer name = format.name.utf8_str();
        std::string& head = heads[i + 1];
        put32(head, static_cast<wxUint32>(format.format));
        put32(head, static_cast<wxUint32>(format.data.GetDataLen()));
        put32(head, static_cast<wxUint32>(name.length()));
        head.append(name.data(), name.length());
        pieces.push_back({head.data(), head.size()});
        pieces.push_back({format.data.GetData(), format.data.GetDataLen()});
    }
    return pieces;
}

} // namespace

bool MCFormatData::Read(wxInputStream& stream)
{
    wxUint32 storedId = 0; // the id of the storing session means nothing now
    wxUint32 size = 0;
    wxUint32 nameLength = 0;
    if (!ReadUint32(stream, storedId) || !ReadUint32(stream, size) ||
        !ReadUint32(stream, nameLength))
        return false;

    wxMemoryBuffer nameBytes;
    if (!ReadBytes(stream, nameBytes, nameLength))
        return false;
    name =
        wxString::FromUTF8(static_cast<const char*>(nameBytes.GetData()), nameBytes.GetDataLen());
    format = GetFormatIdByName(name);

    return ReadBytes(stream, data, size);
}

void MCContentDataBase::Save(wxOutputStream& stream, bool compress) const
{
    const wxMemoryBuffer blob = MakeClipBlob(*this, compress);
    stream.Write(blob.GetData(), blob.GetDataLen());
}

wxMemoryBuffer MakeClipBlob(const MCContentDataBase& clip, bool compress)
{
    std::vector<std::string> heads;
    const std::vector<GzipPiece> pieces = PayloadPieces(clip, heads);
    wxMemoryBuffer blob;
    if (compress) {
        // The formats are compressed where they lie, on several threads
        // when they are large.
        if (!GzipPieces(pieces, compressionLevel, blob))
            wxLogError(_("Out of memory: the clip cannot be compressed."));
        return blob;
    }
    size_t size = 0;
    for (const GzipPiece& piece : pieces)
        size += piece.size;
    blob.SetBufSize(size);
    for (const GzipPiece& piece : pieces)
        blob.AppendData(piece.data, piece.size);
    return blob;
}

void MCContentDataBase::Load(const wxMemoryBuffer& blob, bool compress)
{
    formats.clear();
    wxLogNull quiet; // a damaged blob simply gives fewer formats
    wxMemoryInputStream raw(blob.GetData(), blob.GetDataLen());
    std::unique_ptr<wxZlibInputStream> unzipped;
    wxInputStream* in = &raw;
    if (compress) {
        unzipped = std::make_unique<wxZlibInputStream>(raw, wxZLIB_GZIP);
        in = unzipped.get();
    }
    wxUint16 version = 0; // any version reads like the first
    wxUint16 count = 0;
    if (!ReadUint16(*in, version) || !ReadUint16(*in, count))
        return;
    for (wxUint16 i = 0; i < count; ++i) {
        auto format = std::make_shared<MCFormatData>();
        if (!format->Read(*in))
            return;
        formats.push_back(std::move(format));
    }
}
