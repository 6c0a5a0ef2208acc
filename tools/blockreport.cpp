/*
 * Cuts a game client area out of each screenshot, puts it in a simulated window and lets the
 * program's own channel code read the block from there. InspectBlockCommand makes two passes:
 * LoadShot loads and checks the images without printing, then WriteShot runs one acquisition per
 * image and writes its geometry and lines. The images share one TBlockReader, so its model builds
 * up in the order of the arguments, and WriteModel writes it once at the end. In the reader, Show
 * must come before Corners, and Acquire before Line.
 */
#include "tools/blockreport.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "channel/interfaceorvane_unit.h"
#include "channel/records_unit.h"
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "creatures/spellbook_unit.h"
#include "navigation/deplacement_unit.h"
#include "platform/sim/sim_platform.h"
#include "tools/image_file.h"
#include "tools/report_writer.h"

namespace {

// The simulated client area is allocated whole: keep it to what a real game window can be.
constexpr int32_t kMaxClientSide = 8192;
// WriteShot divides the capture's width by 150 to get the step between squares, so a width of 300
// leaves 2 pixels a step.
constexpr int32_t kMinBlockWidth = 300, kMinBlockHeight = 3;

// What the command line asked for; the defaults stand for options that were not given.
struct TOptions {
  std::vector<std::string> Images;
  // Without a value, LoadShot takes whatever the image holds to the right of and below At.
  std::optional<plat::TPoint> Client;
  plat::TPoint At{0, 0};
  // Empty means that no strings file is loaded.
  std::string Strings;
  bool Json = false;
};

// "AxB" or "A,B" with whole numbers; false for anything else.
bool ParsePair(const std::string& s, char sep, int64_t& a, int64_t& b) {
  // At most 9 digits a side keep std::stoll from throwing on overflow, and the checks on p reject
  // an empty side. "1600x900" splits at p = 4 into 4 and 3 digits.
  const size_t p = s.find(sep);
  if (p == std::string::npos || p == 0 || p + 1 == s.size() || p > 9 || s.size() - p - 1 > 9) return false;
  // Only the first separator is exempt from the digit test, so "1x2x3" fails at the second x. A
  // minus sign fails too, so the results are never negative and a caller needs a lower check only
  // to rule out 0.
  for (size_t i = 0; i < s.size(); ++i)
    if (i != p && !(s[i] >= '0' && s[i] <= '9')) return false;
  a = std::stoll(s.substr(0, p));
  b = std::stoll(s.substr(p + 1));
  return true;
}

// Options and images may come in any order. A repeated option replaces the earlier value, while
// images add up in the order given.
bool ParseArgs(const std::vector<std::string>& args, TOptions& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not see
    // it again. The value is not examined: "--strings --json" makes "--json" the file name.
    const auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--json") {
      o.Json = true;
    } else if (a == "--client") {
      int64_t w, h;
      if (!value(v)) return false;
      // ParsePair must stay first: w and h have no value until it succeeds, and the short circuit
      // keeps the comparisons from reading them before that.
      if (!ParsePair(v, 'x', w, h) || w < 1 || h < 1 || w > kMaxClientSide || h > kMaxClientSide) {
        error = "--client wants WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxClientSide) + ": " + v;
        return false;
      }
      o.Client = plat::TPoint{static_cast<int32_t>(w), static_cast<int32_t>(h)};
    } else if (a == "--at") {
      int64_t x, y;
      if (!value(v)) return false;
      // The image has not been read yet, so only the general side limit can be tested here;
      // LoadShot compares the corner with the real size.
      if (!ParsePair(v, ',', x, y) || x > kMaxImageSide || y > kMaxImageSide) {
        error = "--at wants X,Y inside the image: " + v;
        return false;
      }
      o.At = plat::TPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    } else if (a == "--strings") {
      if (!value(o.Strings)) return false;
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else {
      o.Images.push_back(a);
    }
  }
  // Checked after the loop, because an image may follow the options.
  if (o.Images.empty()) {
    error = "no image given";
    return false;
  }
  return true;
}

std::string Hex(const TLigne& l) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  // TLigne counts its bytes from 1, so the loop runs up to and including kBytes.
  for (int32_t i = 1; i <= TLigne::kBytes; ++i) {
    if (i > 1) s += ' ';
    // High half first: 0xa7 gives 10, written 'a', and then 7.
    s += kDigits[l.Byte(i) >> 4];
    s += kDigits[l.Byte(i) & 15];
  }
  return s;
}

const char* PowerTypeName(TPowerType t) {
  switch (t) {
    case ptMana: return "Mana";
    case ptRage: return "Rage";
    case ptFocus: return "Focus";
    case ptEnergie: return "Energie";
    case ptCompetence: return "Competence";
  }
  // Reached by a value that matches no case, so the report still gets a text.
  return "?";
}

// The model's window and its reader on a simulated desktop; each image becomes the window's client
// area and one acquisition runs on it, as the timer would run it.
class TBlockReader {
 public:
  TBlockReader() : FGuard(FSim) {}
  // The manager is destroyed first, while the simulated platform it runs on is still installed.
  ~TBlockReader() { FCM.reset(); }

  // The first call builds the window and the manager; later calls keep both, so the model carries
  // over from image to image, and resize the window only when the size changes.
  void Show(const plat::TBitmap& client) {
    const int32_t w = client.Width(), h = client.Height();
    if (!FCM) {
      // The screen must hold the window with a margin around it: a client of 1600x900 needs 8 +
      // 1600 + 8 = 1616 by 31 + 900 + 8 = 939.
      FSim.SetScreenSize(kLeft + w + kLeft, kTop + h + kLeft);
      FWindow = FSim.CreateWindow("World of Warcraft", plat::RectFromBounds(kLeft, kTop, w, h));
      FCM = std::make_unique<TCreatureManager>(FWindow, "");
      // Acquisitions run one per image, not on the clock.
      FCM->InterfaceOrvane->Timer().SetEnabled(false);
      // Units stamp their creation time: an update is a later stamp.
      FCreated = CurrentTick();
      // Moves the time past FCreated. Updated compares strictly, so a unit updated in the same
      // tick as its creation would look as if it had never been reported.
      plat::Clock().Sleep(200);
    } else if (FSim.Window(FWindow)->Client.Width() != w || FSim.Window(FWindow)->Client.Height() != h) {
      FSim.SetScreenSize(kLeft + w + kLeft, kTop + h + kLeft);
      FSim.ResizeClient(FWindow, w, h);
    }
    // The pixels go in after the window has been created or resized, so that the bitmap and the
    // client area agree in size.
    FSim.Window(FWindow)->Client = client;
    FSim.Repainted(FWindow);
  }
  // The block's corners in client pixels for the window's current size; blanks the last capture.
  void Corners(plat::TPoint& from, plat::TPoint& to) {
    // The corners are worked out from the window's size, so Show must have run for the image in
    // question. They come back in screen coordinates, and taking off kLeft and kTop turns screen
    // point 8,31 into client point 0,0.
    io().AdaptationLectureALaTailleEcranWow();
    from = plat::TPoint{io().DebutBlocPixelsOrvane.X - kLeft, io().DebutBlocPixelsOrvane.Y - kTop};
    to = plat::TPoint{io().FinBlocPixelsOrvane.X - kLeft, io().FinBlocPixelsOrvane.Y - kTop};
  }
  void Acquire() {
    io().AcquisitionDesDonnees();
    plat::Clock().Sleep(200);
  }
  // Line idx of the last capture as the diagnostics see it (no statistics kept, empty lines too).
  TLigne Line(int32_t idx) { return io().EchantillonnerLigne(idx); }
  TInterfaceOrvane& io() { return *FCM->InterfaceOrvane; }
  TCreatureManager& cm() { return *FCM; }
  bool Updated(const TCreatureSimple& unit) const { return unit.LastUpdate > FCreated; }

  // The client area's place on the simulated screen. Show puts the window there and Corners
  // subtracts the same values, so the two must use the same constants.
  static constexpr int32_t kLeft = 8, kTop = 31;

 private:
  // The order of the members matters: FGuard is built from FSim, so FSim has to be constructed
  // before it and destroyed after it.
  sim::SimPlatform FSim{1};
  plat::PlatformGuard FGuard;
  plat::WindowHandle FWindow = 0;
  std::unique_ptr<TCreatureManager> FCM;
  TTick FCreated = 0;
};

// The entries have no key of their own. Begin takes true for a section of unnamed entries and
// false for one of named fields, and each Begin needs its End.
void WriteList(TReportWriter& w, const char* key, const std::vector<std::string>& items) {
  w.Begin(key, true);
  for (const std::string& s : items) w.Text("", s);
  w.End();
}

void WritePosition(TReportWriter& w, const TInt64Point& p) {
  w.Begin("Position", false);
  w.Number("X", p.X);
  w.Number("Y", p.Y);
  w.End();
}

void WritePlayer(TReportWriter& w, const TCreature& p) {
  w.Begin("Player", false);
  w.Text("Name", p.Name);
  w.Text("Classe", p.Classe);
  w.Text("Race", p.Race);
  w.Number("Level", p.GetLevel());
  w.Number("Health", p.Health);
  w.Number("HealthMax", p.HealthMax);
  w.Number("Power", p.Power);
  w.Number("PowerMax", p.PowerMax);
  w.Text("PowerType", PowerTypeName(p.PowerType));
  WritePosition(w, p.Position);
  w.Flag("InCombat", p.InCombat());
  w.Flag("IsDead", p.IsDead);
  WriteList(w, "Buffs", p.Buffs);
  WriteList(w, "Debuffs", p.Debuffs);
  w.Number("Money", p.Money);
  w.Number("XP", p.XP);
  w.Number("XPMax", p.XPMax);
  w.Number("ComboPoints", p.ComboPoints);
  w.Number("InteractionDistance", p.InteractionDistance);
  // There may be no current spell; the field is then written empty, so the report keeps the same
  // fields.
  w.Text("CurrentSpell", p.CurrentSpell() ? p.CurrentSpell()->Name : "");
  w.Flag("ChannelingEnCours", p.SpellBook->ChannelingEnCours);
  w.Flag("FullControl", p.FullControl);
  w.Flag("Stealthed", p.Stealthed);
  w.Flag("IsInInstance", p.IsInInstance);
  w.Flag("InsInAGroupOrRaid", p.InsInAGroupOrRaid);
  w.Flag("Action1Auto", p.Action1Auto);
  w.Flag("Action2Auto", p.Action2Auto);
  w.Flag("HorsPortee", p.HorsPortee);
  w.Flag("TourneDosALaCible", p.TourneDosALaCible);
  w.Flag("TropPres", p.TropPres);
  w.Flag("CibleHorsChampVision", p.CibleHorsChampVision);
  w.Flag("EstAssis", p.EstAssis);
  w.Flag("EnchantMainHand", p.EnchantMainHand);
  w.Flag("EnchantOffHand", p.EnchantOffHand);
  w.End();
}

void WriteTarget(TReportWriter& w, const TCreatureSimple& t) {
  w.Begin("Target", false);
  w.Text("Name", t.Name);
  w.Number("Health", t.Health);
  w.Number("Level", t.Level);
  w.Number("Power", t.Power);
  w.Flag("InCombat", t.FInCombat);
  w.Flag("CreatureIsAPlayer", t.CreatureIsAPlayer);
  w.Flag("IsElite", t.IsElite);
  WriteList(w, "Buffs", t.Buffs);
  WriteList(w, "Debuffs", t.Debuffs);
  w.End();
}

void WritePet(TReportWriter& w, const TCreature& pet) {
  w.Begin("Pet", false);
  w.Text("Name", pet.Name);
  w.Number("Health", pet.Health);
  w.Number("HealthMax", pet.HealthMax);
  w.Number("Level", pet.GetLevel());
  w.Number("Power", pet.Power);
  w.Number("PowerMax", pet.PowerMax);
  w.Flag("InCombat", pet.InCombat());
  w.Number("Happiness", pet.Happiness);
  // A pet without a target gives an empty name.
  w.Text("Target", pet.Target ? pet.Target->Name : "");
  WriteList(w, "Buffs", pet.Buffs);
  WriteList(w, "Debuffs", pet.Debuffs);
  w.End();
}

// The party members the block has reported.
void WriteParty(TReportWriter& w, TBlockReader& reader) {
  TCreatureManager& cm = reader.cm();
  w.Begin("Party", true);
  // Party members are read from index 1, not 0.
  for (int32_t i = 1; i <= 40; ++i) {
    const TCreatureSimple& m = *cm.Party[static_cast<size_t>(i)];
    if (!reader.Updated(m)) continue;  // never reported
    w.Begin("", false);
    // Skipped members leave no gap in the report, so an entry's place in the list does not tell
    // its index in Party.
    w.Number("PosInRaid", m.PosInRaid);
    w.Text("Name", m.Name);
    w.Number("Health", m.Health);
    w.Number("HealthMax", m.HealthMax);
    w.Number("Level", m.Level);
    w.Number("Power", m.Power);
    w.Number("PowerMax", m.PowerMax);
    w.Flag("InCombat", m.FInCombat);
    WritePosition(w, m.Position);
    WriteList(w, "Buffs", m.Buffs);
    WriteList(w, "Debuffs", m.Debuffs);
    w.End();
  }
  w.End();
}

void WriteSpellBook(TReportWriter& w, const TSpellBook& book) {
  w.Begin("SpellBook", true);
  for (int32_t i = 0; i < book.Count(); ++i) {
    const TSpell* s = book.Spells.GetItem(i);
    // Empty places in the book are left out of the list.
    if (!s) continue;
    w.Begin("", false);
    w.Number("Offset", s->Offset);
    w.Number("BookType", s->BookType);
    w.Text("Name", s->Name);
    w.Number("Rang", s->Rang);
    w.Number("Cout", s->Cout);
    w.End();
  }
  w.End();
}

void WriteBags(TReportWriter& w, const TSacADos& bags) {
  w.Begin("Bags", true);
  for (int32_t bag = 0; bag < CONST_SAC_NB_ROWS; ++bag)
    for (int32_t slot = 0; slot < CONST_SAC_NB_COLUMNS; ++slot) {
      const TItem* item = bags.GetItem(bag, slot);
      if (!item) continue;
      w.Begin("", false);
      // Empty slots are skipped, so each item carries its own bag and slot, both counted from 0.
      w.Number("Bag", bag);
      w.Number("Slot", slot);
      w.Text("Name", item->Name);
      w.Text("Link", item->Link);
      w.Number("Qty", item->Qty);
      w.Flag("IsBroken", item->IsBroken);
      w.End();
    }
  w.End();
}

void WriteStrings(TReportWriter& w, TInterfaceOrvane& io) {
  w.Begin("Strings", true);
  for (int32_t i = 0; i < io.ChainesDeCaracteresWow->Count(); ++i) {
    const std::string text = io.ChainesDeCaracteresWow->Get(i);
    if (text.empty()) continue;
    w.Begin("", false);
    // The index is written because empty strings are left out: with texts at 0 and 2 only, the
    // list has two entries, numbered 0 and 2.
    w.Number("Index", i);
    w.Text("Text", text);
    w.End();
  }
  w.End();
}

// What the program believes after reading every image: the model, section by section.
void WriteModel(TReportWriter& w, TBlockReader& reader) {
  TCreatureManager& cm = reader.cm();
  TInterfaceOrvane& io = reader.io();
  const TCreature& p = *cm.Player;
  WritePlayer(w, p);
  WriteTarget(w, *p.Target);
  WritePet(w, *cm.Pet);
  WriteParty(w, reader);
  WriteSpellBook(w, *p.SpellBook);
  WriteBags(w, *p.SacADos);
  WriteStrings(w, io);
  // There may be no current zone, which is written as an empty name.
  const TZone* zone = p.DeplacementManager->ZoneManager->CurrentZone();
  w.Text("Zone", zone ? zone->Name : "");
  w.Text("Account", io.CompteCourant());
}

// The client area of the screenshot: the image's pixels from the given corner, black past its edges.
plat::TBitmap ClientOf(const plat::TBitmap& image, plat::TPoint at, plat::TPoint size) {
  plat::TBitmap client(size.X, size.Y, plat::RGBColor(0, 0, 0));
  // Drawing at the negated corner moves image pixel at.X,at.Y to 0,0. With a corner of 8,31, image
  // pixel 108,131 lands on client pixel 100,100.
  client.Draw(-at.X, -at.Y, image);
  return client;
}

}  // namespace

namespace {

// One screenshot, read and checked: the client area cut from it and the size it came from.
struct TShot {
  std::string File;
  // Kept for the report, because the cut client area no longer tells how large the image was.
  plat::TPoint ImageSize;
  plat::TBitmap Client;
};

// Reads one image and checks that it holds the add-on's block where the options say; false with
// the message in error otherwise.
bool LoadShot(const std::string& file, const TOptions& o, TBlockReader& reader, TShot& shot, std::string& error) {
  plat::TBitmap image;
  // ReadImageFile has already put the path in its message, so no file name is added here as it is
  // below.
  if (!ReadImageFile(file, image, error)) return false;
  std::ostringstream e;
  // Pixels run from 0 to width - 1, so a corner equal to the width is already outside. Past this
  // test the default size below is at least 1x1.
  if (o.At.X >= image.Width() || o.At.Y >= image.Height()) {
    e << file << ": --at " << o.At.X << "," << o.At.Y << " is outside the " << image.Width() << "x" << image.Height()
      << " image";
    error = e.str();
    return false;
  }
  // A 1920x1080 image with a corner of 8,31 gives a default client area of 1912x1049.
  const plat::TPoint size = o.Client.value_or(plat::TPoint{image.Width() - o.At.X, image.Height() - o.At.Y});
  // ParseArgs has limited a size given with --client, so this stops one derived from a very large
  // image.
  if (size.X > kMaxClientSide || size.Y > kMaxClientSide) {
    e << file << ": a client area of " << size.X << "x" << size.Y
      << " is beyond any game window; give --at and --client";
    error = e.str();
    return false;
  }
  shot = TShot{file, plat::TPoint{image.Width(), image.Height()}, ClientOf(image, o.At, size)};
  // The block must be in the picture, or the tool would report black squares as the add-on's.
  reader.Show(shot.Client);
  plat::TPoint from, to;
  // Only the geometry is worked out here and no acquisition runs, so checking the images puts
  // nothing of theirs into the model.
  reader.Corners(from, to);
  // Below these sizes the samples of a line fall on the same pixels or past the block's edge.
  if (to.X - from.X < kMinBlockWidth || to.Y - from.Y < kMinBlockHeight) {
    e << file << ": a client area of " << size.X << "x" << size.Y
      << " is too small for the add-on's block to be read; for a picture cropped to the block, give the game "
         "window's size with --client";
    error = e.str();
    return false;
  }
  // Only the block has to lie in the image; the rest of the client area may reach past it and stay
  // black. With a corner at x 8 and a block ending at 500, the image must be at least 508 wide.
  if (o.At.X + to.X > image.Width() || o.At.Y + to.Y > image.Height()) {
    e << file << ": the " << image.Width() << "x" << image.Height()
      << " image does not hold the add-on's block, which needs the client area up to " << to.X << "," << to.Y
      << " (client " << size.X << "x" << size.Y << " at " << o.At.X << "," << o.At.Y << ")";
    error = e.str();
    return false;
  }
  return true;
}

// The geometry and the twelve lines of one screenshot, read into the model; true when a line the
// program reads failed its checksum.
bool WriteShot(TReportWriter& w, const TShot& shot, const TOptions& o, TBlockReader& reader) {
  // Loading left the last image in the window, so each shot is shown again before it is read.
  reader.Show(shot.Client);
  // Corners first: recomputing them resizes (and blanks) the capture.
  plat::TPoint from, to;
  reader.Corners(from, to);
  // Updates the model and also leaves the capture from which the lines below are sampled.
  reader.Acquire();
  TInterfaceOrvane& io = reader.io();
  w.Begin("", false);
  w.Text("File", shot.File);
  w.Begin("Geometry", false);
  w.Text("Image", std::to_string(shot.ImageSize.X) + "x" + std::to_string(shot.ImageSize.Y));
  w.Text("Client", std::to_string(shot.Client.Width()) + "x" + std::to_string(shot.Client.Height()));
  w.Text("At", std::to_string(o.At.X) + "," + std::to_string(o.At.Y));
  w.Text("Block", std::to_string(from.X) + "," + std::to_string(from.Y) + " to " + std::to_string(to.X) + "," +
                      std::to_string(to.Y));
  // The line's own position counts from the top of the block, so the block's top is added to get a
  // client row.
  w.Number("UpperRowY", from.Y + io.GetCoordonnesPixelsLigne(1).Y);
  w.Number("LowerRowY", from.Y + io.GetCoordonnesPixelsLigne(7).Y);
  // Dividing by 150.0 keeps the fraction: a capture 400 wide has a step of about 2.67.
  w.Decimal("SquareStep", io.CurBitmap.Width() / 150.0);
  w.End();
  w.Begin("Lines", true);
  bool failed = false;
  for (int32_t idx = 1; idx <= 12; ++idx) {
    const TLigne line = reader.Line(idx);
    const bool read = idx != 4 && idx != 9;  // the program never reads lines 4 and 9
    // The order decides the word: an unread line is "unused" whatever it holds, and a line with a
    // bad checksum is "failed" even if its length is 0.
    const char* verdict = !read                          ? "unused"
                          : !line.Checksum()             ? "failed"
                          : line.GetTotalDataSize() == 0 ? "empty"
                                                         : "valid";
    if (read && !line.Checksum()) failed = true;
    w.Begin("", false);
    w.Number("Line", idx);
    w.Text("Bytes", Hex(line));
    w.Number("Length", line.GetTotalDataSize());
    w.Text("Checksum", verdict);
    // Bytes that failed the checksum are shown in hex only; taking them apart as a record would
    // present damaged data as values.
    if (read && line.Checksum() && line.GetTotalDataSize() > 0) {
      w.Begin("Record", false);
      for (const auto& [name, value] : DescribeRecord(idx, line)) w.Text(name, value);
      w.End();
    }
    w.End();
  }
  w.End();
  w.End();
  return failed;
}

}  // namespace

// Arguments, the strings file and all images are checked before the writer is created, so exit
// code 2 comes with a message on err and nothing on out.
int InspectBlockCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TOptions o;
  std::string error;
  if (!ParseArgs(args, o, error)) {
    err << "tarnix-inspect block: " << error << "\nusage: tarnix-inspect " << INSPECT_BLOCK_USAGE << "\n";
    return 2;
  }
  // Opened only to see that it can be read; the temporary stream closes at once, and the loading
  // waits until the images have passed.
  if (!o.Strings.empty() && !std::ifstream(o.Strings, std::ios::binary)) {
    err << "tarnix-inspect block: " << o.Strings << ": cannot open the file\n";
    return 2;
  }

  // Every image is read and checked before anything is printed: a bad file gives no half report.
  TBlockReader reader;
  std::vector<TShot> shots(o.Images.size());
  for (size_t i = 0; i < o.Images.size(); ++i)
    if (!LoadShot(o.Images[i], o, reader, shots[i], error)) {
      err << "tarnix-inspect block: " << error << "\n";
      return 2;
    }
  // Loaded before the first acquisition, which runs in WriteShot.
  if (!o.Strings.empty()) reader.io().LoadDefaultChaines(o.Strings);

  std::unique_ptr<TReportWriter> w = o.Json ? MakeJsonWriter(out) : MakeTextWriter(out);
  w->Begin("", false);
  w->Begin("Images", true);
  bool lastFailed = false;
  // Each image overwrites the result, so the last one alone decides the exit code: a failed first
  // image followed by a good second one gives 0.
  for (const TShot& shot : shots) lastFailed = WriteShot(*w, shot, o, reader);
  w->End();
  WriteModel(*w, reader);
  w->End();
  w->Finish();
  return lastFailed ? 1 : 0;
}
