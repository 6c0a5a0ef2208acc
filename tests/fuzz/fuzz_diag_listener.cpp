// Datagrams reaching tarnix-diagserver: the input split at newlines into datagrams, each fed at a
// later time, with the hang and status lines asked for as the server's loop does.
#include "diagnostics/diaglistener.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDiagListener listener(1000);
  const std::string all = fuzz::Bytes(data, size);
  uint64_t now = 0;
  size_t from = 0;
  while (from <= all.size()) {
    size_t end = all.find('\n', from);
    if (end == std::string::npos) end = all.size();
    listener.Feed(all.substr(from, end - from), now);
    now += 300;
    (void)listener.NewHangs(now);
    from = end + 1;
  }
  (void)listener.Status(now);
  return 0;
}
