// The clip blob: the stored form of a clip's formats.
//
// Payload (little-endian): u16 version (1), u16 count, then per format: u32 id,
// u32 byte count N, u32 name length L, L bytes of UTF-8 name, N bytes of data.
// Stored gzip-compressed at a fixed level with no name or time in the header,
// so the same clip always gives the same bytes (the duplicate check compares
// blobs byte for byte). The level is zlib's fastest: a clip of megabytes is
// compressed on the user-interface thread while the user waits, and the
// better levels cost several times the time for a few percent of size. Any
// level reads back the same way.

#include "Core/ClipFormatNames.h"
#include "Core/MCContentDataBase.h"

#include <wx/datstrm.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include <algorithm>
#include <memory>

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

void WriteFormats(wxOutputStream& out, const MCContentDataBase& clip)
{
    wxDataOutputStream data(out);
    data.BigEndianOrdered(false);
    data.Write16(blobVersion);
    data.Write16(static_cast<wxUint16>(clip.formats.size()));
    for (const auto& format : clip.formats) {
        const wxScopedCharBuffer name = format->name.utf8_str();
        data.Write32(static_cast<wxUint32>(format->format));
        data.Write32(static_cast<wxUint32>(format->data.GetDataLen()));
        data.Write32(static_cast<wxUint32>(name.length()));
        out.Write(name.data(), name.length());
        out.Write(format->data.GetData(), format->data.GetDataLen());
    }
}

// Appends what is written to a memory buffer, growing it by half its size
// at a time: the blob is written in place, never copied whole.
class BufferOutputStream : public wxOutputStream
{
public:
    explicit BufferOutputStream(wxMemoryBuffer& target) : target(target) {}

protected:
    size_t OnSysWrite(const void* data, size_t size) override
    {
        const size_t length = target.GetDataLen();
        if (length + size > target.GetBufSize())
            target.SetBufSize(std::max(length + size, length + length / 2 + readStep));
        target.AppendData(data, size);
        return size;
    }

    wxFileOffset OnSysTell() const override
    {
        return static_cast<wxFileOffset>(target.GetDataLen());
    }

private:
    wxMemoryBuffer& target;
};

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
    if (!compress) {
        WriteFormats(stream, *this);
        return;
    }
    wxZlibOutputStream zipped(stream, compressionLevel, wxZLIB_GZIP);
    WriteFormats(zipped, *this);
    zipped.Close();
}

wxMemoryBuffer MakeClipBlob(const MCContentDataBase& clip, bool compress)
{
    wxMemoryBuffer blob;
    BufferOutputStream out(blob);
    clip.Save(out, compress);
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
