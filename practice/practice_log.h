// Everything the practice client received and everything that happened in its world, stamped with
// the world's time, so that tests can assert on it and two runs can be compared.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace practice {

struct TPracticeEvent {
  uint64_t Time = 0;
  int32_t Character = 0;  // 1-based character index; 0 for the world itself
  std::string Kind;       // "key", "chat", "click", "target", "damage", "kill", ...
  std::string Text;
  friend bool operator==(const TPracticeEvent&, const TPracticeEvent&) = default;
};

class TPracticeLog {
 public:
  void Add(uint64_t time, int32_t character, const std::string& kind, const std::string& text);
  const std::vector<TPracticeEvent>& Events() const { return FEvents; }
  // The events of one kind (and one character when character > 0), in order.
  std::vector<TPracticeEvent> OfKind(const std::string& kind, int32_t character = 0) const;
  // One line per event: "time character kind text".
  std::string ToText() const;
  void Clear() { FEvents.clear(); }
  // Called with each event as it is added (PracticeClient.exe writes them to a file as they come).
  std::function<void(const TPracticeEvent&)> OnAdd;
  // Whether events are kept for Events(); a reader that takes each one through OnAdd (a long
  // run counting its figures as it goes) keeps nothing. On by default.
  void SetKeepEvents(bool keep) { FKeep = keep; }

 private:
  std::vector<TPracticeEvent> FEvents;
  bool FKeep = true;
};

}  // namespace practice
