// Reading a screenshot (BMP 24/32-bit, PNG) into a bitmap, with hard limits on what a header may ask
// for: a broken or hostile file gives an error message, never a crash or a giant allocation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bitmap.h"

// Largest side and pixel count accepted: an 8K multi-screen capture fits, a forged header does not.
inline constexpr int32_t kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = int64_t{64} * 1024 * 1024;

// Decodes a BMP or PNG held in memory; false with a message in error otherwise.
bool DecodeImage(const std::string& bytes, plat::TBitmap& out, std::string& error);
// Reads and decodes a file; false with a message naming the file otherwise.
bool ReadImageFile(const std::string& path, plat::TBitmap& out, std::string& error);
