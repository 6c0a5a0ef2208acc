// The add-on's block as the reader captures it: a game window of one of several client sizes, its
// twelve lines painted from the input (each either a line with a correct checksum around the
// input's type and payload, or 75 raw bytes), a few stray pixels over the block, then one
// acquisition of every line into the model, as the timer runs it.
#include <algorithm>

#include "channel/interfaceorvane_unit.h"
#include "creatures/creatures_unit.h"
#include "fuzz/fuzz_support.h"
#include "support/block_painter.h"

namespace {

struct TSize {
  int32_t W, H;
};
constexpr TSize kSizes[] = {{1024, 768}, {800, 600}, {801, 600}, {640, 480}, {1366, 768}, {1920, 1080}, {320, 240}, {64, 48}};

// Input bytes, read from the front; zeros once they run out.
class TReader {
 public:
  TReader(const uint8_t* d, size_t n) : FData(d), FSize(n) {}
  uint8_t Next() { return FPos < FSize ? FData[FPos++] : 0; }
  bool AtEnd() const { return FPos >= FSize; }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The screen holds the largest client; a client is reallocated only when the size changes.
  static fuzz::Desktop desktop(1920, 1080);
  TReader in(data, size);
  const TSize s = kSizes[in.Next() % std::size(kSizes)];
  sim::SimWindow* win = desktop.Sim().Window(desktop.Window);
  if (win->Client.Width() != s.W || win->Client.Height() != s.H) {
    desktop.Sim().ResizeClient(desktop.Window, s.W, s.H);
  } else {
    // Only the band of the block was painted: it is blanked again.
    for (int32_t y = 0; y < std::min<int32_t>(s.H, 24); ++y)
      for (int32_t x = 0; x < s.W; ++x) win->Client.SetPixel(x, y, plat::RGBColor(0, 0, 0));
  }

  // Line flags: bit 0 raw bytes, bit 1 the line's own number as its type, the rest the length.
  for (int line = 1; line <= 12 && !in.AtEnd(); ++line) {
    const uint8_t flags = in.Next();
    LineBytes bytes{};
    if (flags & 1) {
      for (uint8_t& b : bytes) b = in.Next();
    } else {
      const uint8_t type = (flags & 2) ? static_cast<uint8_t>(line) : in.Next();
      std::vector<uint8_t> payload(static_cast<size_t>((flags >> 2) % 71));
      for (uint8_t& b : payload) b = in.Next();
      bytes = MakeLine(static_cast<uint8_t>(line), type, payload);
    }
    PaintLine(desktop.Sim(), desktop.Window, line, bytes);
  }
  // Whatever is left: stray pixels (x, y, colour) in the band the block occupies.
  while (!in.AtEnd()) {
    const int32_t high = in.Next(), low = in.Next();
    const int32_t x = (high << 8 | low) % s.W;
    const int32_t y = in.Next() % std::min<int32_t>(s.H, 24);
    const uint8_t r = in.Next(), g = in.Next(), b = in.Next();
    win->Client.SetPixel(x, y, plat::RGBColor(r, g, b));
  }
  desktop.Sim().Repainted(desktop.Window);

  TCreatureManager cm(desktop.Window, "");
  cm.InterfaceOrvane->Timer().SetEnabled(false);
  cm.InterfaceOrvane->AcquisitionDesDonnees();
  return 0;
}
