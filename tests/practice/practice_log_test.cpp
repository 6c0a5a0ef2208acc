// The practice world's event log: kept for the tests, or only handed to a listener (a long run
// that counts its figures as the events come).
#include <gtest/gtest.h>

#include <vector>

#include "practice/practice_log.h"

namespace {

TEST(PracticeLog, WhileKeepingIsOffEventsReachTheListenerAndAreNotKept) {
  practice::TPracticeLog log;
  std::vector<practice::TPracticeEvent> heard;
  log.OnAdd = [&](const practice::TPracticeEvent& e) { heard.push_back(e); };
  log.Add(5, 1, "kill", "Sanglier");
  log.SetKeepEvents(false);
  log.Add(7, 2, "xp", "45");
  log.Add(9, 0, "spawn", "");
  EXPECT_EQ(log.Events().size(), 1u);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[1], (practice::TPracticeEvent{7, 2, "xp", "45"}));
  EXPECT_EQ(heard[2], (practice::TPracticeEvent{9, 0, "spawn", ""}));
  log.SetKeepEvents(true);
  log.Add(11, 1, "death", "");
  EXPECT_EQ(log.ToText(), "5 1 kill Sanglier\n11 1 death \n");
  EXPECT_EQ(heard.size(), 4u);
}

}  // namespace
