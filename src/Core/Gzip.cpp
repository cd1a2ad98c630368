#include "Core/Gzip.h"

#include "Base/Parallel.h"

#include <wx/buffer.h>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int windowBits = 15;
constexpr int memoryLevel = 8; // zlib's default, which a plain gzip stream uses
constexpr size_t windowSize = size_t(1) << windowBits;
// More threads than this gain little on the chunks of one clip.
constexpr size_t maxThreads = 8;
// The most bytes handed to zlib at once (its counts are 32 bits).
constexpr size_t maxStep = size_t(1) << 30;

// The pieces seen as one run of bytes.
class PieceInput
{
public:
    explicit PieceInput(const std::vector<GzipPiece>& given)
    {
        for (const GzipPiece& piece : given) {
            if (piece.size == 0)
                continue;
            starts.push_back(total);
            pieces.push_back(piece);
            total += piece.size;
        }
    }

    size_t Size() const { return total; }

    // Calls `visit(bytes, size)` for each stretch of [from, from + size) that
    // lies in one piece, in order; stops when `visit` returns false.
    template <typename Visit>
    bool ForEach(size_t from, size_t size, Visit visit) const
    {
        size_t i = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), from) -
                                       starts.begin());
        i = i > 0 ? i - 1 : 0;
        for (; size > 0 && i < pieces.size(); ++i) {
            const size_t offset = from - starts[i];
            const size_t step = std::min(size, pieces[i].size - offset);
            if (!visit(static_cast<const unsigned char*>(pieces[i].data) + offset, step))
                return false;
            from += step;
            size -= step;
        }
        return true;
    }

private:
    std::vector<GzipPiece> pieces;
    std::vector<size_t> starts;
    size_t total = 0;
};

struct DeflateEnd
{
    void operator()(z_stream* stream) const { deflateEnd(stream); }
};

// The deflated bytes of one stretch of the input.
struct Chunk
{
    std::unique_ptr<unsigned char[]> bytes;
    size_t capacity = 0;
    size_t size = 0;
    uLong crc = 0;
};

// Gives the stream room to write, keeping what is written.
bool MakeRoom(z_stream& stream, Chunk& chunk)
{
    chunk.size = chunk.capacity - stream.avail_out;
    if (stream.avail_out > 0)
        return true;
    const size_t capacity = chunk.capacity + chunk.capacity / 2 + 64;
    std::unique_ptr<unsigned char[]> grown(new (std::nothrow) unsigned char[capacity]);
    if (!grown)
        return false;
    std::memcpy(grown.get(), chunk.bytes.get(), chunk.size);
    chunk.bytes = std::move(grown);
    chunk.capacity = capacity;
    stream.next_out = chunk.bytes.get() + chunk.size;
    stream.avail_out = static_cast<uInt>(std::min(capacity - chunk.size, size_t(UINT_MAX)));
    return true;
}

// Deflates [from, from + size) of the input into `chunk`: as a whole gzip
// member when `wrapped`, else as raw deflate primed with the window before
// `from`, ended by Z_FINISH when `last` and else flushed to a byte boundary.
bool DeflateStretch(const PieceInput& input, size_t from, size_t size, int level, bool wrapped,
                    bool last, Chunk& chunk)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, wrapped ? windowBits + 16 : -windowBits,
                     memoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const std::unique_ptr<z_stream, DeflateEnd> end(&stream);

    if (!wrapped && from > 0) {
        std::unique_ptr<unsigned char[]> window(new (std::nothrow) unsigned char[windowSize]);
        if (!window)
            return false;
        const size_t start = from - std::min(from, windowSize);
        size_t got = 0;
        input.ForEach(start, from - start, [&](const unsigned char* bytes, size_t step) {
            std::memcpy(window.get() + got, bytes, step);
            got += step;
            return true;
        });
        if (deflateSetDictionary(&stream, window.get(), static_cast<uInt>(got)) != Z_OK)
            return false;
    }

    // The bound holds for the whole stretch ended by Z_FINISH; a flush to a
    // byte boundary adds at most an empty stored block.
    chunk.capacity = std::max<size_t>(
        deflateBound(&stream, static_cast<uLong>(std::min(size, size_t(ULONG_MAX)))) + 16, 64);
    chunk.bytes.reset(new (std::nothrow) unsigned char[chunk.capacity]);
    if (!chunk.bytes)
        return false;
    chunk.size = 0;
    chunk.crc = crc32(0, nullptr, 0);
    stream.next_out = chunk.bytes.get();
    stream.avail_out = static_cast<uInt>(std::min(chunk.capacity, size_t(UINT_MAX)));

    const bool fed = input.ForEach(from, size, [&](const unsigned char* bytes, size_t count) {
        if (!wrapped)
            chunk.crc = crc32_z(chunk.crc, bytes, count);
        while (count > 0) {
            const size_t step = std::min(count, maxStep);
            stream.next_in = const_cast<Bytef*>(bytes);
            stream.avail_in = static_cast<uInt>(step);
            while (stream.avail_in > 0) {
                if (!MakeRoom(stream, chunk) || deflate(&stream, Z_NO_FLUSH) == Z_STREAM_ERROR)
                    return false;
            }
            bytes += step;
            count -= step;
        }
        return true;
    });
    if (!fed)
        return false;

    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        if (!MakeRoom(stream, chunk))
            return false;
        const int result = deflate(&stream, flush);
        if (result == Z_STREAM_ERROR)
            return false;
        chunk.size = chunk.capacity - stream.avail_out;
        // Done when the stream ended, or (a flush) when room was left over.
        if (last ? result == Z_STREAM_END : stream.avail_out > 0)
            return true;
    }
}

void PutLittleEndian32(unsigned char* target, uLong value)
{
    for (int i = 0; i < 4; ++i)
        target[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

// Room for `size` more bytes at the end of `out`, or null.
unsigned char* AppendRoom(wxMemoryBuffer& out, size_t size)
{
    const size_t length = out.GetDataLen();
    out.SetBufSize(std::max(out.GetBufSize(), length + size));
    if (out.GetBufSize() < length + size)
        return nullptr;
    return static_cast<unsigned char*>(out.GetAppendBuf(size));
}

} // namespace

bool GzipPieces(const std::vector<GzipPiece>& pieces, int level, wxMemoryBuffer& out,
                size_t chunkSize, size_t serialLimit)
{
    const PieceInput input(pieces);
    const size_t total = input.Size();

    if (total <= serialLimit || chunkSize == 0) {
        Chunk whole;
        if (!DeflateStretch(input, 0, total, level, true, true, whole))
            return false;
        unsigned char* target = AppendRoom(out, whole.size);
        if (!target)
            return false;
        std::memcpy(target, whole.bytes.get(), whole.size);
        out.UngetAppendBuf(whole.size);
        return true;
    }

    const size_t count = (total + chunkSize - 1) / chunkSize;
    std::vector<Chunk> chunks(count);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        for (size_t i = next++; i < count && !failed; i = next++) {
            const size_t from = i * chunkSize;
            if (!DeflateStretch(input, from, std::min(chunkSize, total - from), level, false,
                                i + 1 == count, chunks[i]))
                failed = true;
        }
    };
    // Each thread takes the next chunk left until none is.
    const size_t threads = std::min({count, platform::UsableProcessors(), maxThreads});
    platform::ForEachPart(threads, [&work](size_t) { work(); });
    if (failed)
        return false;

    // The gzip header zlib writes (no name, no time; the level's hint; Unix),
    // the chunks, then the check value and size of the whole input.
    constexpr size_t headerSize = 10;
    constexpr size_t trailerSize = 8;
    size_t size = headerSize + trailerSize;
    for (const Chunk& chunk : chunks)
        size += chunk.size;
    unsigned char* target = AppendRoom(out, size);
    if (!target)
        return false;
    const unsigned char hint = level == 9 ? 2 : (level == 0 || level == 1 ? 4 : 0);
    const unsigned char header[headerSize] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, hint, 3};
    unsigned char* at = std::copy(header, header + headerSize, target);
    uLong crc = crc32(0, nullptr, 0);
    for (size_t i = 0; i < count; ++i) {
        Chunk& chunk = chunks[i];
        at = std::copy(chunk.bytes.get(), chunk.bytes.get() + chunk.size, at);
        const size_t length = std::min(chunkSize, total - i * chunkSize);
        crc = crc32_combine(crc, chunk.crc, static_cast<z_off_t>(length));
        chunk.bytes.reset();
    }
    PutLittleEndian32(at, crc);
    PutLittleEndian32(at + 4, static_cast<uLong>(total & 0xFFFFFFFFu));
    out.UngetAppendBuf(size);
    return true;
}
