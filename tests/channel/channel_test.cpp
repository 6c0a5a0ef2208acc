/*
 * Checks the pixel channel from raw line bytes up to the text table: checksum and big-endian
 * decoding of a single line, capture of lines painted in a simulated game window, the connection
 * verdict, and the joining of multi-part strings. The first tests work on plain objects without a
 * window. The window tests paint lines, call CopierPixelsTousTypes to capture them, then read with
 * LireLigne, which sees the last capture and not the live window. Others let simulated time run so
 * that the acquisition timer does this itself. The string tests skip pixels and hand built lines
 * straight to the interface.
 */
#include <algorithm>
#include <filesystem>
#include <random>

#include "channel/interfaceorvane_unit.h"
#include "channel/records_unit.h"
#include "creatures/creatures_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "support/block_painter.h"
#include "support/sim_fixture.h"

namespace {

// Line bytes count from 1: identifier, type, payload length, payload, then a two-byte checksum,
// high byte first. Here 123 + 1 + 2 + 3 + 10 + 11 + 12 = 162, stored as 0x00 0xA2 in bytes 7 and
// 8.
TEST(Ligne, ChecksumCoversIdentifierTypeLengthAndPayloadFrom123) {
  TLigne l;
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x0A, 0x0B, 0x0C, 0x00, 0xA2};
  for (int i = 0; i < 8; ++i) l.Data[static_cast<size_t>(i + 1)] = bytes[i];
  EXPECT_TRUE(l.Checksum());
  l.Data[8] = 0xA3;
  EXPECT_FALSE(l.Checksum());

  TLigne zeros;
  EXPECT_FALSE(zeros.Checksum());  // 123 is never 0

  // With length n the checksum sits in bytes n + 4 and n + 5, so 70 ends exactly on byte 75 while
  // 71 would need byte 76.
  TLigne tooLong;  // a length of 71 leaves no room for the checksum
  tooLong.Data[3] = 71;
  EXPECT_FALSE(tooLong.Checksum());
}

TEST(Ligne, ChecksumMatchesAPlainSumForEveryLengthAndByteValue) {
  std::mt19937 random(777);
  // Lengths 71 and 72 go past the limit on purpose: they must be refused without reading outside
  // the line.
  for (int32_t n = 0; n <= 72; ++n) {
    for (int round = 0; round < 20; ++round) {
      TLigne l;
      // Random bytes, or all 255 (the largest sums), then the checksum written where it belongs.
      for (int i = 1; i <= TLigne::kBytes; ++i)
        l.Data[static_cast<size_t>(i)] = round == 0 ? 255 : static_cast<uint8_t>(random() % 256);
      l.Data[3] = static_cast<uint8_t>(n);
      // The sum needs both checksum bytes: in round 0 with n = 70 it is 123 + 72 × 255 + 70 =
      // 18553, stored as 72 and 121.
      int32_t sum = 123;
      for (int32_t i = 1; i <= n + 3; ++i) sum += l.Data[static_cast<size_t>(i)];
      if (n <= 70) {
        l.Data[static_cast<size_t>(n + 4)] = static_cast<uint8_t>(sum / 256);
        l.Data[static_cast<size_t>(n + 5)] = static_cast<uint8_t>(sum % 256);
      }
      EXPECT_EQ(l.Checksum(), n <= 70) << n << " " << round;
      if (n > 70 || n == 0) continue;
      size_t off = 1 + random() % static_cast<uint32_t>(n + 3);
      if (off == 3) off = 1;  // not the length byte: the checksum would be read elsewhere
      // A byte of 255 wraps to 0, which changes the sum by -255 instead of +1; the checksum must
      // notice either change.
      ++l.Data[off];          // one byte off
      EXPECT_EQ(l.Checksum(), false) << n << " " << round;
    }
  }
}

TEST(Ligne, DecodeReadsBigEndianInSequenceAndZeroPastTheLine) {
  TLigne l;
  l.Data[4] = 0x01;
  l.Data[5] = 0x02;
  l.Data[6] = 0x03;
  EXPECT_EQ(l.Decode(4, 3), 1 * 65536 + 2 * 256 + 3);
  // Decode leaves DecodageIndex on the byte after the last one read. The one-argument form
  // continues from there, so the next call reads bytes 7 to 10.
  EXPECT_EQ(l.DecodageIndex, 7);
  for (int i = 7; i <= 10; ++i) l.Data[static_cast<size_t>(i)] = 0xFF;
  EXPECT_EQ(l.Decode(4), -1);  // 0xFFFFFFFF as a signed 32-bit value
  l.Data[75] = 0x12;
  EXPECT_EQ(l.Decode(75, 2), 0x1200);  // byte 76 does not exist: it reads 0
  EXPECT_EQ(l.Decode(2), 0);
  // The index advances by the size asked for even past the end: 75 + 2 + 2 = 79.
  EXPECT_EQ(l.DecodageIndex, 79);
}

TEST(Ligne, DecodeMatchesByteByByteReadsAcrossBothEndsOfTheLine) {
  TLigne l;
  // Since 37 is odd, the 75 positions hold 75 different values modulo 256, so a read shifted by
  // one byte can't match by chance.
  for (int i = 1; i <= TLigne::kBytes; ++i) l.Data[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + 11);
  for (int32_t from = -4; from <= TLigne::kBytes + 3; ++from) {
    for (int32_t size = 0; size <= 4; ++size) {
      // The reference is built from Byte, which also settles what positions before and after the
      // line read as. A size of 0 must give 0 and leave the index at its start.
      uint32_t expected = 0;
      for (int32_t k = 0; k < size; ++k) expected = expected * 256u + l.Byte(from + k);
      EXPECT_EQ(l.Decode(from, size), static_cast<int32_t>(expected)) << from << " " << size;
      EXPECT_EQ(l.DecodageIndex, from + size);
    }
  }
}

TEST(Ligne, AStringPartLongerThanTheLineReadsZerosPastItsEnd) {
  TLigne l;
  for (int i = 1; i <= TLigne::kBytes; ++i) l.Data[static_cast<size_t>(i)] = static_cast<uint8_t>('A' + i % 26);
  l.Data[3] = 200;  // the payload announced: 200 bytes
  l.Data[4] = 0x01;
  l.Data[5] = 0x02;  // index 0x0102
  l.Data[6] = 1;
  l.Data[7] = 3;    // part 1 of 3
  // The announced payload of 200 exceeds the 5 header bytes plus 120 characters, so the end of the
  // line is the limit met here: 67 characters exist in bytes 9 to 75 and the other 53 read as
  // zeros.
  l.Data[8] = 120;  // 120 characters, from byte 9 on
  const TRecordString r = ReadRecordString(l);
  EXPECT_EQ(r.Index, 0x0102);
  EXPECT_EQ(r.Part, 1);
  EXPECT_EQ(r.Parts, 3);
  std::string expected;
  for (int32_t i = 9; i < 9 + 120; ++i) expected += static_cast<char>(l.Byte(i));
  EXPECT_EQ(r.Text, expected);
  EXPECT_EQ(r.Text.size(), 120u);
  EXPECT_EQ(r.Text[TLigne::kBytes - 9], 'A' + TLigne::kBytes % 26);  // byte 75, the last one
  EXPECT_EQ(r.Text[TLigne::kBytes - 8], '\0');                       // byte 76 does not exist
  EXPECT_EQ(l.DecodageIndex, 9 + 120);
}

// CountFilled must agree with a full recount after each Put, including overwriting a text,
// emptying one, and indexes at or beyond both ends of the table.
TEST(StringList, FilledCountsFollowEveryPutWhateverTheRange) {
  TListOfString list;
  // The count read entry by entry through Get, as the reference.
  const auto reference = [&list](int32_t first, int32_t last) {
    int32_t n = 0;
    for (int32_t i = std::max(first, 0); i <= std::min(last, list.Count() - 1); ++i)
      if (!list.Get(i).empty()) ++n;
    return n;
  };
  const int32_t indexes[] = {0, 1, 2, 7, 20, 4999, 5000, 5001, 6000, 65535, -1, 65536};
  // The empty text is listed twice so that about half of the writes clear an entry, which
  // exercises the count going down as well as up.
  const std::string values[] = {"", "x", "un texte plus long que quinze lettres", ""};
  // Covers a negative start, an inverted range that must count 0, an end past the table, and
  // single entries.
  const std::pair<int32_t, int32_t> ranges[] = {{1, 5000},     {0, 0},     {-5, 3}, {3, 2},
                                                {4999, 70000}, {0, 65535}, {7, 7},  {5001, 5001}};
  std::mt19937 random(12345);
  for (int step = 0; step < 400; ++step) {
    list.Put(indexes[random() % std::size(indexes)], values[random() % std::size(values)]);
    for (const auto& [first, last] : ranges)
      ASSERT_EQ(list.CountFilled(first, last), reference(first, last)) << step << ": " << first << ".." << last;
  }
}

// A game window of the given client size with its root object.
class ChannelTest : public SimTest {
 protected:
  // io is borrowed from cm and dangles once cm is reset or replaced, so code that builds another
  // root must fetch it again. Tests that call Open in a loop reset cm first, because the
  // assignment would otherwise build the new root before destroying the old one.
  void Open(int width, int height) {
    window = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(40, 60, width, height));
    cm = std::make_unique<TCreatureManager>(window, "");
    io = cm->InterfaceOrvane.get();
  }
  void TearDown() override { cm.reset(); }
  plat::WindowHandle window = 0;
  std::unique_ptr<TCreatureManager> cm;
  TInterfaceOrvane* io = nullptr;
};

TEST_F(ChannelTest, BlockGeometryFollowsTheClientSize) {
  Open(1024, 768);
  EXPECT_EQ(io->CurBitmap.Width(), 899);
  EXPECT_EQ(io->CurBitmap.Height(), 11);
  std::vector<int> xs;
  // Twelve lines lie in two rows of six. The column steps are 150, 150, 150, 149 and 150, so a
  // position can't be found by adding a constant step to the previous one.
  for (int i = 1; i <= 6; ++i) xs.push_back(io->GetCoordonnesPixelsLigne(i).X);
  EXPECT_EQ(xs, (std::vector<int>{1, 151, 301, 451, 600, 750}));
  EXPECT_EQ(io->GetCoordonnesPixelsLigne(1).Y, 1);
  EXPECT_EQ(io->GetCoordonnesPixelsLigne(7), (plat::TPoint{1, 6}));
  EXPECT_EQ(io->DebutBlocPixelsOrvane, (plat::TPoint{41, 61}));  // client (1, 1) on the screen

  Sim().ResizeClient(window, 800, 600);
  io->CopierPixelsTousTypes();  // follows the new size at the next capture
  EXPECT_EQ(io->CurBitmap.Width(), 702);
  EXPECT_EQ(io->CurBitmap.Height(), 8);
  EXPECT_EQ(io->GetCoordonnesPixelsLigne(12).Y, 5);
}

// One root object lives through the three sizes, so a sampling grid kept from the previous size
// would show up as failed or wrong lines.
TEST_F(ChannelTest, AWindowResizedBetweenCapturesIsSampledAtItsNewSize) {
  Open(1024, 768);
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{640, 480}, std::pair{1366, 768}}) {
    Sim().ResizeClient(window, w, h);
    for (int line = 1; line <= 12; ++line) {
      std::vector<uint8_t> payload;
      for (int i = 0; i < 70; ++i) payload.push_back(static_cast<uint8_t>(line * 7 + i * 3 + w));
      PaintLine(Sim(), window, line, MakeLine(static_cast<uint8_t>(line), static_cast<uint8_t>(line), payload));
    }
    io->CopierPixelsTousTypes();
    for (int line = 1; line <= 12; ++line) {
      auto l = io->LireLigne(line, true);
      ASSERT_TRUE(l) << w << "x" << h << " line " << line;
      // Byte 73 is the last of 70 payload bytes, which start at byte 4, so it lies furthest along
      // the line before the checksum.
      EXPECT_EQ(l->Decode(73, 1), (line * 7 + 69 * 3 + w) % 256) << w << "x" << h;
    }
  }
  EXPECT_EQ(io->CSStatsFailed, 0);
}

TEST_F(ChannelTest, OrvaneCoordinatesRoundHalvesToEven) {
  Open(801, 600);
  TKeyboardAndMouseManager& km = *cm->KMManager;
  const plat::TPoint origin = plat::Windows().ClientToScreen(window, {0, 0});
  // 512 × 801 / 1024 = 400.5 goes to the even 400, where rounding halves up would give 401.
  EXPECT_EQ(km.OrvaneCoordsToScreenCoords(512, 384), (plat::TPoint{origin.X + 400, origin.Y + 300}));
  EXPECT_EQ(km.OrvaneCoordsToScreenCoords(1024, 768), (plat::TPoint{origin.X + 801, origin.Y + 600}));
  EXPECT_EQ(km.OrvaneCoordsToScreenCoords(plat::TRect{0, 0, 1024, 768}),
            (plat::TRect{origin.X, origin.Y, origin.X + 801, origin.Y + 600}));
}

TEST_F(ChannelTest, LinesPaintedAtCommonSizesReadBackExactly) {
  for (auto [w, h] :
       {std::pair{1024, 768}, std::pair{800, 600}, std::pair{801, 600}, std::pair{640, 480}, std::pair{1366, 768}}) {
    Open(w, h);
    for (int line = 1; line <= 12; ++line) {
      std::vector<uint8_t> payload;
      for (int i = 0; i < 70; ++i) payload.push_back(static_cast<uint8_t>(line * 20 + i));
      PaintLine(Sim(), window, line, MakeLine(static_cast<uint8_t>(line), static_cast<uint8_t>(line), payload));
    }
    io->CopierPixelsTousTypes();
    for (int line = 1; line <= 12; ++line) {
      auto l = io->LireLigne(line, true);
      ASSERT_TRUE(l) << w << "x" << h << " line " << line;
      EXPECT_EQ(l->Decode(4, 1), (line * 20) % 256) << w << "x" << h;
      EXPECT_EQ(l->Decode(73, 1), (line * 20 + 69) % 256) << w << "x" << h;
    }
    EXPECT_EQ(io->CSStatsFailed, 0);
    cm.reset();
  }
}

TEST_F(ChannelTest, ConnectionIsJudgedOnEveryCheckedLine) {
  // The two cases bracket the threshold: 11 failures against 5 good lines lose the connection,
  // against 6 they don't.
  for (auto [good, lost] : {std::pair{5, true}, std::pair{6, false}}) {
    Open(1024, 768);
    PaintLine(Sim(), window, 1, MakeLine(1, 1, {7}));
    PaintLine(Sim(), window, 2, LineBytes{});  // all zeros: fails its checksum
    io->CopierPixelsTousTypes();
    for (int i = 0; i < good; ++i) EXPECT_TRUE(io->LireLigne(1, true));
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(io->LireLigne(2, true));
    EXPECT_TRUE(io->ConnexionOrvaneOK);  // ten failures are tolerated before any judgement
    // The eleventh failure is the first that can bring a verdict; its return value doesn't matter
    // here.
    io->LireLigne(2, true);
    EXPECT_EQ(io->ConnexionOrvaneOK, !lost) << good << " good lines";
    if (lost) {
      // A lost verdict restarts the failure count and turns the tracking colour red. With the
      // count back at zero, a single good line is enough to recover.
      EXPECT_EQ(io->CSStatsFailed, 0);
      EXPECT_EQ(M.SuiviGetColor(1), plat::RGBColor(255, 0, 0));
      EXPECT_TRUE(io->LireLigne(1, true));  // recovers at the next line that passes the rule
      EXPECT_TRUE(io->ConnexionOrvaneOK);
    }
    cm.reset();
  }
}

TEST_F(ChannelTest, EmptyLineCountsAsGoodButYieldsNothingAndUncheckedReadsLeaveTheStatistics) {
  Open(1024, 768);
  PaintLine(Sim(), window, 4, MakeLine(4, 4, {}));
  io->CopierPixelsTousTypes();
  // A length of 0 with a right checksum proves that the channel works, so it counts as good, yet
  // there is no payload to hand to a caller.
  EXPECT_FALSE(io->LireLigne(4, true));
  EXPECT_EQ(io->CSStatsOK, 1);
  LineBytes corrupt = MakeLine(5, 5, {1, 2});
  // LineBytes counts from 0, so index 6 is line byte 7, which is n + 5 for a payload of two.
  corrupt[6] ^= 1;  // the checksum's low byte
  PaintLine(Sim(), window, 5, corrupt);
  io->CopierPixelsTousTypes();
  auto raw = io->LireLigne(5, false);  // unchecked: returned as it is, nothing counted
  ASSERT_TRUE(raw);
  EXPECT_FALSE(raw->Checksum());
  EXPECT_EQ(io->CSStatsOK, 1);
  EXPECT_EQ(io->CSStatsFailed, 0);
}

TEST_F(ChannelTest, AcquisitionRunsEveryTwoHundredMillisecondsAndNoticesACoveredBlock) {
  Open(1024, 768);
  for (int line = 1; line <= 12; ++line) PaintLine(Sim(), window, line, MakeLine(1, 1, {1, 2, 3}));
  Sim().RunFor(1000);
  EXPECT_EQ(io->CSStatsOK, 5 * 10);  // five acquisitions of ten lines
  EXPECT_TRUE(io->ConnexionOrvaneOK);
  const auto cover = Sim().CreateWindow("Bloc-notes", plat::RectFromBounds(0, 0, 1200, 300));
  // White pixels read as 255, a length above 70, so lines under the cover fail their checksum.
  Sim().Window(cover)->Client.Fill(plat::RGBColor(255, 255, 255));
  // 2200 ms make 11 acquisitions and 110 failures, just past the 100 that the earlier 50 good
  // lines still balance.
  Sim().RunFor(2200);  // 50 good lines outweigh the first 100 bad ones
  EXPECT_FALSE(io->ConnexionOrvaneOK);
  Sim().RunFor(1000);
  EXPECT_FALSE(io->ConnexionOrvaneOK);  // and it stays lost while the block is covered
  Sim().CloseWindow(cover);
  // The painted lines are still in the game window under the cover, so one acquisition after it
  // closes restores the connection without repainting.
  Sim().RunFor(200);
  EXPECT_TRUE(io->ConnexionOrvaneOK);
  // With the timer switched off, time passes without acquisitions and the counter must stand
  // still.
  io->ToggleActivateTimer();
  const int32_t before = io->CSStatsOK;
  Sim().RunFor(1000);
  EXPECT_EQ(io->CSStatsOK, before);
}

// The verdict follows the last few seconds, not everything since the start: after ten minutes of
// good lines (30 000), a block covered for good is still judged lost within seconds (counted since
// the start, it took 60 000 bad lines, twenty minutes of acting on a frozen model).
TEST_F(ChannelTest, AfterLongGoodPlayACoveredBlockIsStillJudgedLostWithinSeconds) {
  Open(1024, 768);
  for (int line = 1; line <= 12; ++line) PaintLine(Sim(), window, line, MakeLine(1, 1, {1, 2, 3}));
  Sim().RunFor(10 * 60 * 1000);
  ASSERT_TRUE(io->ConnexionOrvaneOK);
  const auto cover = Sim().CreateWindow("Bloc-notes", plat::RectFromBounds(0, 0, 1200, 300));
  Sim().Window(cover)->Client.Fill(plat::RGBColor(255, 255, 255));
  // Three seconds give 15 acquisitions, or 150 bad lines, which must suffice whatever came before
  // them.
  Sim().RunFor(3000);
  EXPECT_FALSE(io->ConnexionOrvaneOK);
  Sim().CloseWindow(cover);
  Sim().RunFor(200);
  EXPECT_TRUE(io->ConnexionOrvaneOK);
}

// --- The string table ---------------------------------------------------------------------------

class StringTableTest : public ChannelTest {
 protected:
  void SetUp() override { Open(1024, 768); }
  // Builds a line and delivers it directly, without painting, capture or LireLigne. The copy
  // starts at Data index 1 because line bytes count from 1.
  void Entry(uint16_t index, uint8_t part, uint8_t parts, const std::string& text) {
    TLigne l;
    const LineBytes b = MakeStringLine(2, index, part, parts, text);
    std::copy(b.begin(), b.end(), l.Data.begin() + 1);
    io->AcquisitionDonneesChaine(l);
  }
  std::string Get(int32_t i) { return io->ChainesDeCaracteresWow->Get(i); }
};

TEST_F(StringTableTest, PartsAreJoinedInPartOrderWhateverTheirArrival) {
  Entry(17, 2, 2, " des bois");
  EXPECT_EQ(Get(17), "");
  Entry(17, 1, 2, "Loup");
  EXPECT_EQ(Get(17), "Loup des bois");
  EXPECT_EQ(io->ChainesPartiellesManager->Count(), 0);
  // The late part must be dropped altogether: kept as a partial entry, it would wait for a second
  // half that may never come.
  Entry(17, 1, 2, "Autre");  // a reassembled text is never replaced by parts
  EXPECT_EQ(Get(17), "Loup des bois");
  EXPECT_EQ(io->ChainesPartiellesManager->Count(), 0);
  Entry(17, 1, 1, "Sanglier");  // a one-part line replaces it
  EXPECT_EQ(Get(17), "Sanglier");
}

// Part 2 claims a total of two, and two parts are then present, but part 1 announced three. The
// text must stay unavailable until the third arrives, whatever totals the other parts carry.
TEST_F(StringTableTest, PartOnesCountDecidesCompletion) {
  Entry(5, 1, 3, "a");
  Entry(5, 2, 2, "b");
  EXPECT_EQ(Get(5), "");
  Entry(5, 3, 2, "c");
  EXPECT_EQ(Get(5), "abc");
}

// The counted range starts at 1, so index 0 is stored but not counted, just like 7000 above the
// range. Reads outside the table give an empty text instead of failing.
TEST_F(StringTableTest, IndexesBeyondTheCountedRangeOnlyRaiseTheEstimate) {
  Entry(7000, 1, 1, "loin");
  Entry(0, 1, 1, "zero");
  EXPECT_GE(io->EstimatedChainesTotalCount, 7000);
  EXPECT_EQ(io->CountAvailableChainesWow(), 0);
  Entry(1, 1, 1, "un");
  EXPECT_EQ(io->CountAvailableChainesWow(), 1);
  EXPECT_EQ(Get(-1), "");
  EXPECT_EQ(Get(70000), "");
  // Asking for a text with no parts waiting returns empty and leaves a trace line.
  EXPECT_EQ(io->ChainesPartiellesManager->GetChaineAndDelete(99), "");
  EXPECT_EQ(TraceLines().back(),
            "TChainesPartiellesManager.GetChaineAndDelete : tentative de recuperation de chaine incomplete");
}

TEST_F(StringTableTest, CountedRangeEndsAt5000AndSkipsEmptiedTexts) {
  Entry(4999, 1, 1, "avant");
  Entry(5000, 1, 1, "dernier");
  Entry(5001, 1, 1, "apres");
  // 4999 and 5000 count, 5001 doesn't: the upper bound is inclusive.
  EXPECT_EQ(io->CountAvailableChainesWow(), 2);
  io->ChainesDeCaracteresWow->Put(4999, "");  // an index holding an empty text counts as free
  EXPECT_EQ(io->CountAvailableChainesWow(), 1);
}

TEST_F(StringTableTest, AnAnnouncedLengthBeyondThePayloadStopsAtThePayload) {
  // Payload "index, part, parts, 60" then 3 characters: the length byte lies.
  TLigne l;
  // The payload is 8 bytes, 5 of header and 3 of text. Trusting the announced 60 would pull the
  // checksum bytes that follow into the text.
  const LineBytes b = MakeLine(2, 2, {0, 9, 1, 1, 60, 'a', 'b', 'c'});
  std::copy(b.begin(), b.end(), l.Data.begin() + 1);
  io->AcquisitionDonneesChaine(l);
  EXPECT_EQ(Get(9), "abc");
}

// Reading starts at the chainesWOW header, so entry 3 before it is ignored, but the closing brace
// doesn't end it, so entry 40 is kept. Indexes -4 and 99999999 must not make the table grow beyond
// its 65536 entries.
TEST_F(StringTableTest, SavedTableIsReadFromTheAccountsSavedVariables) {
  const std::string folder = WorkDir() + "/WTF/Account/";
  std::filesystem::create_directories(folder + "COMPTE1/SavedVariables");
  WriteFile(folder + "COMPTE1/SavedVariables/orvane.lua",
            "[3] = \"avant l'en-tete\",\r\n"
            "chainesWOW = {\r\n"
            "\t[17] = \"Loup des bois\",\r\n"
            "  [0] = \"zero\",\r\n"
            "[x] = \"pas un nombre\",\r\n"
            "[-4] = \"negatif\",\r\n"
            "[99999999] = \"trop grand\",\r\n"
            "sans entree\r\n"
            "}\r\n"
            "[40] = \"apres l'accolade\",\r\n");
  cm = std::make_unique<TCreatureManager>(window, WorkDir() + "/WTF/Account");  // no final separator
  // The root made by SetUp has just been destroyed along with its interface, so io must be taken
  // again before use.
  io = cm->InterfaceOrvane.get();
  io->SetCompteCourant("COMPTE1");
  EXPECT_EQ(Get(3), "");
  EXPECT_EQ(Get(17), "Loup des bois");
  // The unreadable index falls back to 0 and comes later in the file, so it overwrites "zero".
  EXPECT_EQ(Get(0), "pas un nombre");  // a bad index reads as 0 after a warning
  EXPECT_EQ(Get(40), "apres l'accolade");
  EXPECT_LE(io->ChainesDeCaracteresWow->Count(), 65536);
  // Entries 17 and 40 count; entry 0 is filled but outside the counted range.
  EXPECT_EQ(io->CountAvailableChainesWow(), 2);

  // The live text differs from the saved one, so a second read of the file would show by bringing
  // "Loup des bois" back.
  Entry(17, 1, 1, "Changed");
  io->SetCompteCourant("COMPTE1");  // the same account: the file is not read again
  EXPECT_EQ(Get(17), "Changed");
}

TEST_F(StringTableTest, MissingFilesLeaveEmptyListsWithOneTraceLine) {
  EXPECT_TRUE(io->Comptes.empty());
  const auto lines = TraceLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("Comptes.txt") != std::string::npos; }),
            1);
  // The account becomes current even though its saved file can't be found; the failure shows in
  // the trace alone.
  io->SetCompteCourant("INCONNU");
  EXPECT_NE(TraceLines().back().find("orvane.lua"), std::string::npos);
  EXPECT_EQ(io->CompteCourant(), "INCONNU");
}

TEST_F(StringTableTest, AccountsAreReadOnePerLine) {
  std::filesystem::create_directories("Data");
  // The file has to exist before the root is built, since the accounts are loaded during
  // construction. Carriage returns must not stay in the names, and the final line break must not
  // add an empty third account.
  WriteFile("Data/Comptes.txt", "PREMIER\r\nSECOND\r\n");
  cm = std::make_unique<TCreatureManager>(window, "");
  EXPECT_EQ(cm->InterfaceOrvane->Comptes, (std::vector<std::string>{"PREMIER", "SECOND"}));
}

}  // namespace
