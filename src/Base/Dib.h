#pragma once

// Device-independent bitmaps, the clipboard's picture formats (CF_DIB and
// CF_DIBV5): a bitmap header, an optional colour table or colour masks, then
// the pixel rows. The bytes come from other programs, so the decoder checks
// every size and offset against what it has and refuses what it cannot read.

#include <wx/buffer.h>
#include <wx/image.h>

#include <cstddef>
#include <cstdint>

namespace platform {

// The largest picture decoded or encoded, whichever way it goes between the
// clipboard's bitmaps and other programs' picture files: a bigger one takes
// gigabytes once decoded, and no clipboard holds such a thing on purpose.
constexpr uint64_t maxPictureSide = 0x10000;
constexpr uint64_t maxPicturePixels = uint64_t(1) << 27;

constexpr bool PictureSizeAllowed(uint64_t width, uint64_t height)
{
    return width <= maxPictureSide && height <= maxPictureSide &&
           width * height <= maxPicturePixels;
}

// The fields of a bitmap header that describe the picture.
struct DibHeader
{
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0; // as stored: negative for a top-down picture
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
};

// Reads the header; false when the header size is none of the known ones or
// the bytes are shorter than the header they announce.
bool ReadDibHeader(const void* data, size_t size, DibHeader& header);

// Decodes CF_DIB or CF_DIBV5 bytes into `image`; false (image untouched) on
// anything it cannot read: unknown headers, compressed pixels, missing bytes,
// absurd dimensions. A 32-bit picture keeps its alpha channel unless every
// alpha value is 0 (most programs leave that byte unused).
bool DecodeDib(const void* data, size_t size, wxImage& image);

// CF_DIB bytes of `image`: an information header, no colour table, bottom-up
// rows; 32 bits per pixel with alpha when the image has transparency, else 24.
// Empty for an invalid image and for one above the picture limits.
wxMemoryBuffer EncodeDib(const wxImage& image);

} // namespace platform
