// Coming back to play after what a real desktop does to a character: a key message or click that
// never arrived leaves the game in a state the program did not ask for, and the program notices
// it from the block (or from nothing happening) and puts it right. In virtual time against one
// practice game window.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "app/tarnix_unit.h"
#include "creatures/creatures_unit.h"
#include "platform/sim/sim_faults.h"
#include "practice/practice_scenario.h"
#include "practice/practice_sim.h"
#include "support/sim_fixture.h"

namespace {

namespace fs = std::filesystem;

class RecoveryTest : public SimTest {
 protected:
  RecoveryTest() : desktop(Sim()), faulty(desktop, Sim(), 5), guard(faulty) {
    fs::copy(fs::path(TARNIX_SOURCE_DIR) / "Data", "Data", fs::copy_options::recursive);
    EXPECT_TRUE(practice::LoadScenarioFile("Data/Practice/Durotar.ini", world));
  }
  void TearDown() override { form.reset(); }
  // The character's game window, Tarnix started, its automation on with the task "FarmXP".
  TCreature* Start(int32_t ch) {
    const plat::WindowHandle h = desktop.AddWindow(world, ch, plat::RectFromBounds(10, 40, 800, 600)).Handle();
    faulty.SetGameWindows({h});
    form = std::make_unique<TTarnix_Form>(LoadSettings());
    Sim().RunFor(1500);
    for (size_t i = 1; i < CM.size(); ++i)
      if (CM[i] && CM[i]->WowHandle == h) {
        CM[i]->Player->SetBotActif(true);
        return CM[i]->Player.get();
      }
    ADD_FAILURE() << "no root object for the window";
    return nullptr;
  }
  int64_t Count(const std::string& kind, int32_t ch, uint64_t from) const {
    const auto events = world.Log().OfKind(kind, ch);
    return std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.Time >= from; });
  }

  practice::TPracticeWorld world;
  practice::TPracticeSimDesktop desktop;
  sim::TFaultyPlatform faulty;
  plat::PlatformGuard guard;
  std::unique_ptr<TTarnix_Form> form;
};

// One key message lost, its effect put into the game as the loss would have left it; the character
// must be back at play (kills, no death) within a few virtual minutes.
struct TPerte {
  const char* What;
  int32_t Ch;
  void (*Lose)(practice::TCharacter&);
  // The state the loss left put right, where it can be seen at the end (nullptr: only the play).
  bool (*Mended)(const practice::TCharacter&);
};
const TPerte kPertes[] = {
    // The Enter that sends a command: the chat line stays open, every later command would open it
    // instead of sending what it typed, and the movement keys would go into it.
    {"Enter of a chat command, warlock", 1, [](practice::TCharacter& c) { c.ChatOpen = true; },
     [](const practice::TCharacter& c) { return !c.ChatOpen; }},
    {"Enter of a chat command, mage", 3, [](practice::TCharacter& c) { c.ChatOpen = true; },
     [](const practice::TCharacter& c) { return !c.ChatOpen; }},
    // The key-up of the forward key: the character runs on while the program believes it stopped.
    // (The forward key is down again whenever the character walks: only its play can tell.)
    {"key-up of the forward key", 1, [](practice::TCharacter& c) { c.Forward = true; }, nullptr},
    // The key-up of Shift after a shift-click: the game believes it still held.
    {"key-up of Shift", 3, [](practice::TCharacter& c) { c.Shift = true; },
     [](const practice::TCharacter& c) { return !c.Shift; }},
};

class LostKeyTest : public RecoveryTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(LostKeyTest, TheCharacterComesBackToPlay) {
  const TPerte& k = kPertes[GetParam()];
  SCOPED_TRACE(k.What);
  TCreature* p = Start(k.Ch);
  ASSERT_TRUE(p);
  Sim().RunFor(20000);
  practice::TCharacter& c = *world.Character(k.Ch);
  k.Lose(c);
  const uint64_t lost = Sim().Now();
  Sim().RunFor(8 * 60 * 1000);
  if (k.Mended) {
    EXPECT_TRUE(k.Mended(c));
  }
  EXPECT_GE(Count("kill", k.Ch, lost), 3);
  EXPECT_EQ(Count("death", k.Ch, lost), 0);
  p->SetBotActif(false);
}

INSTANTIATE_TEST_SUITE_P(Keys, LostKeyTest, ::testing::Range<size_t>(0, std::size(kPertes)));

// Dead: the click that releases the spirit is lost, then the one that accepts the resurrection.
// Neither is taken for done: the block still shows a corpse, then a ghost, and the click comes again.
TEST_F(RecoveryTest, LostReleaseAndResurrectionClicksAreClickedAgain) {
  constexpr int32_t kWarlock = 1;
  TCreature* p = Start(kWarlock);
  ASSERT_TRUE(p);
  Sim().RunFor(10000);
  practice::TCharacter& c = *world.Character(kWarlock);
  practice::TUnit& me = world.CharUnit(c);
  me.Dead = true;
  me.Health = 0;
  c.Forward = c.Backward = c.Left = c.Right = false;
  c.CorpseX = me.X, c.CorpseY = me.Y;
  const uint64_t died = Sim().Now();
  faulty.SetFault(sim::TFaultKind::Click, 1.0);
  Sim().RunFor(5000);
  EXPECT_FALSE(c.Ghost) << "the release click was lost";
  faulty.SetFault(sim::TFaultKind::Click, 0);
  for (int step = 0; step < 600 && !c.Ghost; ++step) Sim().RunFor(200);
  ASSERT_TRUE(c.Ghost);
  // As soon as the ghost is near enough, the clicks are lost again for two seconds.
  for (int step = 0; step < 3000 && std::hypot(me.X - c.CorpseX, me.Y - c.CorpseY) > 3000; ++step) Sim().RunFor(100);
  faulty.SetFault(sim::TFaultKind::Click, 1.0);
  Sim().RunFor(2000);
  faulty.SetFault(sim::TFaultKind::Click, 0);
  for (int step = 0; step < 600 && me.Dead; ++step) Sim().RunFor(200);
  EXPECT_FALSE(me.Dead);
  EXPECT_FALSE(c.Ghost);
  EXPECT_GE(Count("resurrection", kWarlock, died), 1);
  Sim().RunFor(4 * 60 * 1000);
  EXPECT_GE(Count("kill", kWarlock, died), 1) << "back at play";
  EXPECT_TRUE(p->BotActif());
  p->SetBotActif(false);
}

// A character that keeps dying stops: after its third death within 15 minutes, once risen, its
// automation is off, the trace says why and its button shows it; the other characters are not
// touched (there are none here to touch).
TEST_F(RecoveryTest, ThreeDeathsWithinFifteenMinutesStopTheCharacter) {
  constexpr int32_t kWarlock = 1;
  TCreature* p = Start(kWarlock);
  ASSERT_TRUE(p);
  practice::TCharacter& c = *world.Character(kWarlock);
  practice::TUnit& me = world.CharUnit(c);
  const uint64_t start = Sim().Now();
  for (int death = 1; death <= 3; ++death) {
    SCOPED_TRACE(death);
    Sim().RunFor(5000);
    EXPECT_TRUE(p->BotActif());
    me.Dead = true;
    me.Health = 0;
    c.Forward = c.Backward = c.Left = c.Right = false;
    c.CorpseX = me.X, c.CorpseY = me.Y;
    for (int step = 0; step < 1500 && (me.Dead || c.Ghost); ++step) Sim().RunFor(200);
    ASSERT_FALSE(me.Dead) << "never rose again";
  }
  EXPECT_LT(Sim().Now() - start, 15u * 60 * 1000);
  Sim().RunFor(2000);
  EXPECT_FALSE(p->BotActif());
  EXPECT_EQ(p->RaisonArret, "3 morts en 15 minutes");
  const auto lines = TraceLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Automatisation arretee pour Grokmar : 3 morts en 15 minutes"), 1);
  EXPECT_EQ(form->FarmXP().BotButton[1]->Caption(), "Grokmar (arret : 3 morts en 15 minutes)");
  // Switched on again by the user, it plays and the button is its own again.
  p->SetBotActif(true);
  EXPECT_TRUE(p->RaisonArret.empty());
}

// A character that has outgrown every farm cycle of its zone has nowhere to farm: after five minutes
// without progress it stops and says why, instead of standing there pressing Tab for hours.
TEST_F(RecoveryTest, AFarmerWithNoCycleForItsLevelStopsAndSaysWhy) {
  constexpr int32_t kWarlock = 1;
  world.CharUnit(*world.Character(kWarlock)).Level = 40;
  TCreature* p = Start(kWarlock);
  ASSERT_TRUE(p);
  Sim().RunFor(4 * 60 * 1000);
  EXPECT_TRUE(p->BotActif()) << "not before five minutes";
  Sim().RunFor(2 * 60 * 1000);
  EXPECT_FALSE(p->BotActif());
  EXPECT_EQ(p->RaisonArret, "aucun cycle de farm pour le niveau 40");
}

}  // namespace
