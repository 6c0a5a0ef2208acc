// The pixel channel on the real screen: a game window paints the add-on's block and a root object
// created on its handle reads it under its own 200 ms timer, with the event loop running.
#include <map>

#include "channel/interfaceorvane_unit.h"
#include "creatures/creatures_unit.h"
#include "win32_fixture.h"

namespace win32_test {
namespace {

using game_layout::MakeStringEntry;
using game_layout::MakeValidLine;
using game_layout::TLineBytes;

constexpr uint16_t kIndex = 321;
const std::string kPart1 = "Ceinture en cuir ";  // a name too long for one line travels in parts
const std::string kPart2 = "du chasseur de loups des collines";

// Valid empty lines on every line the reader takes, then the given lines over them.
std::map<int, TLineBytes> Block(const std::map<int, TLineBytes>& over) {
  std::map<int, TLineBytes> block;
  for (int line : {1, 2, 3, 5, 6, 7, 8, 10, 11, 12}) block[line] = MakeValidLine(static_cast<uint8_t>(line), {});
  for (const auto& [line, bytes] : over) block[line] = bytes;
  return block;
}

class ChannelUnderWineTest : public GameWindowTest {
 protected:
  ChannelUnderWineTest()
      : FBlockPath((std::filesystem::temp_directory_path() /
                    ("tarnix_block_" + std::to_string(plat::Clock().TickCount64()) + ".txt"))
                       .string()) {}
  ~ChannelUnderWineTest() override {
    std::error_code ec;
    std::filesystem::remove(FBlockPath, ec);
  }

  // Replaces the block the game window shows; it picks the file up within 50 ms.
  void ShowBlock(const std::map<int, TLineBytes>& block) {
    const std::string next = FBlockPath + ".next";
    {
      std::ofstream out(next, std::ios::binary | std::ios::trunc);
      for (const auto& [line, bytes] : block) out << game_layout::BlockFileLine(line, bytes);
    }
    // Renamed into place, so the game never reads half a file; the rename fails while the game has
    // the file open for its check, hence the retries.
    std::error_code ec;
    for (int attempt = 0; attempt < 50; ++attempt) {
      std::filesystem::rename(next, FBlockPath, ec);
      if (!ec) break;
      plat::Clock().Sleep(10);
    }
    ASSERT_FALSE(ec) << ec.message();
  }
  void StartGameWithBlock(const std::map<int, TLineBytes>& block) {
    ShowBlock(block);
    StartGame(false, "block=\"" + FBlockPath + "\"");
  }
  // Runs the event loop until the reader has taken n more good lines.
  bool ReadMoreGoodLines(TInterfaceOrvane& io, int32_t n, uint64_t timeoutMs = 10000) {
    const int32_t target = io.CSStatsOK + n;
    return PumpUntil([&] { return io.CSStatsOK >= target; }, timeoutMs);
  }

  std::string FBlockPath;
};

TEST_F(ChannelUnderWineTest, ReadsAStringInTwoPartsUnderItsTimerAndStaysAlive) {
  // Part 2 first, alone: it waits for part 1.
  StartGameWithBlock(Block({{6, MakeStringEntry(6, kIndex, 2, 2, kPart2)}}));
  TCreatureManager cm(FGameWindow, "");
  TInterfaceOrvane& io = *cm.InterfaceOrvane;
  ASSERT_TRUE(ReadMoreGoodLines(io, 30)) << "the timer did not read three whole blocks";
  EXPECT_EQ(io.CSStatsFailed, 0);
  EXPECT_TRUE(io.ConnexionOrvaneOK);
  EXPECT_EQ(io.ChainesDeCaracteresWow->Get(kIndex), "");
  EXPECT_EQ(io.EstimatedChainesTotalCount, kIndex);

  // Then the add-on shows part 1 on line 2: the reader puts the text together.
  ShowBlock(Block({{2, MakeStringEntry(2, kIndex, 1, 2, kPart1)}, {6, MakeStringEntry(6, kIndex, 2, 2, kPart2)}}));
  ASSERT_TRUE(PumpUntil([&] { return !io.ChainesDeCaracteresWow->Get(kIndex).empty(); }, 10000));
  EXPECT_EQ(io.ChainesDeCaracteresWow->Get(kIndex), kPart1 + kPart2);
  EXPECT_EQ(io.CountAvailableChainesWow(), 1);

  // And it goes on reading: still alive, nothing failed, the text kept.
  ASSERT_TRUE(ReadMoreGoodLines(io, 20));
  EXPECT_TRUE(io.ConnexionOrvaneOK);
  EXPECT_EQ(io.CSStatsFailed, 0);
  EXPECT_EQ(io.ChainesDeCaracteresWow->Get(kIndex), kPart1 + kPart2);
}

TEST_F(ChannelUnderWineTest, ABlockThatStopsPassingTurnsTheVerdictFalse) {
  StartGameWithBlock(Block({{2, MakeStringEntry(2, 7, 1, 1, "Orgrimmar")}}));
  TCreatureManager cm(FGameWindow, "");
  TInterfaceOrvane& io = *cm.InterfaceOrvane;
  ASSERT_TRUE(PumpUntil([&] { return io.ChainesDeCaracteresWow->Get(7) == "Orgrimmar"; }, 10000));
  EXPECT_TRUE(io.ConnexionOrvaneOK);

  // Every line's checksum now off by one: the reader gives up on the channel.
  std::map<int, TLineBytes> broken = Block({});
  for (auto& [line, bytes] : broken) bytes[4] ^= 1;
  ShowBlock(broken);
  EXPECT_TRUE(PumpUntil([&] { return !io.ConnexionOrvaneOK; }, 10000));
  EXPECT_EQ(io.ChainesDeCaracteresWow->Get(7), "Orgrimmar");  // what was read stays
}

}  // namespace
}  // namespace win32_test
