/*
 * Turns a BMP or PNG file into a TBitmap. ReadImageFile loads the whole file into a string,
 * DecodeImage picks the decoder by the leading bytes, and DecodeBmp or DecodePng fills the bitmap.
 * A step that fails returns false with a message in error, to which ReadImageFile adds the path.
 * Dimensions are checked before the bitmap is sized, and the BMP pixel loop relies on the length
 * check made before it. Reading PNG depends on TARNIX_HAVE_STB; without it, that decoder only
 * reports an error.
 */
#include "tools/image_file.h"

#include <fstream>
#include <limits>
#include <sstream>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#ifdef TARNIX_HAVE_STB
#include <stb_image.h>
#endif

namespace {

// Low byte first, as BMP stores numbers: bytes 36 04 give 0x0436. The cast to uint8_t keeps a char
// of 0x80 or more from being sign-extended. The caller must make sure that both bytes exist.
uint32_t U16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// The 64-bit parameters hold any size a header can announce, including a negated 32-bit height.
bool SizeAllowed(int64_t w, int64_t h, std::string& error) {
  if (w <= 0 || h <= 0) {
    error = "empty image (" + std::to_string(w) + "x" + std::to_string(h) + ")";
    return false;
  }
  // The product is reached only when both sides are within the limit, so it cannot overflow.
  if (w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) {
    error = "image too large (" + std::to_string(w) + "x" + std::to_string(h) + "); the limit is " +
            std::to_string(kMaxImageSide) + " pixels a side";
    return false;
  }
  return true;
}

// A channel mask of a 32-bit image: its shift and whether it is 8 bits wide.
bool MaskShift(uint32_t mask, int& shift) {
  // A zero mask has no set bit to stop the loop below.
  if (mask == 0) return false;
  shift = 0;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++shift;
  }
  // 0x00FF0000 is shifted 16 times and leaves 0xFF, which passes; 0x7C00 is shifted 10 times and
  // leaves 0x1F, which is refused.
  return mask == 0xFFu;
}

bool DecodeBmp(const std::string& b, plat::TBitmap& out, std::string& error) {
  // 14 bytes of file header and 40 of info header; the fixed fields read below all lie within
  // them.
  if (b.size() < 54) {
    error = "truncated BMP header";
    return false;
  }
  const uint32_t dataOffset = U32(b, 10);
  const uint32_t headerSize = U32(b, 14);
  if (headerSize < 40 || 14u + headerSize > b.size()) {
    error = "unsupported or truncated BMP header (size " + std::to_string(headerSize) + ")";
    return false;
  }
  const int64_t width = static_cast<int32_t>(U32(b, 18));
  // Signed, because a negative height marks rows stored from the top down. It is widened before
  // the negation, since the lowest 32-bit value has no positive counterpart.
  const int64_t rawHeight = static_cast<int32_t>(U32(b, 22));
  const bool topDown = rawHeight < 0;
  const int64_t height = topDown ? -rawHeight : rawHeight;
  const uint32_t bpp = U16(b, 28);
  const uint32_t compression = U32(b, 30);
  if (bpp != 24 && bpp != 32) {
    error = "BMP with " + std::to_string(bpp) + " bits per pixel; only 24 and 32 are read";
    return false;
  }
  // 0: plain; 3 (and 6): bit fields, masks after the 40-byte header.
  uint32_t rMask = 0x00FF0000u, gMask = 0x0000FF00u, bMask = 0x000000FFu;
  if (compression == 3 || compression == 6) {
    // The three masks take 12 bytes after the first 54, so the file needs at least 66.
    if (bpp != 32 || b.size() < 14 + 40 + 12) {
      error = "unsupported BMP bit fields";
      return false;
    }
    rMask = U32(b, 54);
    gMask = U32(b, 58);
    bMask = U32(b, 62);
  } else if (compression != 0) {
    error = "compressed BMP (method " + std::to_string(compression) + ") is not read";
    return false;
  }
  int rShift = 16, gShift = 8, bShift = 0;
  // A plain 32-bit image passes with the default masks; 24-bit pixels are read byte by byte and
  // need no shifts.
  if (bpp == 32 && !(MaskShift(rMask, rShift) && MaskShift(gMask, gShift) && MaskShift(bMask, bShift))) {
    error = "BMP colour masks other than 8 bits a channel are not read";
    return false;
  }
  if (!SizeAllowed(width, height, error)) return false;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, and (120 + 31) /
  // 32 * 4 gives 16.
  const int64_t stride = (width * bpp + 31) / 32 * 4;
  if (static_cast<int64_t>(dataOffset) + stride * height > static_cast<int64_t>(b.size())) {
    error = "truncated BMP: " + std::to_string(width) + "x" + std::to_string(height) + " needs " +
            std::to_string(static_cast<int64_t>(dataOffset) + stride * height) + " bytes, the file has " +
            std::to_string(b.size());
    return false;
  }
  out.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  for (int64_t y = 0; y < height; ++y) {
    // Without a negative height the bottom row is stored first, so y = 0 reads stored row height -
    // 1.
    const size_t row = dataOffset + static_cast<size_t>(stride * (topDown ? y : height - 1 - y));
    for (int64_t x = 0; x < width; ++x) {
      uint8_t r, g, bl;
      if (bpp == 24) {
        const size_t at = row + static_cast<size_t>(x * 3);
        // A 24-bit pixel is stored blue, green, red.
        bl = static_cast<uint8_t>(b[at]);
        g = static_cast<uint8_t>(b[at + 1]);
        r = static_cast<uint8_t>(b[at + 2]);
      } else {
        const uint32_t v = U32(b, row + static_cast<size_t>(x * 4));
        // The cast keeps the low 8 bits, which drops the channels above the wanted one.
        r = static_cast<uint8_t>(v >> rShift);
        g = static_cast<uint8_t>(v >> gShift);
        bl = static_cast<uint8_t>(v >> bShift);
      }
      out.SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), plat::RGBColor(r, g, bl));
    }
  }
  return true;
}

#ifndef TARNIX_HAVE_STB
bool DecodePng(const std::string&, plat::TBitmap&, std::string& error) {
  error = "PNG files cannot be read by this build (it was built without libstb-dev): convert the image to BMP";
  return false;
}
#else
// PNG stores its numbers high byte first, the reverse of U32.
uint32_t U32BigEndian(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8 | static_cast<uint8_t>(b[at + 3]);
}

// The chunks up to IEND must lie whole within the file, and the image data must begin with a chunk
// that holds some: the decoder copies an empty first IDAT chunk through a null pointer.
bool PngChunksSound(const std::string& b, std::string& error) {
  bool dataSeen = false;
  // Starts after the 8-byte signature, which DecodeImage has already matched.
  size_t at = 8;
  while (at < b.size()) {
    // A chunk has 12 bytes besides its data: length, type and checksum, 4 each.
    if (b.size() - at < 12) {
      error = "truncated PNG: a chunk header at byte " + std::to_string(at) + " runs past the end of the file";
      return false;
    }
    const uint32_t length = U32BigEndian(b, at);
    const std::string type = b.substr(at + 4, 4);
    // The check above leaves at least 12 bytes, so the subtraction cannot wrap; adding length to
    // at could, where size_t has 32 bits.
    if (length > b.size() - at - 12) {
      error = "truncated PNG: the " + type + " chunk at byte " + std::to_string(at) + " announces " +
              std::to_string(length) + " bytes, the file ends before";
      return false;
    }
    if (type == "IDAT") {
      if (length == 0 && !dataSeen) {
        error = "PNG whose image data begins with an empty IDAT chunk";
        return false;
      }
      dataSeen = true;
    }
    if (type == "IEND") break;
    // A first chunk at byte 8 with 13 bytes of data puts the next one at 8 + 12 + 13 = 33.
    at += 12 + static_cast<size_t>(length);
  }
  if (!dataSeen) {
    error = "PNG without image data (no IDAT chunk)";
    return false;
  }
  return true;
}

bool DecodePng(const std::string& b, plat::TBitmap& out, std::string& error) {
  // The decoder takes the length as an int.
  if (b.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = "PNG file too large";
    return false;
  }
  if (!PngChunksSound(b, error)) return false;
  const auto* data = reinterpret_cast<const stbi_uc*>(b.data());
  const int len = static_cast<int>(b.size());
  int w = 0, h = 0, channels = 0;
  // The header's size is checked before anything is allocated for the pixels.
  if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
    error = std::string("unreadable PNG: ") + stbi_failure_reason();
    return false;
  }
  if (!SizeAllowed(w, h, error)) return false;
  // The final 3 asks for three bytes a pixel whatever the file holds, which the offsets below
  // count on.
  stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 3);
  if (!pixels) {
    error = std::string("unreadable PNG: ") + stbi_failure_reason();
    return false;
  }
  out.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Widened to size_t before multiplying, so the offset is not computed in int.
      const stbi_uc* p = pixels + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
      out.SetPixel(x, y, plat::RGBColor(p[0], p[1], p[2]));
    }
  // The decoder allocated this buffer, so it is released with the library's own function.
  stbi_image_free(pixels);
  return true;
}
#endif

}  // namespace

bool DecodeImage(const std::string& bytes, plat::TBitmap& out, std::string& error) {
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, out, error);
  if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return DecodePng(bytes, out, error);
  error = "not a BMP or PNG image";
  return false;
}

bool ReadImageFile(const std::string& path, plat::TBitmap& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  in.seekg(0, std::ios::end);
  // A failed seek or tell gives -1, which the size test below turns into an error.
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // Four bytes a pixel at the pixel limit, plus headers: anything bigger is not a screenshot.
  if (size < 0 || size > kMaxImagePixels * 4 + 65536) {
    error = path + ": not a readable image file (size)";
    return false;
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in.read(bytes.data(), size)) {
    error = path + ": read error";
    return false;
  }
  if (!DecodeImage(bytes, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}
