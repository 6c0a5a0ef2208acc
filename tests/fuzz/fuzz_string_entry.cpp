// String-table entries (lines 2 and 6) one after the other, as they arrive from the block: whole
// texts and parts of long texts in any order, then the lookups the program makes.
#include "channel/interfaceorvane_unit.h"
#include "creatures/creatures_unit.h"
#include "fuzz/fuzz_support.h"
#include "support/block_painter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Desktop desktop(1024, 768);
  static TCreatureManager cm(desktop.Window, "");
  TInterfaceOrvane& io = *cm.InterfaceOrvane;
  io.ChainesDeCaracteresWow = std::make_unique<TListOfString>();
  io.ChainesPartiellesManager = std::make_unique<TChainesPartiellesManager>();

  // Each entry: one byte (bit 0: line 2 or 6; the rest: payload length), then the payload
  // (index high, index low, part, parts, text length, characters), checksummed like the add-on's.
  std::vector<int32_t> indexes;
  size_t at = 0;
  while (at < size) {
    const uint8_t head = data[at++];
    const size_t n = std::min<size_t>((head >> 1) % 71, size - at);
    const std::vector<uint8_t> payload(data + at, data + at + n);
    at += n;
    const uint8_t type = (head & 1) ? 6 : 2;
    const LineBytes b = MakeLine(type, type, payload);
    TLigne l;
    std::copy(b.begin(), b.end(), l.Data.begin() + 1);
    io.AcquisitionDonneesChaine(l);
    if (n >= 2) indexes.push_back(payload[0] << 8 | payload[1]);
  }
  for (int32_t i : indexes) {
    (void)io.Texte(i);
    (void)io.ChainesPartiellesManager->IsComplete(i);
  }
  (void)io.CountAvailableChainesWow();
  return 0;
}
