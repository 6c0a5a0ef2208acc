// The practice client on the simulated desktop: key messages, the chat line and its commands, clicks,
// cursor shapes, the painted block, the bobber's splash, and the same run twice; PracticeClient.exe's
// command line, and several characters of one world in one process, a window each.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "practice/practice_layout.h"
#include "practice/practice_sim.h"
#include "practice/practice_view.h"
#include "practice_support.h"
#include "support/sim_fixture.h"

using namespace practice;

namespace {

constexpr plat::TRect kClient{100, 100, 1124, 868};  // 1024 x 768

class PracticeClientTest : public SimTest {
 protected:
  PracticeClientTest() : FDesktop(Sim()), FGuard(FDesktop) {
    EXPECT_TRUE(practice_test::LoadText(practice_test::kSmallScenario, W));
    Win = &FDesktop.AddWindow(W, 1, kClient);
  }
  void Key(uint32_t message, uint64_t vk) { plat::Windows().SendKeyMessage(Win->Handle(), message, vk, 0); }
  void Tap(uint64_t vk) {
    Key(plat::WM_KEYDOWN_, vk);
    Key(plat::WM_KEYUP_, vk);
  }
  // The way the program types a command: clipboard, Enter, Ctrl+V, Enter, 10 ms apart.
  void Chat(const std::string& text) {
    plat::Clipboard().SetText(text);
    Tap(plat::VK_RETURN_);
    plat::Clock().Sleep(10);
    Key(plat::WM_KEYDOWN_, plat::VK_CONTROL_);
    plat::Clock().Sleep(10);
    Tap('V');
    plat::Clock().Sleep(10);
    Key(plat::WM_KEYUP_, plat::VK_CONTROL_);
    plat::Clock().Sleep(10);
    Tap(plat::VK_RETURN_);
    plat::Clock().Sleep(10);
  }
  plat::TPoint Screen(double ox, double oy) const {
    return plat::TPoint{kClient.Left + OrvaneToClient(ox, 1024, 1024), kClient.Top + OrvaneToClient(oy, 768, 768)};
  }
  void Click(double ox, double oy, bool left) {
    plat::Mouse().SetCursorPos(Screen(ox, oy));
    plat::Mouse().MouseEvent(left ? plat::MOUSE_LEFTDOWN : plat::MOUSE_RIGHTDOWN);
    plat::Mouse().MouseEvent(left ? plat::MOUSE_LEFTUP : plat::MOUSE_RIGHTUP);
  }
  std::vector<std::string> Texts(const std::string& kind) const {
    std::vector<std::string> out;
    for (const TPracticeEvent& e : W.Log().OfKind(kind)) out.push_back(e.Text);
    return out;
  }
  // Line idx read from the screen as the program would capture it.
  std::array<uint8_t, 75> CaptureLine(int32_t idx) {
    plat::TBitmap shot;
    plat::Screen().CopyScreen(kClient, shot);
    return practice_test::SampleLine(shot, idx);
  }
  TUnit& Me() { return W.CharUnit(*W.Character(1)); }

  TPracticeWorld W;
  TPracticeSimDesktop FDesktop;
  plat::PlatformGuard FGuard;
  TPracticeSimWindow* Win = nullptr;
};

}  // namespace

TEST_F(PracticeClientTest, AGameWindowWithTheBlockOnScreen) {
  EXPECT_EQ(plat::Windows().WindowTitle(Win->Handle()), "World of Warcraft");
  Sim().RunFor(1000);
  const auto line1 = CaptureLine(1);
  const auto payload = practice_test::ValidPayload(line1);
  ASSERT_EQ(payload.size(), 32u);
  EXPECT_EQ(line1[1], 1);
  practice_test::TReader rd(payload);
  EXPECT_EQ(Win->Client().Addon().Strings().Text(static_cast<int32_t>(rd.Next(2))), "Grokmar");
  for (int32_t k : {3, 5, 7, 8, 10, 11}) EXPECT_FALSE(practice_test::ValidPayload(CaptureLine(k)).empty()) << k;
  // Lines 4 and 9 carry nothing, and no party: empty but valid lines.
  for (int32_t k : {4, 9, 12}) {
    const auto line = CaptureLine(k);
    EXPECT_EQ(line[2], 0);
    EXPECT_EQ(line[3] * 256 + line[4], 123 + line[0] + line[1]);
  }
}

TEST_F(PracticeClientTest, MovementKeysHeldInVirtualTime) {
  Key(plat::WM_KEYDOWN_, 'Z');
  Sim().RunFor(1000);
  Key(plat::WM_KEYUP_, 'Z');
  Sim().RunFor(1000);
  EXPECT_NEAR(Me().X, 500700, 1e-6);
  Key(plat::WM_KEYDOWN_, 'Q');
  plat::Clock().Sleep(780);  // half a turn, held while the sender sleeps: the key messages carry the times
  Key(plat::WM_KEYUP_, 'Q');
  Sim().RunFor(100);
  EXPECT_NEAR(Me().Heading, 180, 1e-6);
  EXPECT_EQ(W.Log().OfKind("key").size(), 4u);
  EXPECT_EQ(W.Log().OfKind("key")[2].Text, "down 81");
}

TEST_F(PracticeClientTest, ChatCastThroughTheClipboardReachesTheRightSpellAndTarget) {
  Sim().RunFor(500);
  Me().Heading = 180;  // the scorpid, 2000 behind her, is now in front
  Chat("/script TargetUnit(\"Scorpide ravageur\")CastSpell(3,BOOKTYPE_SPELL);TargetLastTarget();");
  EXPECT_EQ(Texts("chat").back(),
            "/script TargetUnit(\"Scorpide ravageur\")CastSpell(3,BOOKTYPE_SPELL);TargetLastTarget();");
  EXPECT_EQ(Texts("cast").back(), "Trait de l'ombre -> Scorpide ravageur");
  EXPECT_EQ(Me().TargetId, 0);  // the previous target is back
  Sim().RunFor(3000);
  ASSERT_FALSE(Texts("damage").empty());
  EXPECT_NE(Texts("damage").front().find("Trait de l'ombre Scorpide ravageur"), std::string::npos);
}

TEST_F(PracticeClientTest, EveryCommandOfTheProgramIsUnderstood) {
  struct Case {
    std::string line, kind, text;
  };
  const Case cases[] = {{"/script TargetUnit(\"Sanglier de Durotar\")", "target", "Sanglier de Durotar"},
                        {"/script PetAttack()", "pet", "attack Sanglier de Durotar"},
                        {"/script ClearTarget()", "target", "none"},
                        {"/script TargetUnit \"pettarget\"", "target", "Sanglier de Durotar"},
                        {"/script PetFollow()", "pet", "follow"},
                        {"/script ClearTarget()", "target", "none"},
                        {"/script TargetLastEnemy()", "target", "Sanglier de Durotar"},
                        {"/script CastSpell(6,BOOKTYPE_SPELL);", "cast", "Malédiction d'agonie -> Sanglier de Durotar"},
                        {"/script CastSpell(1,BOOKTYPE_PET);", "cast", "Tourment -> Sanglier de Durotar"},
                        {"/script UseContainerItem(0,2,0); PickupInventoryItem(16)", "enchant", "main hand"},
                        {"/script OpenAllBags()", "bags", "open"},
                        {"/script UseContainerItem(0,1,1)", "use", "refused in combat"},
                        {"/script DoEmote(\"STAND\")", "chat", "/script DoEmote(\"STAND\")"},
                        {"/Target Aubergiste", "target", "Aubergiste Grosk"},
                        {"/assist Tharok", "target", "none"},
                        {"/follow Tharok", "follow", "Tharok"},
                        {"/ov ils", "ils", ""},
                        {"/orvaneutils peche", "fish", "no water here"}};
  Sim().RunFor(300);
  for (const Case& c : cases) {
    const size_t before = W.Log().Events().size();
    Chat(c.line);
    bool found = false;
    for (size_t i = before; i < W.Log().Events().size(); ++i) {
      const TPracticeEvent& e = W.Log().Events()[i];
      found |= e.Kind == c.kind && e.Text == c.text;
      EXPECT_NE(e.Kind, "not understood") << c.line;
    }
    EXPECT_TRUE(found) << c.line;
  }
}

TEST_F(PracticeClientTest, AnythingElseIsLoggedAsNotUnderstood) {
  const std::vector<std::string> lines{"/dance",
                                       "/script Foo()",
                                       "/script CastSpell(3,BOOKTYPE_FOO);",
                                       "/script CastSpell(3,BOOKTYPE_SPELL",
                                       "/ov lls",
                                       "/orvaneutils",
                                       "/script TargetUnit(\"x\") ClearTarget() Bar()",
                                       "bonjour"};
  for (const std::string& l : lines) Chat(l);
  EXPECT_EQ(Texts("not understood"), lines);
  EXPECT_TRUE(Texts("cast").empty());
  EXPECT_TRUE(Texts("target").empty());  // a line is carried out whole or not at all
}

TEST_F(PracticeClientTest, DoEmoteStandStandsUpFromAMeal) {
  Chat("/script UseContainerItem(0,1,1)");
  EXPECT_TRUE(W.Character(1)->Sitting);
  EXPECT_TRUE(Me().HasAura("Nourriture"));
  Chat("/script DoEmote(\"STAND\")");
  EXPECT_FALSE(W.Character(1)->Sitting);
  EXPECT_FALSE(Me().HasAura("Nourriture"));
  EXPECT_EQ(Texts("stand").size(), 1u);
}

TEST_F(PracticeClientTest, KeysWhileTheChatLineIsOpenDoNotMove) {
  Tap(plat::VK_RETURN_);
  Key(plat::WM_KEYDOWN_, 'Z');
  Sim().RunFor(500);
  EXPECT_DOUBLE_EQ(Me().X, 500000);
  Key(plat::WM_KEYUP_, 'Z');
  Tap(plat::VK_RETURN_);  // an empty line closes the chat
  Tap(plat::VK_TAB_);
  EXPECT_EQ(Texts("target").back(), "Sanglier de Durotar");
}

TEST_F(PracticeClientTest, ReleaseAndAcceptClicksAtTheirPoints) {
  Me().Health = 1;
  Me().Dead = true;
  W.Character(1)->CorpseX = Me().X, W.Character(1)->CorpseY = Me().Y;
  Click(300, 300, true);
  EXPECT_FALSE(W.Character(1)->Ghost);
  Click(kReleaseX, kReleaseY, true);
  EXPECT_TRUE(W.Character(1)->Ghost);
  Me().X = W.Character(1)->CorpseX + 100, Me().Y = W.Character(1)->CorpseY;
  Click(kAcceptX, kAcceptY, true);
  EXPECT_FALSE(Me().Dead);
  EXPECT_TRUE(Me().HasAura("Mal de la résurrection"));
  const auto clicks = Texts("click");
  EXPECT_EQ(clicks[2], "left down 520,180");
}

TEST_F(PracticeClientTest, LootCursorIlsReportAndShiftRightClickLoot) {
  TUnit* boar = nullptr;
  for (const TUnit& u : W.Units())
    if (u.Name == "Sanglier de Durotar") boar = W.Unit(u.Id);
  boar->Health = 1;
  Tap(plat::VK_TAB_);
  Chat("/script CastSpell(6,BOOKTYPE_SPELL);");
  Sim().RunFor(2500);
  ASSERT_EQ(Texts("kill").size(), 1u);
  // The boar came at her before its curse killed it: its corpse lies ahead, above the centre.
  const TOrvanePoint corpse = ProjectToScene(Me(), boar->X, boar->Y);
  EXPECT_NEAR(corpse.X, 512, 1e-6);
  EXPECT_LT(corpse.Y, 384 - 500 / kMapUnitsPerOrvane);
  const auto lx = static_cast<int32_t>(std::lround(corpse.X)), ly = static_cast<int32_t>(std::lround(corpse.Y));
  plat::Mouse().SetCursorPos(Screen(256, 96));
  EXPECT_EQ(plat::Mouse().CurrentCursor(), Sim().DefaultCursor());
  plat::Mouse().SetCursorPos(Screen(corpse.X, corpse.Y));
  EXPECT_EQ(plat::Mouse().CurrentCursor(), Win->LootCursor());
  // "/ov ils", then the cursor sweeps over the corpse and away while the sender sleeps; the next
  // capture reports the corpse in the player-state record.
  Chat("/ov ils");
  plat::Mouse().SetCursorPos(Screen(corpse.X + 10, corpse.Y + 5));
  plat::Clock().Sleep(15);
  plat::Mouse().SetCursorPos(Screen(900, 700));
  plat::Clock().Sleep(15);
  const auto p = practice_test::ValidPayload(CaptureLine(3));
  ASSERT_GE(p.size(), 52u);
  EXPECT_EQ(p[40] * 256 + p[41], lx);
  EXPECT_EQ(p[42] * 256 + p[43], ly);
  // Without Shift nothing is looted; with it, the loot, then the skin.
  Click(lx, ly, false);
  EXPECT_EQ(W.CountItem(*W.Character(1), "Viande de sanglier"), 0);
  Key(plat::WM_KEYDOWN_, plat::VK_SHIFT_);
  Click(lx, ly, false);
  EXPECT_EQ(W.CountItem(*W.Character(1), "Viande de sanglier"), 1);
  Click(lx, ly, false);
  EXPECT_EQ(W.CountItem(*W.Character(1), "Cuir léger"), 1);
  Key(plat::WM_KEYUP_, plat::VK_SHIFT_);
  EXPECT_EQ(Texts("click").back(), "right up shift " + std::to_string(lx) + "," + std::to_string(ly));
  EXPECT_EQ(plat::Mouse().CurrentCursor(), Sim().DefaultCursor());  // nothing left on it
  const auto after = practice_test::ValidPayload(CaptureLine(3));
  EXPECT_EQ(after[40] * 256 + after[41], 0);
}

TEST_F(PracticeClientTest, BobberCursorAndASplashOfWellOver10Percent) {
  Me().X = 490500;
  Chat("/orvaneutils peche");
  const TBobber b = W.Character(1)->Bobber;
  ASSERT_TRUE(b.Active);
  plat::Clock().Sleep(1400);
  plat::Mouse().SetCursorPos(Screen(b.CenterX, b.CenterY));
  EXPECT_EQ(plat::Mouse().CurrentCursor(), Win->BobberCursor());  // without any timer tick
  const plat::TRect spot{Screen(b.CenterX - 15, b.CenterY - 15).X, Screen(b.CenterX - 15, b.CenterY - 15).Y,
                         Screen(b.CenterX + 15, b.CenterY + 15).X, Screen(b.CenterX + 15, b.CenterY + 15).Y};
  auto sum = [&] {
    plat::TBitmap shot;
    plat::Screen().CopyScreen(spot, shot);
    int64_t s = 0;
    for (plat::TColor c : shot.Pixels()) s += plat::RedOf(c) + plat::GreenOf(c) + plat::BlueOf(c);
    return s;
  };
  const int64_t before = sum();
  plat::Clock().Sleep(static_cast<uint32_t>(b.BiteAt - Sim().Now()));
  const int64_t during = sum();
  EXPECT_GT(during, before + before / 10 * 5);
  Key(plat::WM_KEYDOWN_, plat::VK_SHIFT_);
  Click(b.CenterX, b.CenterY, false);
  Key(plat::WM_KEYUP_, plat::VK_SHIFT_);
  EXPECT_EQ(Texts("fish").back(), "caught Goujon brillant cru");
  EXPECT_NE(plat::Mouse().CurrentCursor(), Win->BobberCursor());
}

// A block built only because the pages move on, with nobody reading, may wait unpainted; a line the
// program then draws over the block must still end up over it, as it would over a block painted at
// once, and the next read shows that block under the line.
TEST_F(PracticeClientTest, ALineDrawnOverTheBlockStaysOverTheBlockBuiltBeforeIt) {
  Sim().RunFor(1000);
  Win->Refresh();
  // Sleep to a moment the pages move on at that the window's own timer did not take first.
  do plat::Clock().Sleep(10);
  while (!Win->Client().BlockStepDue(Sim().Now()));
  Me().Health = 123;
  Win->Refresh(false, false);
  // Across the lower row of lines, below the row the reader samples.
  const plat::TColor ink = plat::RGBColor(1, 2, 3);
  plat::Screen().DrawLine(Win->Handle(), {10, 10}, {600, 10}, ink, 1);
  const auto line3 = CaptureLine(3);  // at the same virtual time
  plat::TBitmap shot;
  plat::Screen().CopyScreen(kClient, shot);
  for (int32_t x : {10, 200, 450, 600}) EXPECT_EQ(shot.Pixel(x, 10), ink) << x;
  const auto payload = practice_test::ValidPayload(line3);
  ASSERT_GE(payload.size(), 5u);
  practice_test::TReader rd(payload);
  rd.Next(2);
  EXPECT_EQ(rd.Next(3), 123);
}

namespace {

// A scripted session on a fresh platform with the given seed; the world's event log as text.
std::string ScriptedRun(uint64_t seed) {
  sim::SimPlatform sim(seed);
  TPracticeSimDesktop desktop(sim);
  plat::PlatformGuard guard(desktop);
  TPracticeWorld world;
  practice_test::LoadText(practice_test::kSmallScenario, world);
  TPracticeSimWindow& w = desktop.AddWindow(world, 1, kClient);
  auto key = [&](uint32_t m, uint64_t vk) { plat::Windows().SendKeyMessage(w.Handle(), m, vk, 0); };
  key(plat::WM_KEYDOWN_, plat::VK_TAB_);
  for (int i = 0; i < 12; ++i) {
    plat::Clipboard().SetText(i % 3 == 0 ? "/script CastSpell(6,BOOKTYPE_SPELL);"
                                         : "/script CastSpell(3,BOOKTYPE_SPELL);");
    key(plat::WM_KEYDOWN_, plat::VK_RETURN_);
    key(plat::WM_KEYDOWN_, plat::VK_CONTROL_);
    key(plat::WM_KEYDOWN_, 'V');
    key(plat::WM_KEYUP_, plat::VK_CONTROL_);
    key(plat::WM_KEYDOWN_, plat::VK_RETURN_);
    sim.RunFor(2600);
  }
  return world.Log().ToText();
}

}  // namespace

TEST(PracticeDeterminism, SameScenarioSameSeedSameEventLog) {
  const std::string a = ScriptedRun(7);
  const std::string b = ScriptedRun(7);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.find(" kill Sanglier de Durotar"), std::string::npos);
  EXPECT_NE(a, ScriptedRun(8));  // the damage rolls come from the seeded generator
}

namespace {

TEST_F(PracticeClientTest, FoodTakenFromTheOpenBagsAndDroppedOnThePetPortraitFeedsIt) {
  Sim().RunFor(300);
  const TCharacter& c = *W.Character(1);
  TUnit& pet = *W.Unit(c.PetUnitId);
  pet.Happiness = 1;
  const int32_t food = W.CountItem(c, "Pain sorti du four");
  const auto fed = [&] {
    const auto t = Texts("feed");
    return static_cast<int32_t>(std::count(t.begin(), t.end(), "pet fed"));
  };
  // Bags closed: the clicks land on nothing.
  Click(kFeedBagX, kFeedBagY, true);
  Click(kPetPortraitX, kPetPortraitY, true);
  EXPECT_EQ(fed(), 0);
  // Bags open, but a click elsewhere puts the food back before the portrait.
  Chat("/script OpenAllBags()");
  Click(kFeedBagX, kFeedBagY, true);
  Click(500, 500, true);
  Click(kPetPortraitX, kPetPortraitY, true);
  EXPECT_EQ(fed(), 0);
  // The program's sequence: food, then the portrait.
  Click(kFeedBagX, kFeedBagY, true);
  Click(kPetPortraitX, kPetPortraitY, true);
  EXPECT_EQ(fed(), 1);
  EXPECT_EQ(pet.Happiness, 3);
  EXPECT_EQ(W.CountItem(c, "Pain sorti du four"), food - 1);
}

}  // namespace

// --- PracticeClient.exe's command line and its windows ------------------------------------------------

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

TEST(PracticeClientOptions, GoodCommandLines) {
  struct Case {
    const char* Args;
    std::vector<int32_t> Characters;
    const char* Scenario;
  };
  const Case cases[] = {
      {"", {1}, "./Data/Practice/Durotar.ini"},
      {"--character 3", {3}, "./Data/Practice/Durotar.ini"},
      {"Data/Practice/Durotar-groupe.ini --characters 1,2", {1, 2}, "Data/Practice/Durotar-groupe.ini"},
      {"--characters 4,2,1,3", {4, 2, 1, 3}, "./Data/Practice/Durotar.ini"},
      {"--characters 2", {2}, "./Data/Practice/Durotar.ini"},
      {"--characters 1,2 --size 800x600 --position 10,20 --events e.txt --seed 5 s.ini", {1, 2}, "s.ini"},
  };
  for (const Case& c : cases) {
    TPracticeOptions o;
    std::string error;
    EXPECT_TRUE(ParsePracticeOptions(Words(c.Args), o, error)) << c.Args << ": " << error;
    EXPECT_EQ(o.Characters, c.Characters) << c.Args;
    EXPECT_EQ(o.Scenario, c.Scenario) << c.Args;
  }
  TPracticeOptions o;
  std::string error;
  ASSERT_TRUE(ParsePracticeOptions(Words("--characters 1,2 --size 800x600 --position 10,20 --events e.txt --seed 5"), o,
                                   error));
  EXPECT_TRUE(o.SizeGiven);
  EXPECT_EQ(o.Width, 800);
  EXPECT_EQ(o.Height, 600);
  EXPECT_EQ(o.Left, 10);
  EXPECT_EQ(o.Top, 20);
  EXPECT_EQ(o.Events, "e.txt");
  EXPECT_EQ(o.Seed, 5u);
}

TEST(PracticeClientOptions, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    const char* Args;
    const char* Said;
  };
  const Case cases[] = {
      {"--characters 1,1", "character 1 twice"},
      {"--characters 1,2,3,2", "character 2 twice"},
      {"--characters 1,2,3,4,5", "at most 4"},
      {"--characters 1,,2", "not \"1,,2\""},
      {"--characters 0", "not \"0\""},
      {"--characters -1", "not \"-1\""},
      {"--characters x", "not \"x\""},
      {"--characters", "needs a value"},
      {"--character 2 --characters 1,2", "cannot be used together"},
      {"--characters 1,2 --character 2", "cannot be used together"},
      {"--character two", "--character takes a character number"},
      {"--size 800", "WIDTHxHEIGHT"},
      {"--size 0x600", "WIDTHxHEIGHT"},
      {"--position 10", "X,Y"},
      {"--position -5,0", "X,Y"},
      {"--plan-layout 5", "1 to 4"},
      {"--seed -1", "0 or more"},
      {"--charaters 1,2", "unknown option --charaters"},
      {"a.ini b.ini", "one scenario file only"},
  };
  for (const Case& c : cases) {
    TPracticeOptions o;
    std::string error;
    EXPECT_FALSE(ParsePracticeOptions(Words(c.Args), o, error)) << c.Args;
    EXPECT_NE(error.find(c.Said), std::string::npos) << c.Args << ": " << error;
  }
}

TEST(PracticeClientOptions, ACharacterNotInTheScenarioIsRefused) {
  TPracticeWorld w;
  ASSERT_TRUE(practice_test::LoadText(practice_test::kSmallScenario, w));  // characters 1 and 2
  std::string error;
  EXPECT_TRUE(CheckPracticeCharacters(w, {2, 1}, error));
  EXPECT_FALSE(CheckPracticeCharacters(w, {1, 3}, error));
  EXPECT_EQ(error, "character 3 is not in the scenario");
}

TEST(PracticeClientOptions, WindowPlaces) {
  const plat::TPoint screen{1600, 1200}, frame{8, 30};
  TPracticeOptions o;
  std::string error;
  // One character: its size and position as given, or left to the system.
  ASSERT_TRUE(ParsePracticeOptions(Words("--position 5,6 --size 640x480"), o, error));
  EXPECT_EQ(PlacePracticeWindows(o, screen, frame), (std::vector<TPracticeWindowPlace>{{5, 6, 640, 480}}));
  o = TPracticeOptions{};
  EXPECT_EQ(PlacePracticeWindows(o, screen, frame), (std::vector<TPracticeWindowPlace>{{-1, -1, 1024, 768}}));
  // Several, nothing said: the planned layout, each window's client exactly where the plan puts it.
  for (int32_t n : {2, 3, 4}) {
    o = TPracticeOptions{};
    o.Characters.resize(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) o.Characters[static_cast<size_t>(k)] = k + 1;
    const auto places = PlacePracticeWindows(o, screen, frame);
    const auto plan = PlanPracticeWindows(screen, n, frame).Clients;
    ASSERT_EQ(places.size(), static_cast<size_t>(n));
    ASSERT_EQ(plan.size(), static_cast<size_t>(n));
    for (size_t k = 0; k < plan.size(); ++k) {
      EXPECT_EQ(places[k].Left + frame.X / 2, plan[k].Left) << n << " " << k;
      EXPECT_EQ(places[k].Top + frame.Y - frame.X / 2, plan[k].Top) << n << " " << k;
      EXPECT_EQ(places[k].Width, plan[k].Width());
      EXPECT_EQ(places[k].Height, plan[k].Height());
    }
  }
  // A screen that holds fewer than asked: every character still gets a window.
  ASSERT_TRUE(ParsePracticeOptions(Words("--characters 1,2,3,4"), o = TPracticeOptions{}, error));
  const auto small = PlacePracticeWindows(o, {1024 + kTarnixColumnWidth, 768}, frame);
  ASSERT_EQ(small.size(), 4u);
  EXPECT_EQ(small[1].Width, small[0].Width);
  EXPECT_NE(small[1].Left, small[2].Left);
  // Several with --size or --position: one row from the position, each that size.
  ASSERT_TRUE(
      ParsePracticeOptions(Words("--characters 1,2,3 --size 400x300 --position 10,20"), o = TPracticeOptions{}, error));
  EXPECT_EQ(PlacePracticeWindows(o, screen, frame),
            (std::vector<TPracticeWindowPlace>{{10, 20, 400, 300}, {418, 20, 400, 300}, {826, 20, 400, 300}}));
  ASSERT_TRUE(ParsePracticeOptions(Words("--characters 2,1 --size 400x300"), o = TPracticeOptions{}, error));
  EXPECT_EQ(PlacePracticeWindows(o, screen, frame),
            (std::vector<TPracticeWindowPlace>{{0, 0, 400, 300}, {408, 0, 400, 300}}));
}

namespace {

// Two characters of one world in one process, each in its own window built on the toolkit (the
// simulated one here, real windows in PracticeClient.exe). Tharok stands 1500 east of Grokmar.
class PracticeSessionTest : public SimTest {
 protected:
  PracticeSessionTest() {
    EXPECT_TRUE(practice_test::LoadText(practice_test::kSmallScenario, W));
    TUnit& tharok = W.CharUnit(*W.Character(2));
    tharok.X = 501500, tharok.Y = 500000;
    W.AdvanceTo(Sim().Now());
    S = std::make_unique<TPracticeSession>(W, std::vector<int32_t>{1, 2},
                                           std::vector<TPracticeWindowPlace>{{0, 0, 1024, 768}, {1040, 0, 1024, 768}});
    S->Show();
  }
  std::vector<plat::WindowHandle> GameWindows() {
    std::vector<plat::WindowHandle> out;
    plat::Windows().EnumWindows([&](plat::WindowHandle h) {
      if (plat::Windows().WindowTitle(h) == "World of Warcraft") out.push_back(h);
      return true;
    });
    return out;
  }
  static std::string NameShown(TPracticeGameWindow& w) {
    const auto payload = practice_test::ValidPayload(practice_test::SampleLine(w.View().Picture(), 1));
    if (payload.size() != 32u) return "";
    practice_test::TReader rd(payload);
    return w.Client().Addon().Strings().Text(static_cast<int32_t>(rd.Next(2)));
  }
  // The colour that window shows at the place of a unit.
  static plat::TColor ShownAt(TPracticeGameWindow& w, const TUnit& u) {
    const plat::TBitmap& pic = w.View().Picture();
    const TOrvanePoint s = ProjectToScene(w.Client().World().CharUnit(w.Client().Character()), u.X, u.Y);
    return pic.Pixel(OrvaneToClient(s.X, pic.Width(), 1024), OrvaneToClient(s.Y, pic.Height(), 768));
  }
  void Key(TPracticeGameWindow& w, uint32_t message, uint64_t vk) {
    plat::Windows().SendKeyMessage(w.Form().Handle(), message, vk, 0);
  }
  TUnit& Unit(int32_t ch) { return W.CharUnit(*W.Character(ch)); }

  TPracticeWorld W;
  std::unique_ptr<TPracticeSession> S;
};

const plat::TColor kCharacterColour = plat::RGBColor(70, 130, 255);

}  // namespace

TEST_F(PracticeSessionTest, TwoWindowsOfOneWorldEachWithItsOwnCharacterAndBlock) {
  Sim().RunFor(500);
  ASSERT_EQ(S->Windows().size(), 2u);
  TPracticeGameWindow& grokmar = *S->Windows()[0];
  TPracticeGameWindow& tharok = *S->Windows()[1];
  EXPECT_EQ(GameWindows().size(), 2u);
  EXPECT_EQ(NameShown(grokmar), "Grokmar");
  EXPECT_EQ(NameShown(tharok), "Tharok");
  // A step of the world seen by both: Grokmar walks (keys to his window only), Tharok's window shows
  // him where he now stands, and Tharok did not move.
  EXPECT_EQ(ShownAt(tharok, Unit(1)), kCharacterColour);
  const double tharokX = Unit(2).X, grokmarX = Unit(1).X;
  Key(grokmar, plat::WM_KEYDOWN_, 'Z');
  Sim().RunFor(1000);
  Key(grokmar, plat::WM_KEYUP_, 'Z');
  Sim().RunFor(200);
  EXPECT_NEAR(Unit(1).X - grokmarX, 700, 1);
  EXPECT_EQ(Unit(2).X, tharokX);
  EXPECT_EQ(ShownAt(tharok, Unit(1)), kCharacterColour);
  EXPECT_EQ(ShownAt(grokmar, Unit(2)), kCharacterColour);
  // Both add-ons step with the one clock; each window logs its character's position.
  EXPECT_EQ(W.Now(), Sim().Now());
  int32_t positions[3] = {0, 0, 0};
  for (const TPracticeEvent& e : W.Log().OfKind("position")) ++positions[e.Character];
  EXPECT_GE(positions[1], 1);
  EXPECT_GE(positions[2], 1);
  const auto last = W.Log().OfKind("position").back();
  EXPECT_EQ(last.Text, std::to_string(std::lround(Unit(last.Character).X)) + " 500000");
}

TEST_F(PracticeSessionTest, ClosingOneWindowLeavesTheOtherPlayingAndTheLastEndsTheSession) {
  Sim().RunFor(300);
  TPracticeGameWindow* grokmar = S->Windows()[0];
  TPracticeGameWindow* tharok = S->Windows()[1];
  const plat::WindowHandle closed = grokmar->Form().Handle();
  // Grokmar walks as his window closes: nobody plays him any more, so he stops.
  Key(*grokmar, plat::WM_KEYDOWN_, 'Z');
  Sim().RunFor(200);
  grokmar->Form().Close();
  const double stoppedAt = Unit(1).X;
  Sim().RunFor(500);
  EXPECT_EQ(Unit(1).X, stoppedAt);
  ASSERT_EQ(S->Windows().size(), 1u);
  EXPECT_EQ(S->Windows()[0], tharok);
  EXPECT_EQ(GameWindows(), std::vector<plat::WindowHandle>{tharok->Form().Handle()});
  EXPECT_FALSE(plat::Windows().IsWindow(closed));
  EXPECT_FALSE(S->Ended());
  ASSERT_FALSE(W.Log().OfKind("window").empty());
  EXPECT_EQ(W.Log().OfKind("window").back().Character, 1);
  // The world goes on for Tharok: his keys move him, his block follows the clock.
  const double tharokX = Unit(2).X, tharokY = Unit(2).Y;
  Key(*tharok, plat::WM_KEYDOWN_, 'Z');
  Sim().RunFor(1000);
  Key(*tharok, plat::WM_KEYUP_, 'Z');
  EXPECT_NEAR(std::hypot(Unit(2).X - tharokX, Unit(2).Y - tharokY), 700, 1);
  EXPECT_EQ(W.Now(), Sim().Now());
  EXPECT_EQ(NameShown(*tharok), "Tharok");
  // The last window closed: the session ends, and its event loop returns at once.
  tharok->Form().Close();
  Sim().RunFor(200);
  EXPECT_TRUE(S->Ended());
  EXPECT_TRUE(GameWindows().empty());
  S->Run();
}

TEST_F(PracticeSessionTest, TheEventLoopRunsUntilTheLastWindowCloses) {
  const std::vector<TPracticeGameWindow*> windows = S->Windows();
  auto closer = plat::Clock().CreateTimer();
  int32_t closedCount = 0;
  closer->SetInterval(1000);
  closer->SetOnTimer([&] {
    if (closedCount < 2) windows[static_cast<size_t>(closedCount++)]->Form().Close();
  });
  closer->SetEnabled(true);
  const uint64_t start = Sim().Now();
  S->Run();
  EXPECT_EQ(closedCount, 2);
  EXPECT_GE(Sim().Now() - start, 2000u);
  EXPECT_LT(Sim().Now() - start, 2200u);
  EXPECT_TRUE(S->Ended());
}
