// tarnix-inspect block on committed screenshots of a painted block (1024 x 768 and 800 x 600 clients,
// one with two corrupted lines): its JSON, its exit codes, and its refusal of bad files.
#include "tools/blockreport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/block_painter.h"
#include "support/sim_fixture.h"
#include "tools/image_file.h"
#include "tools/report_writer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// The build supplies this folder as a macro; Fixture() puts it in front of each committed file
// name.
const std::string kFixtures = TARNIX_INSPECT_FIXTURES;

// Payload bytes: big-endian values of the given sizes.
class Payload {
 public:
  // Appends the low `size` bytes of the value, highest first, and returns the object so that
  // fields chain in wire order: (520, 3) adds 00 02 08. A value too large for its size loses its
  // high bytes without notice, and a size above 4 would shift a 32-bit value too far.
  Payload& operator()(uint32_t value, int size) {
    for (int k = size - 1; k >= 0; --k) FBytes.push_back(static_cast<uint8_t>(value >> (8 * k)));
    return *this;
  }
  Payload& NoBuffs() { return (*this)(0, 1)(0, 1); }
  LineBytes Line(uint8_t type) const { return MakeLine(type, type, FBytes); }

 private:
  std::vector<uint8_t> FBytes;
};

// One character as the add-on would paint it. The texts it names are in strings.lua, except 21
// and 22, which the block itself carries on lines 2 and 6.
std::map<int, LineBytes> CharacterLines() {
  std::map<int, LineBytes> l;
  l[1] = Payload()(11, 2)(12, 2)(13, 2)(12, 1)(520, 3)(1, 1)(100, 3)(12345, 4)(678, 4)(2000, 4)(0, 2)(14, 2)(1, 1)(0, 1)
             .Line(1);
  l[2] = MakeStringLine(2, 21, 1, 1, "Thrall");
  // The sizes add up to 58 bytes, which the corrupted-lines test expects as Length; a field added
  // or resized here changes that number.
  l[3] = Payload()(11, 2)(431, 3)(37, 3)(2, 1)(1, 1)(0, 1)(1, 1)(0, 2)(0, 2)(1234, 3)(5678, 3)(0, 1)(15, 2)(1, 1)(0, 1)(
             0, 1)(3, 1)(0, 1)(0, 1)(0, 1)(0, 1)(0, 1)(0, 3)(0, 3)(0, 2)(0, 2)(0, 2)(0, 2)(0, 2)(0, 2)(1, 1)(16, 2)(
             1, 1)(17, 2)
             .Line(3);
  l[5] = Payload()(15, 2)(88, 2)(9, 1)(0, 2)(1, 1)(0, 1)(1, 1).NoBuffs().Line(5);
  l[6] = MakeStringLine(6, 22, 1, 1, "Loup");
  l[7] = Payload()(1, 1)(0, 1).Line(7);
  l[8] = Payload()(22, 2)(150, 3)(300, 3)(11, 1)(40, 3)(100, 3)(15, 2)(1, 1)(3, 1).NoBuffs().Line(8);
  // One spell: offset 7, book type 0, string 18. That string packs name, rank and cost between
  // semicolons, and the report splits it into Name, Rang and Cout.
  l[10] = Payload()(1, 1)(7, 2)(0, 1)(18, 2).Line(10);
  // One item: bag 1, slot 3, link string 19, quantity 4. The item's name is not sent separately;
  // the report shows the bracketed part of the link, "Pain dur".
  l[11] = Payload()(1, 1)(1, 1)(3, 1)(19, 2)(4, 1).Line(11);
  l[12] = Payload()(21, 2)(3, 1)(900, 3)(1000, 3)(13, 1)(50, 3)(60, 3)(1, 1)(4321, 3)(8765, 3).NoBuffs().Line(12);
  return l;
}

// The tests read the committed copy of this text, so an edit here has no effect on them until the
// fixtures are written again.
const char kStringsLua[] =
    "chainesWOW = {\r\n"
    "\t[11] = \"Gorak\",\r\n"
    "\t[12] = \"Démoniste\",\r\n"
    "\t[13] = \"Orc\",\r\n"
    "\t[14] = \"Durotar\",\r\n"
    "\t[15] = \"Sanglier\",\r\n"
    "\t[16] = \"Armure de démon\",\r\n"
    "\t[17] = \"Corruption\",\r\n"
    "\t[18] = \"Boule de feu;Rang 3;65\",\r\n"
    "\t[19] = \"|cffffffff|Hitem:4540:0:0:0|h[Pain dur]|h|r\",\r\n"
    "}\r\n";

// Builds an uncompressed BMP in memory: a 14-byte file header, a 40-byte info header, then the
// pixel rows. Each row is padded to a multiple of four bytes: 5 pixels at 24 bits need 15 bytes
// and take (120 + 31) / 32 * 4 = 16.
std::string BmpBytes(const plat::TBitmap& b, int bpp) {
  const int w = b.Width(), h = b.Height(), stride = (w * bpp + 31) / 32 * 4;
  // Zero-filling matters: the header fields not set below, compression among them, the row padding
  // and the fourth byte of 32-bit pixels all stay zero.
  std::string s(54 + static_cast<size_t>(stride) * h, '\0');
  // BMP numbers are little-endian, the reverse of the payload's order.
  const auto put = [&s](size_t at, uint32_t v, int n) {
    for (int k = 0; k < n; ++k) s[at + k] = static_cast<char>(v >> (8 * k));
  };
  s[0] = 'B';
  s[1] = 'M';
  put(2, static_cast<uint32_t>(s.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(w), 4);
  put(22, static_cast<uint32_t>(h), 4);  // bottom-up
  put(26, 1, 2);
  put(28, static_cast<uint32_t>(bpp), 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stored from the bottom up, so file row 0 comes from picture row h - 1.
      const plat::TColor c = b.Pixel(x, h - 1 - y);
      const size_t at = 54 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * (bpp / 8);
      s[at] = static_cast<char>(plat::BlueOf(c));
      s[at + 1] = static_cast<char>(plat::GreenOf(c));
      s[at + 2] = static_cast<char>(plat::RedOf(c));
    }
  return s;
}

// Packs the pixels as RGB without row padding, hence the stride of three bytes per pixel, and lets
// the encoder append its output to the string through a callback, with no file involved.
std::string PngBytes(const plat::TBitmap& b) {
  std::vector<unsigned char> rgb;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const plat::TColor c = b.Pixel(x, y);
      rgb.insert(rgb.end(), {plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)});
    }
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
      &out, b.Width(), b.Height(), 3, rgb.data(), b.Width() * 3);
  return out;
}

// Paints blocks into a simulated window, crops the client to a small bitmap, and runs the command
// in-process with string streams in place of its output and error channels.
class InspectBlockTest : public SimTest {
 protected:
  // The client area of a window of that size with the block painted, its top `rows` rows kept.
  plat::TBitmap Painted(int width, int height, int rows, const std::map<int, LineBytes>& lines) {
    const plat::WindowHandle w = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(0, 30, width, height));
    for (const auto& [idx, bytes] : lines) PaintLine(Sim(), w, idx, bytes);
    // The crop can be short because the block sits at the top of the client: it ends at row 12 for
    // a 768-pixel height and at row 9 for 600. Too few rows would cut the block off.
    plat::TBitmap crop(width, rows);
    crop.Draw(0, 0, Sim().Window(w)->Client);
    return crop;
  }
  static std::map<int, LineBytes> TwoCorrupted() {
    std::map<int, LineBytes> lines = CharacterLines();
    // Three bytes of identifier, type and length come first, then the two-byte name index, so byte
    // 5 is the top byte of the health: 431 (0x0001af) would read as 0x4001af, 4194735, if the
    // checksum were ignored.
    lines[3][5] ^= 0x40;  // a payload byte changed after the checksum was made
    // 8 becomes 9, a line number the block does not otherwise use.
    lines[8][0] ^= 0x01;  // the identifier
    return lines;
  }
  int Run(const std::vector<std::string>& args) {
    // Both streams are emptied first, so a test that runs the command several times sees the
    // output of the latest run alone.
    FOut.str("");
    FErr.str("");
    return InspectBlockCommand(args, FOut, FErr);
  }
  std::string Out() const { return FOut.str(); }
  static std::string Fixture(const std::string& name) { return kFixtures + "/" + name; }
  std::ostringstream FOut, FErr;
};

// The character all good fixtures show.
const char kPlayer[] =
    R"("Player":{"Name":"Gorak","Classe":"Démoniste","Race":"Orc","Level":12,"Health":431,"HealthMax":520,)"
    R"("Power":37,"PowerMax":100,"PowerType":"Rage","Position":{"X":1234,"Y":5678},"InCombat":true,"IsDead":false,)"
    R"("Buffs":["Armure de démon"],"Debuffs":["Corruption"],"Money":12345,"XP":678,"XPMax":2000,"ComboPoints":2,)"
    R"("InteractionDistance":3,"CurrentSpell":"","ChannelingEnCours":false,"FullControl":true,"Stealthed":false,)"
    R"("IsInInstance":false,"InsInAGroupOrRaid":true,"Action1Auto":true,"Action2Auto":false,"HorsPortee":false,)"
    R"("TourneDosALaCible":false,"TropPres":false,"CibleHorsChampVision":false,"EstAssis":false,)"
    R"("EnchantMainHand":true,"EnchantOffHand":false})";
const char kTarget[] =
    R"("Target":{"Name":"Sanglier","Health":88,"Level":9,"Power":0,"InCombat":true,"CreatureIsAPlayer":false,)"
    R"("IsElite":true,"Buffs":[],"Debuffs":[]})";
const char kPet[] =
    R"("Pet":{"Name":"Loup","Health":150,"HealthMax":300,"Level":11,"Power":40,"PowerMax":100,"InCombat":true,)"
    R"("Happiness":3,"Target":"Sanglier","Buffs":[],"Debuffs":[]})";
const char kParty[] =
    R"("Party":[{"PosInRaid":3,"Name":"Thrall","Health":900,"HealthMax":1000,"Level":13,"Power":50,"PowerMax":60,)"
    R"("InCombat":true,"Position":{"X":4321,"Y":8765},"Buffs":[],"Debuffs":[]}])";
const char kBooksAndBags[] =
    R"("SpellBook":[{"Offset":7,"BookType":0,"Name":"Boule de feu","Rang":3,"Cout":65}],)"
    R"("Bags":[{"Bag":1,"Slot":3,"Name":"Pain dur","Link":"|cffffffff|Hitem:4540:0:0:0|h[Pain dur]|h|r","Qty":4,)"
    R"("IsBroken":false}])";

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

// Writes the committed fixtures; run once with --gtest_also_run_disabled_tests after a change.
TEST_F(InspectBlockTest, DISABLED_WriteFixtures) {
  WriteFile(Fixture("good_1024x768.png"), PngBytes(Painted(1024, 768, 16, CharacterLines())));
  WriteFile(Fixture("good_800x600.bmp"), BmpBytes(Painted(800, 600, 12, CharacterLines()), 32));
  WriteFile(Fixture("two_bad_lines_1024x768.png"), PngBytes(Painted(1024, 768, 16, TwoCorrupted())));
  WriteFile(Fixture("strings.lua"), kStringsLua);
}

TEST_F(InspectBlockTest, GoodBlockAt1024x768) {
  ASSERT_EQ(Run({Fixture("good_1024x768.png"), "--client", "1024x768", "--strings", Fixture("strings.lua"), "--json"}),
            0)
      << FErr.str();
  const std::string j = Out();
  // The client is 768 high although the image holds 16 rows: the geometry is worked out from
  // --client, not from the size of the picture.
  EXPECT_NE(j.find(R"("Geometry":{"Image":"1024x16","Client":"1024x768","At":"0,0","Block":"1,1 to 900,12",)"
                   R"("UpperRowY":2,"LowerRowY":7,"SquareStep":5.993})"),
            std::string::npos)
      << j;
  EXPECT_EQ(Count(j, R"("Checksum":"valid")"), 10u);
  EXPECT_EQ(Count(j, R"("Checksum":"unused")"), 2u);
  // Line 1 as the shared description names its fields, with its bytes.
  EXPECT_NE(
      j.find(R"({"Line":1,"Bytes":"01 01 20 00 0b 00 0c 00 0d 0c 00 02 08 01 00 00 64 00 00 30 39 00 00 02 a6 00 00)"
             R"( 07 d0 00 00 00 0e 01 00 03 33 00 00 00 00)"),
      std::string::npos)
      << j;
  // A line's Record keeps the raw indexes, as strings; the names they stand for appear in the
  // Player section checked below.
  EXPECT_NE(j.find(R"("Length":32,"Checksum":"valid","Record":{"NameIndex":"11","ClassIndex":"12","RaceIndex":"13",)"
                   R"("Level":"12","HealthMax":"520","PowerKind":"1")"),
            std::string::npos)
      << j;
  EXPECT_NE(j.find(R"("Record":{"Index":"21","Part":"1","Parts":"1","Text":"Thrall"})"), std::string::npos);
  for (const char* part : {kPlayer, kTarget, kPet, kParty, kBooksAndBags})
    EXPECT_NE(j.find(part), std::string::npos) << part;
  EXPECT_NE(j.find(R"({"Index":22,"Text":"Loup"})"), std::string::npos);
  EXPECT_NE(j.find(R"("Zone":"Durotar","Account":""})"), std::string::npos);
  EXPECT_EQ(j.back(), '\n');
}

TEST_F(InspectBlockTest, GoodBlockAt800x600FromA32BitBmp) {
  ASSERT_EQ(Run({Fixture("good_800x600.bmp"), "--client", "800x600", "--strings", Fixture("strings.lua"), "--json"}), 0)
      << FErr.str();
  const std::string j = Out();
  // The block scales with the client: 600 / 768 is 0.78125, which takes the right edge from 900 to
  // 703 and the bottom from 12 to 9.
  EXPECT_NE(j.find(R"("Block":"1,1 to 703,9","UpperRowY":2,"LowerRowY":6)"), std::string::npos) << j;
  for (const char* part : {kPlayer, kTarget, kPet, kParty, kBooksAndBags})
    EXPECT_NE(j.find(part), std::string::npos) << part;
}

TEST_F(InspectBlockTest, TwoCorruptedLinesFailAndAreNotApplied) {
  // Exit code 1 means the image was read but a line failed its check; unusable input or arguments
  // give 2.
  ASSERT_EQ(Run({Fixture("two_bad_lines_1024x768.png"), "--client", "1024x768", "--strings", Fixture("strings.lua"),
                 "--json"}),
            1)
      << FErr.str();
  const std::string j = Out();
  EXPECT_EQ(Count(j, R"("Checksum":"failed")"), 2u);
  EXPECT_NE(j.find(R"({"Line":3,"Bytes")"), std::string::npos);
  // The object closes right after "failed": a bad line still shows its bytes and length but gets
  // no Record.
  EXPECT_NE(j.find(R"("Length":58,"Checksum":"failed"})"), std::string::npos) << j;
  // Line 3 (health, position) and line 8 (the pet) never reached the model; line 1 did.
  EXPECT_NE(j.find(R"("Player":{"Name":"Gorak","Classe":"Démoniste","Race":"Orc","Level":12,"Health":0,)"),
            std::string::npos);
  EXPECT_NE(j.find(R"("Pet":{"Name":"",)"), std::string::npos);
}

TEST_F(InspectBlockTest, ImagesApplyInOrderAndTheLastDecidesTheExitCode) {
  const std::string good = Fixture("good_1024x768.png"), bad = Fixture("two_bad_lines_1024x768.png");
  // The failed lines of the first image do not count once the last image reads well.
  EXPECT_EQ(Run({bad, good, "--client", "1024x768", "--json"}), 0);
  ASSERT_EQ(Run({good, bad, "--client", "1024x768", "--json", "--strings", Fixture("strings.lua")}), 1);
  // The pet and the health of the first image stay in the model.
  EXPECT_NE(Out().find(kPet), std::string::npos) << Out();
  EXPECT_NE(Out().find(R"("Health":431,)"), std::string::npos);
  EXPECT_EQ(Count(Out(), R"("File":)"), 2u);
}

TEST_F(InspectBlockTest, WholeScreenWith24BitBmpAndAt) {
  // A 1024 x 768 client whose top-left sits at 37,21 of a larger capture.
  const plat::TBitmap client = Painted(1024, 768, 16, CharacterLines());
  // The capture must contain the whole shifted crop: 37 + 1024 = 1061 columns and 21 + 16 = 37
  // rows. The Block coordinates reported below stay relative to the client, not to the capture.
  plat::TBitmap screen(1100, 50, plat::RGBColor(200, 10, 10));
  screen.Draw(37, 21, client);
  WriteFile("screen.bmp", BmpBytes(screen, 24));
  ASSERT_EQ(Run({"screen.bmp", "--at", "37,21", "--client", "1024x768", "--strings", Fixture("strings.lua")}), 0)
      << FErr.str();
  const std::string t = Out();
  EXPECT_NE(
      t.find(
          "    Geometry:\n      Image: 1100x50\n      Client: 1024x768\n      At: 37,21\n      Block: 1,1 to 900,12\n"),
      std::string::npos)
      << t;
  EXPECT_NE(t.find("Player:\n  Name: Gorak\n  Classe: Démoniste\n"), std::string::npos) << t;
  // Without --at the block is read from the wrong place.
  EXPECT_EQ(Run({"screen.bmp", "--client", "1024x768"}), 1);
}

TEST_F(InspectBlockTest, BadInputGivesExit2AndAMessage) {
  const std::string png = ReadFile(Fixture("good_1024x768.png"));
  const std::string bmp = BmpBytes(Painted(1024, 768, 16, CharacterLines()), 24);
  std::string hugeBmp = bmp;
  hugeBmp[18] = '\xA0';  // width 0x86A0 pixels...
  hugeBmp[19] = '\x86';
  hugeBmp[20] = '\x01';  // ...plus 0x10000: 100000 pixels wide
  std::string hugePng = png;
  // The width follows the 8-byte signature and the chunk's length and type, 4 bytes each, and is
  // big-endian, unlike the BMP fields above.
  hugePng[16] = '\x00';  // IHDR width 0x00FFFFFF
  hugePng[17] = '\xFF';
  hugePng[18] = '\xFF';
  hugePng[19] = '\xFF';
  std::string bottomlessBmp = bmp;
  // This height has no positive counterpart in 32 bits, so negating it to get a row count would
  // overflow.
  bottomlessBmp[22] = '\x00';  // height -2^31
  bottomlessBmp[23] = '\x00';
  bottomlessBmp[24] = '\x00';
  bottomlessBmp[25] = '\x80';
  // Half the file keeps both headers whole and loses pixel rows; header.bmp, at 30 bytes, ends
  // inside the 54 bytes of headers.
  WriteFile("truncated.bmp", bmp.substr(0, bmp.size() / 2));
  WriteFile("header.bmp", bmp.substr(0, 30));
  WriteFile("truncated.png", png.substr(0, png.size() / 2));
  WriteFile("huge.bmp", hugeBmp);
  WriteFile("bottomless.bmp", bottomlessBmp);
  WriteFile("huge.png", hugePng);
  WriteFile("text.png", "hello");
  // Signature, IHDR for 1024 x 16 RGB, then an IDAT chunk of length 0 and nothing after: the PNG
  // decoder would copy it through a null pointer.
  const uint8_t emptyIdat[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                               0x44, 0x52, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x10, 0x08, 0x02, 0x00, 0x00,
                               0x00, 0x07, 0xe6, 0x9a, 0x5c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x44, 0x41, 0x54};
  // The size is passed explicitly because the array contains zero bytes, at which a plain C string
  // would end.
  WriteFile("empty_idat.png", std::string(reinterpret_cast<const char*>(emptyIdat), sizeof emptyIdat));
  // The same chunk complete with its CRC and followed by the file's real chunks.
  const std::string emptyFirst = png.substr(0, 33) + std::string("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12) + png.substr(33);
  // The cut at 33 falls after the 8-byte signature and the 25-byte IHDR chunk, so the empty chunk
  // precedes the file's own data.
  WriteFile("empty_first_idat.png", emptyFirst);
  WriteFile("good.bmp", bmp);
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--json"},
      {"missing.png"},
      {"truncated.bmp"},
      {"header.bmp"},
      {"truncated.png"},
      {"huge.bmp"},
      {"bottomless.bmp"},
      {"huge.png"},
      {"text.png"},
      {"empty_idat.png"},
      {"empty_first_idat.png"},
      {"good.bmp", "--frobnicate"},
      {"good.bmp", "--client"},
      {"good.bmp", "--client", "0x768"},
      {"good.bmp", "--client", "1024*768"},
      {"good.bmp", "--client", "99999x768"},
      {"good.bmp", "--at", "-1,2"},
      {"good.bmp", "--at", "2000,0"},
      {"good.bmp", "--strings", "missing.lua"},
      {"good.bmp", "--client", "1024x1400"},  // the block would sit below the 16 rows captured
      {"good.bmp"},                           // a 1024 x 16 client holds no readable block
      {"good.bmp", "--client", "320x768"},    // squares narrower than a pixel
      {"good.bmp", "missing.png"},
  };
  // Each case must also leave standard output empty. The last one lists a good image before a
  // missing one, so a report may not be printed before every image has been loaded.
  for (const auto& args : cases) {
    std::string line;
    for (const std::string& a : args) line += a + " ";
    EXPECT_EQ(Run(args), 2) << line;
    EXPECT_NE(FErr.str().find("tarnix-inspect block: "), std::string::npos) << line;
    EXPECT_EQ(Out(), "") << line;
  }
  // The control for the cases above: the same good.bmp passes with the right client size, so their
  // failures come from the arguments.
  EXPECT_EQ(Run({"good.bmp", "--client", "1024x768"}), 0) << FErr.str();
}

TEST(JsonQuote, EscapesWhatJsonRequires) {
  EXPECT_EQ(JsonQuote("a\"b\\c"), R"("a\"b\\c")");
  // The explicit length of 4 counts the raw bytes. 0x7f is escaped as well, although JSON requires
  // that only below 0x20.
  EXPECT_EQ(JsonQuote(std::string("\n\t\x01\x7f", 4)), R"("\n\t\u0001\u007f")");
  EXPECT_EQ(JsonQuote("Démoniste"), "\"Démoniste\"");               // valid UTF-8 stays
  EXPECT_EQ(JsonQuote("D\xe9mon"), R"("D\u00e9mon")");              // a Latin-1 byte becomes its character
  EXPECT_EQ(JsonQuote("\xc3"), R"("\u00c3")");                      // a cut sequence
  // Decoded, these three bytes would be U+D800; each byte is escaped as a character of its own
  // instead.
  EXPECT_EQ(JsonQuote("\xed\xa0\x80"), R"("\u00ed\u00a0\u0080")");  // a surrogate is not UTF-8
}
