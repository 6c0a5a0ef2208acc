// Whole games in virtual time: Tarnix's main window against four practice game windows, each with
// its own character, read only through the pixel block the practice add-on paints.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "app/tarnix_unit.h"
#include "channel/interfaceorvane_unit.h"
#include "core/lutils_unit.h"
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "creatures/sacados_unit.h"
#include "creatures/spellbook_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "navigation/deplacement_unit.h"
#include "practice/practice_scenario.h"
#include "practice/practice_sim.h"
#include "support/sim_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the whole program against simulated game windows and compares what it has learned or done
// with the practice world behind them. The constructor copies the data directory and loads the
// scenario. A test then adjusts characters in the world, opens their windows, creates the form and
// lets virtual time run, in that order, so the program starts on a finished scene. What the
// program knows is read from the CM entries, indexed from 1, and what reached the game is read
// from the world's units and its log.
class FourWindowsTest : public SimTest {
 protected:
  FourWindowsTest() : desktop(Sim()), guard(desktop) {
    // The program reads ./Data as shipped, the practice account tree included.
    fs::copy(fs::path(TARNIX_SOURCE_DIR) / "Data", "Data", fs::copy_options::recursive);
    // A failed load is recorded here without ending the test, since a constructor cannot use the
    // ASSERT macros.
    EXPECT_TRUE(practice::LoadScenarioFile("Data/Practice/Durotar.ini", world));
  }
  // The form goes first, while the guard, the desktop and the world it runs on still exist.
  void TearDown() override { form.reset(); }
  void OpenWindows(int n) {
    for (int i = 1; i <= n; ++i) {
      // Fills two columns row by row: i = 3 gives column 0, row 1, so a window at (10, 500). With
      // steps of 575 and 460 for a size of 560 by 420, no two windows overlap.
      const int col = (i - 1) % 2, row = (i - 1) / 2;
      // Left of Tarnix's own windows, which stand at the right edge of the screen.
      desktop.AddWindow(world, i, plat::RectFromBounds(10 + col * 575, 40 + row * 460, 560, 420));
    }
  }
  // The pointer stays owned by the desktop's window list; null means that no practice window has
  // this handle.
  practice::TPracticeSimWindow* WindowOf(plat::WindowHandle h) {
    for (const auto& w : std::as_const(desktop).Windows())
      if (w->Handle() == h) return w.get();
    return nullptr;
  }

  // Declaration order matters: the desktop is built on the simulation and the guard on the
  // desktop, and destruction runs the other way, so the world outlives both.
  practice::TPracticeWorld world;
  practice::TPracticeSimDesktop desktop;
  plat::PlatformGuard guard;
  std::unique_ptr<TTarnix_Form> form;
};

TEST_F(FourWindowsTest, EachRootObjectLearnsItsOwnCharacterWithinTwoSeconds) {
  // The first character starts with a creature targeted.
  practice::TCharacter& first = *world.Character(1);
  const practice::TUnit* prey = nullptr;
  // Without a break the last hostile creature in the list is kept.
  for (const practice::TUnit& u : world.Units())
    if (u.Kind == practice::TUnitKind::Creature && u.Hostile) prey = &u;
  ASSERT_TRUE(prey);
  world.CharUnit(first).TargetId = prey->Id;
  OpenWindows(4);
  form = std::make_unique<TTarnix_Form>(LoadSettings());
  Sim().RunFor(2000);
  ASSERT_EQ(HandleWowActifsNb, 4);
  for (int i = 1; i <= 4; ++i) {
    TCreatureManager& cm = *CM[static_cast<size_t>(i)];
    // Found by handle, because the order of the CM entries need not be the order in which the
    // windows were opened.
    practice::TPracticeSimWindow* w = WindowOf(cm.WowHandle);
    ASSERT_TRUE(w);
    const practice::TCharacter& c = w->Client().Character();
    // The cast only satisfies CharUnit's parameter; the character is not changed through it.
    const practice::TUnit& u = world.CharUnit(const_cast<practice::TCharacter&>(c));
    const TCreature& p = *cm.Player;
    SCOPED_TRACE(u.Name);
    EXPECT_TRUE(cm.InterfaceOrvane->ConnexionOrvaneOK);
    EXPECT_EQ(cm.InterfaceOrvane->CSStatsFailed, 0);
    EXPECT_EQ(p.Name, u.Name);
    EXPECT_EQ(p.Classe, c.Classe);
    EXPECT_EQ(p.Race, c.Race);
    EXPECT_EQ(p.GetLevel(), u.Level);
    EXPECT_EQ(p.HealthMax, u.HealthMax);
    EXPECT_EQ(p.Health, u.Health);
    EXPECT_EQ(p.PowerMax, u.PowerMax);
    // The world's fractional coordinates are compared after rounding to the nearest integer, so
    // 1234.6 must have been learned as 1235.
    EXPECT_EQ(p.Position, Int64Point(std::llround(u.X), std::llround(u.Y)));
    ASSERT_TRUE(p.DeplacementManager->ZoneManager->CurrentZone());
    EXPECT_EQ(p.DeplacementManager->ZoneManager->CurrentZone()->Name, "Durotar");
    // Every spellbook entry and every bag cell, texts included.
    ASSERT_FALSE(c.Spells.empty());
    for (const practice::TPracticeSpell& s : c.Spells) {
      // Looked up by offset and book type, so a name stored under the wrong entry fails the next
      // check.
      const TSpell* e = p.SpellBook->FindSpell(s.Offset, static_cast<uint8_t>(s.BookType));
      ASSERT_TRUE(e) << s.Name;
      EXPECT_EQ(e->Name, s.Name);
      EXPECT_EQ(e->Cout, s.Cost);
    }
    ASSERT_FALSE(c.Bags.empty());
    for (const auto& [at, slot] : c.Bags) {
      const TItem* item = p.SacADos->GetItem(at.first, at.second);
      ASSERT_TRUE(item) << at.first << "," << at.second;
      // An empty cell must still be known to the program, as an item named "slotvide"; a missing
      // entry already failed above.
      EXPECT_EQ(item->Name, slot.Item.empty() ? "slotvide" : slot.Item) << at.first << "," << at.second;
      // Quantities are compared only for filled cells outside container 5, whose items are checked
      // by name alone.
      if (!slot.Item.empty() && at.first != 5) {
        EXPECT_EQ(item->Qty, slot.Count) << slot.Item;
      }
    }
  }
  // The first character's target, wherever its window landed.
  for (int i = 1; i <= 4; ++i) {
    TCreatureManager& cm = *CM[static_cast<size_t>(i)];
    // Compares addresses, not names: only the window showing this very character object is
    // examined.
    if (&WindowOf(cm.WowHandle)->Client().Character() != &first) continue;
    ASSERT_TRUE(cm.Player->HasTarget());
    EXPECT_EQ(cm.Player->Target->Name, prey->Name);
  }
  // A text longer than one part of the string table arrived whole.
  bool longName = false;
  for (int i = 1; i <= 4; ++i)
    longName = longName || CM[static_cast<size_t>(i)]->Player->SacADos->FindItemByName(
                               "Arc en bois renforcé de la garde de Tranchecolline") != nullptr;
  EXPECT_TRUE(longName);
  // Different windows, different characters.
  std::vector<std::string> names;
  for (int i = 1; i <= 4; ++i) names.push_back(CM[static_cast<size_t>(i)]->Player->Name);
  std::sort(names.begin(), names.end());
  // Sorting puts equal names side by side, so unique returns the end only if there was no
  // duplicate; with A, A, B, C it would stop one short.
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST_F(FourWindowsTest, ACoveredGameWindowLosesItsChannelAndTheOthersKeepTheirs) {
  OpenWindows(2);
  form = std::make_unique<TTarnix_Form>(LoadSettings());
  Sim().RunFor(1000);
  ASSERT_TRUE(CM[1] && CM[2]);
  const plat::TRect r = plat::Windows().GetWindowRect(CM[1]->WowHandle);
  // A strip as wide as the game window, from 30 to 90 pixels below its top edge, so the neighbour
  // in the other column stays uncovered.
  const auto cover = Sim().CreateWindow("Bloc-notes", plat::RectFromBounds(r.Left, r.Top + 30, r.Width(), 60));
  Sim().Window(cover)->Client.Fill(plat::RGBColor(255, 255, 255));
  Sim().RunFor(4000);
  EXPECT_FALSE(CM[1]->InterfaceOrvane->ConnexionOrvaneOK);
  EXPECT_TRUE(CM[2]->InterfaceOrvane->ConnexionOrvaneOK);
}

TEST_F(FourWindowsTest, AChatLineCastReachesThePracticeGameAsTheRightSpellOnTheRightTarget) {
  // The character stands within range of a hostile creature and has it targeted.
  practice::TCharacter& c = *world.Character(1);
  practice::TUnit& me = world.CharUnit(c);
  const practice::TUnit* prey = nullptr;
  for (const practice::TUnit& u : world.Units())
    if (u.Kind == practice::TUnitKind::Creature && u.Hostile && !prey) prey = &u;
  ASSERT_TRUE(prey);
  // Heading 0 looks along increasing X, so standing 1000 below the creature's X with the same Y
  // puts it straight ahead.
  me.X = prey->X - 1000, me.Y = prey->Y, me.Heading = 0;
  me.TargetId = prey->Id;
  OpenWindows(1);
  form = std::make_unique<TTarnix_Form>(LoadSettings());
  Sim().RunFor(1500);
  ASSERT_TRUE(CM[1]);
  TCreature& p = *CM[1]->Player;
  ASSERT_TRUE(p.HasTarget());
  ASSERT_EQ(p.Target->Name, prey->Name);
  const std::string spell = "Trait de l'ombre";
  const TSpell* entry = p.SpellBook->FindMaxRankSpell(spell);  // the rank a cast without one uses
  ASSERT_TRUE(entry);
  // Counted beforehand so that exactly one new cast can be required later; a repeated cast would
  // fail as well as a lost one.
  const size_t castsBefore = world.Log().OfKind("cast", 1).size();
  EXPECT_TRUE(p.CastSpell(spell));
  Sim().RunFor(100);
  const auto chat = world.Log().OfKind("chat", 1);
  ASSERT_FALSE(chat.empty());
  // The command must carry the entry's own offset: for offset 12 the text searched is
  // "CastSpell(12,BOOKTYPE_SPELL);".
  EXPECT_NE(chat.back().Text.find("CastSpell(" + std::to_string(entry->Offset) + ",BOOKTYPE_SPELL);"),
            std::string::npos)
      << chat.back().Text;
  // The game cast that very spell on that creature.
  const auto casts = world.Log().OfKind("cast", 1);
  ASSERT_EQ(casts.size(), castsBefore + 1);
  EXPECT_EQ(casts.back().Text, spell + " -> " + prey->Name);
}

TEST_F(FourWindowsTest, TheFeedingSequenceFeedsTheHuntersPetFromItsBags) {
  OpenWindows(2);
  form = std::make_unique<TTarnix_Form>(LoadSettings());
  Sim().RunFor(1500);
  TCreatureManager* hunter = nullptr;
  for (int i = 1; i <= 2; ++i)
    if (CM[static_cast<size_t>(i)] && CM[static_cast<size_t>(i)]->Player->Classe == "Chasseur")
      hunter = CM[static_cast<size_t>(i)].get();
  ASSERT_TRUE(hunter);
  const practice::TCharacter& c = WindowOf(hunter->WowHandle)->Client().Character();
  // A reference into the world, so the happiness read after the feeding is the current value.
  const practice::TUnit& pet = *world.Unit(c.PetUnitId);
  // The pet must start below 3, otherwise the later check for 3 would prove nothing.
  ASSERT_LE(pet.Happiness, 2);
  // Adds up the stacks of kind "nourriture" in containers up to 4; items without a known kind are
  // skipped. Stacks of 5 and 3 give 8, and one feeding must leave 7.
  const auto food = [&] {
    int32_t n = 0;
    for (const auto& [at, slot] : c.Bags)
      if (const practice::TItemKind* k = world.ItemKind(slot.Item); at.first <= 4 && k && k->Kind == "nourriture")
        n += slot.Count;
    return n;
  };
  const int32_t foodBefore = food();
  ASSERT_GT(foodBefore, 0);
  hunter->KMManager->SendNourrirFamilier();
  Sim().RunFor(1000);
  const auto fed = world.Log().OfKind("feed");
  ASSERT_FALSE(fed.empty());
  EXPECT_EQ(fed.back().Text, "pet fed");
  EXPECT_EQ(pet.Happiness, 3);
  EXPECT_EQ(food(), foodBefore - 1);
  // The add-on reports the pet's new buff to the program.
  Sim().RunFor(2000);
  ASSERT_TRUE(hunter->Pet);
  EXPECT_NE(std::find(hunter->Pet->Buffs.begin(), hunter->Pet->Buffs.end(), "Effet Nourrir le familier"),
            hunter->Pet->Buffs.end());
}

TEST_F(FourWindowsTest, TheBobberCursorHasAFingerprintOfItsOwnWhateverCameBefore) {
  practice::TUnit& me = world.CharUnit(*world.Character(1));
  ASSERT_FALSE(world.FishingSpots.empty());
  // The character is placed on a fishing spot before the window opens, so the cast below can put
  // out a bobber.
  me.X = world.FishingSpots[0].X, me.Y = world.FishingSpots[0].Y;
  OpenWindows(1);
  form = std::make_unique<TTarnix_Form>(LoadSettings());
  Sim().RunFor(1500);
  ASSERT_TRUE(CM[1]);
  TKeyboardAndMouseManager& km = *CM[1]->KMManager;
  km.SendInConsole("/orvaneutils peche");
  Sim().RunFor(1400);
  const practice::TBobber& b = world.Character(1)->Bobber;
  ASSERT_TRUE(b.Active);
  // The bobber's centre is in the add-on's coordinates, while the mouse is moved in screen
  // coordinates.
  const plat::TPoint bobber = km.OrvaneCoordsToScreenCoords(b.CenterX, b.CenterY);
  const plat::TPoint neutral = km.OrvaneCoordsToScreenCoords(200, 400);
  // The cursor's picture is drawn over the previous one, as the program samples it: whichever
  // shape came before, the ordinary cursor and the bobber's must sum differently, and each the same
  // every time.
  std::vector<int32_t> ordinary, overBobber;
  for (int round = 0; round < 3; ++round) {
    plat::Mouse().SetCursorPos(neutral);
    ordinary.push_back(km.SommeDeControleCurseurCourant());
    plat::Mouse().SetCursorPos(bobber);
    overBobber.push_back(km.SommeDeControleCurseurCourant());
  }
  // Round 0 is left out of the equality checks, because its first sample follows whatever cursor
  // was there before; from round 1 on, each sample follows the other shape. The inequality below
  // covers all three rounds.
  EXPECT_EQ(ordinary[1], ordinary[2]);
  EXPECT_EQ(overBobber[1], overBobber[2]);
  for (int round = 0; round < 3; ++round)
    EXPECT_NE(ordinary[static_cast<size_t>(round)], overBobber[static_cast<size_t>(round)]) << round;
}

TEST_F(FourWindowsTest, MoveToWalksTheDurotarRouteToAPointTwentyThousandAway) {
  OpenWindows(1);
  form = std::make_unique<TTarnix_Form>(LoadSettings());
  Sim().RunFor(1500);
  ASSERT_TRUE(CM[1]);
  TCreature& p = *CM[1]->Player;
  ASSERT_TRUE(p.DeplacementManager->ZoneManager->CurrentZone());
  const TInt64Point dest = Int64Point(520000, 465000);
  ASSERT_GT(Distance(p.Position, dest), 20000.0);
  // One step per behaviour tick, as the farm timer drives it.
  for (int tick = 0; tick < 300 && !p.DeplacementManager->EstTresProcheDe(p.Position.X, p.Position.Y, dest.X, dest.Y);
       ++tick) {
    // The loop stops once the program's own position is very near the destination, or after 300
    // ticks of 400 ms, which is two virtual minutes.
    p.DeplacementManager->MoveTo(dest);
    Sim().RunFor(400);
  }
  const practice::TUnit& me = world.CharUnit(*world.Character(1));
  // Measured on the world's unit, not on the position the program believes, so running out of
  // ticks far from the destination fails here.
  EXPECT_LE(std::hypot(me.X - 520000.0, me.Y - 465000.0), 2000.0);
}

}  // namespace
