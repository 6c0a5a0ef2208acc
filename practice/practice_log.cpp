#include "practice/practice_log.h"

namespace practice {

namespace {
// A long session must not grow memory without bound: the oldest half goes when the log is full.
constexpr size_t kMaxEvents = 200000;
}  // namespace

void TPracticeLog::Add(uint64_t time, int32_t character, const std::string& kind, const std::string& text) {
  if (!FKeep) {
    if (OnAdd) OnAdd(TPracticeEvent{time, character, kind, text});
    return;
  }
  if (FEvents.size() >= kMaxEvents) FEvents.erase(FEvents.begin(), FEvents.begin() + kMaxEvents / 2);
  FEvents.push_back(TPracticeEvent{time, character, kind, text});
  if (OnAdd) OnAdd(FEvents.back());
}

std::vector<TPracticeEvent> TPracticeLog::OfKind(const std::string& kind, int32_t character) const {
  std::vector<TPracticeEvent> out;
  for (const TPracticeEvent& e : FEvents)
    if (e.Kind == kind && (character == 0 || e.Character == character)) out.push_back(e);
  return out;
}

std::string TPracticeLog::ToText() const {
  std::string out;
  for (const TPracticeEvent& e : FEvents)
    out += std::to_string(e.Time) + " " + std::to_string(e.Character) + " " + e.Kind + " " + e.Text + "\n";
  return out;
}

}  // namespace practice
