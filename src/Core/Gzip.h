#pragma once

// Gzip compression of bytes given as a list of pieces (a clip's formats are
// compressed where they lie, never gathered into one copy first).

#include <cstddef>
#include <vector>

class wxMemoryBuffer;

struct GzipPiece
{
    const void* data = nullptr;
    size_t size = 0;
};

// Input of at most this many bytes is compressed as one plain stream, which
// gives exactly the bytes a single zlib gzip stream at that level gives.
constexpr size_t gzipChunkSize = 256 * 1024;
constexpr size_t gzipSerialLimit = 4 * gzipChunkSize;

// Appends to `out` one gzip member (no name, no time) holding the pieces one
// after the other, at zlib `level`. Larger input is cut into chunks of
// `chunkSize` bytes compressed on several threads, each primed with the 32 KiB
// before it and ended on a byte boundary, so that the chunks joined in order
// are one ordinary deflate stream: any gzip reader reads it back whole. The
// same pieces always give the same bytes, however many processors there are.
// False (with `out` as it was) when zlib or memory fails.
bool GzipPieces(const std::vector<GzipPiece>& pieces, int level, wxMemoryBuffer& out,
                size_t chunkSize = gzipChunkSize, size_t serialLimit = gzipSerialLimit);
