// An image file given to tarnix-inspect: BMP or PNG bytes decoded into a bitmap, as the inspector
// reads each screenshot.
#include "fuzz/fuzz_support.h"
#include "tools/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::TBitmap image;
  std::string error;
  (void)DecodeImage(fuzz::Bytes(data, size), image, error);
  return 0;
}
