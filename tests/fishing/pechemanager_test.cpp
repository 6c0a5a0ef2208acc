// The fishing cycle's steps on a plain simulated game window (no game behind it): what is sent to
// the window, where the strike lands, and what a search that finds nothing leaves out.
#include <algorithm>

#include "creatures/creatures_unit.h"
#include "fishing/pechemanager_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "support/sim_fixture.h"

namespace {

// Drives one game window's fishing manager through its cycle on a simulated desktop with virtual
// time, and checks the trace lines, keys, clicks and elapsed milliseconds it leaves. The fixture
// creates the window and its creature manager; the tests then either call a step directly, or
// enable the timer or the bot and let time run. Trace lines accumulate over a whole test, so
// counts are cumulative unless a test slices off the earlier ones. Key and mouse logs are compared
// with sizes noted beforehand. Some tests add a second window, because the windows' managers
// compete for one mouse.
int CountLines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// Owns the manager under test and keeps a borrowed pointer to its fishing part, which is valid
// until TearDown resets the owner.
class PecheTest : public SimTest {
 protected:
  void SetUp() override {
    Sim().SetScreenCopyMs(16);
    window = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(0, 0, 1024, 768));
    plat::Windows().SetForegroundWindow(window);
    plat::Windows().SetFocus(window);
    cm = std::make_unique<TCreatureManager>(window, "");
    peche = cm->PecheManager.get();
  }
  void TearDown() override { cm.reset(); }
  // The current log length, taken before an action and passed to ShiftKeys as the index where that
  // action's keys begin.
  size_t Keys() { return Sim().Window(window)->KeyLog.size(); }
  // Keeps the message codes of Shift events in log order, so that one press and release compares
  // equal to a key-down, key-up pair whatever other keys were sent between them.
  std::vector<uint64_t> ShiftKeys(size_t from) {
    std::vector<uint64_t> v;
    const auto& log = Sim().Window(window)->KeyLog;
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].WParam == plat::VK_SHIFT_) v.push_back(log[i].Message);
    return v;
  }
  plat::WindowHandle window = 0;
  std::unique_ptr<TCreatureManager> cm;
  TPecheManager* peche = nullptr;
};

TEST_F(PecheTest, ANewManagerWaitsWithTheDefaultBandAndSensitivity) {
  // For the 1024 by 768 client, the band runs from a quarter to three quarters of the width (256
  // to 768) and from 153 to 306 in height, 153 being 768 / 5 rounded down.
  EXPECT_EQ(peche->ZoneCentrale, (plat::TRect{256, 153, 768, 306}));
  EXPECT_EQ(peche->PrecisionDetectionChangementPixels(), 5);
  EXPECT_TRUE(peche->CycleFini);
  EXPECT_FALSE(peche->PecheTimer->Enabled());
  EXPECT_EQ(peche->PecheTimer->Interval(), 400u);
}

// The sensitivity is set in percent but traced as a fraction with a decimal comma: 5 gives 0,05.
// The two cases trace different texts, so each is counted once although the trace is cumulative.
TEST_F(PecheTest, AWideEnoughSpotIsWatchedWithTheSensitivityAsAFractionThenStruckAtItsCentre) {
  struct Case {
    int32_t percent;
    const char* precision;
  };
  for (const Case c :
       {Case{5, "DetectChangementPixels. Precision :  0,05"}, Case{8, "DetectChangementPixels. Precision :  0,08"}}) {
    peche->SetPrecisionDetectionChangementPixels(c.percent);
    peche->ZoneBouchon = plat::TRect{100, 200, 131, 221};
    EXPECT_TRUE(peche->AttendQueCaMorde());
    EXPECT_EQ(CountLines(TraceLines(), c.precision), 1);
  }
  const size_t keys = Keys(), clicks = Sim().MouseLog().size();
  peche->FerreLePoisson();
  ASSERT_EQ(Sim().MouseLog().size(), clicks + 2);
  EXPECT_EQ(Sim().MouseLog()[clicks].Flags, plat::MOUSE_RIGHTDOWN);
  // Halves are dropped: (100 + 131) / 2 gives 115 and (200 + 221) / 2 gives 210.
  EXPECT_EQ(Sim().MouseLog()[clicks].Position, (plat::TPoint{115, 210}));
  EXPECT_EQ(ShiftKeys(keys), (std::vector<uint64_t>{plat::WM_KEYDOWN_, plat::WM_KEYUP_}));
}

TEST_F(PecheTest, ASpotNarrowerThanTenPixelsIsNotWatchedAndIsStruckAtOnce) {
  // Nine pixels wide but sixty high: the width alone is enough to refuse the watch.
  peche->ZoneBouchon = plat::TRect{100, 200, 109, 260};
  const uint64_t t0 = Sim().Now();
  EXPECT_FALSE(peche->AttendQueCaMorde());
  // The refusal takes no virtual time, so the strike can follow at once.
  EXPECT_EQ(Sim().Now(), t0);
  EXPECT_EQ(CountLines(TraceLines(), "zone bouchon trop petite pour détection efficace"), 1);
  const size_t clicks = Sim().MouseLog().size();
  peche->FerreLePoisson();
  ASSERT_EQ(Sim().MouseLog().size(), clicks + 2);
  EXPECT_EQ(Sim().MouseLog()[clicks].Position, (plat::TPoint{104, 230}));
}

TEST_F(PecheTest, ACycleThatFindsNoBobberCastsOnlyAndEndsAfterItsPause) {
  const size_t keys = Keys(), clicks = Sim().MouseLog().size();
  peche->PecheTimer->SetEnabled(true);
  const uint64_t t0 = Sim().Now();
  Sim().RunFor(400);
  ASSERT_FALSE(peche->CycleFini);
  uint64_t end = 0;
  // Steps of 1 ms date the end of the cycle to the millisecond. If it never ends, end stays 0 and
  // the unsigned bounds below fail.
  for (int i = 0; i < 20000 && !end; ++i) {
    Sim().RunFor(1);
    if (peche->CycleFini) end = Sim().Now();
  }
  peche->PecheTimer->SetEnabled(false);
  // Only the cast's Shift press: no strike, no click, no watch.
  EXPECT_EQ(ShiftKeys(keys), (std::vector<uint64_t>{plat::WM_KEYDOWN_, plat::WM_KEYUP_}));
  EXPECT_EQ(Sim().MouseLog().size(), clicks);
  const auto lines = TraceLines();
  EXPECT_EQ(CountLines(lines, "Lancer de la ligne"), 1);
  EXPECT_EQ(CountLines(lines, "Bouchon non trouvé, réinitialisation du cycle"), 1);
  EXPECT_EQ(CountLines(lines, "Analyse du mouvement du bouchon"), 0);
  // Matched by prefix because the precision at the end of this line varies, which CountLines,
  // comparing whole lines, would miss.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("DetectChangementPixels", 0) == 0; }),
            0);
  // The first tick, the cast 2.25 s (with the chat line), the 216 probes in 27 columns, the 1.5 s
  // pause; between the columns the window's other timers take their turns.
  const uint64_t cycle = 400u + 400 + 400 + 50 + 400 + 1000 + 40 + 20 + 216 * 30 + 26 * TPecheManager::kPasRecherche + 1500;
  // The fixed terms add up to 10,690 ms, of which the probes take 216 * 30 = 6,480; the 26 gaps
  // between the 27 columns come on top.
  EXPECT_GE(end - t0, cycle);
  EXPECT_LE(end - t0, cycle + 400);
  // The chat command that casts.
  EXPECT_EQ(plat::Clipboard().GetText(), "/orvaneutils peche");
}

TEST_F(PecheTest, StoppingTheBotDuringACycleEndsItWithoutAStrikeAndTheNextStartCastsAfresh) {
  cm->Player->TachePermanente->SetTachePermanente(tpPecher);
  cm->Player->SetBotActif(true);
  Sim().RunFor(400 + 500);  // the cycle began and waits between its cast's steps
  ASSERT_FALSE(peche->CycleFini);
  const size_t clicks = Sim().MouseLog().size();
  cm->Player->SetBotActif(false);
  // The cycle is marked finished inside the stopping call itself, before any virtual time passes.
  EXPECT_TRUE(peche->CycleFini);
  EXPECT_EQ(CountLines(TraceLines(), "Cycle de pêche interrompu"), 1);
  EXPECT_EQ(peche->PecheTimer->Interval(), 400u);
  // Thirty seconds would let a step still pending from the interrupted cycle show itself as a
  // click or a second cast.
  Sim().RunFor(30000);
  EXPECT_EQ(Sim().MouseLog().size(), clicks);
  EXPECT_EQ(CountLines(TraceLines(), "Lancer de la ligne"), 1);
  // Stopped again while idle: nothing to say.
  cm->Player->SetBotActif(true);
  cm->Player->SetBotActif(false);
  EXPECT_EQ(CountLines(TraceLines(), "Cycle de pêche interrompu"), 1);
  cm->Player->SetBotActif(true);
  Sim().RunFor(400);
  EXPECT_EQ(CountLines(TraceLines(), "Lancer de la ligne"), 2);
  cm->Player->SetBotActif(false);
}

// The mouse is shared between managers: while one holds it, PrendreSouris returns false for the
// others, and a cycle that reaches its search waits instead of giving up.
TEST_F(PecheTest, TheSearchWaitsWhileAnotherWindowsSearchHoldsTheMouse) {
  const auto other = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(1100, 0, 400, 300));
  auto second = std::make_unique<TCreatureManager>(other, "");
  ASSERT_TRUE(second->KMManager->PrendreSouris());
  EXPECT_FALSE(cm->KMManager->PrendreSouris());
  peche->PecheTimer->SetEnabled(true);
  // The first tick at 400 ms and the 2,250 ms cast bring the cycle to its search at about 2,650
  // ms.
  Sim().RunFor(400 + 400 + 850 + 1000 + 3000);  // cast, then three seconds past the search's turn
  EXPECT_EQ(CountLines(TraceLines(), "Lancer de la ligne"), 1);
  EXPECT_EQ(CountLines(TraceLines(), "Recherche bouchon zone centrale"), 0);
  EXPECT_FALSE(peche->CycleFini);
  // Given back (here by the window's manager going away), the search starts at the next tick.
  second.reset();
  Sim().RunFor(20);
  EXPECT_EQ(CountLines(TraceLines(), "Recherche bouchon zone centrale"), 1);
  // This window holds it now, until its search is over.
  auto third = std::make_unique<TCreatureManager>(other, "");
  EXPECT_FALSE(third->KMManager->PrendreSouris());
  // Ten seconds outlast the 6,480 ms of probes, but end before the next search could take the
  // mouse again: probes, pause and a new cast need at least 10,230 ms.
  Sim().RunFor(10000);
  EXPECT_EQ(CountLines(TraceLines(), "Bouchon non trouvé, réinitialisation du cycle"), 1);
  EXPECT_TRUE(third->KMManager->PrendreSouris());
  third->KMManager->RendreSouris();
  peche->PecheTimer->SetEnabled(false);
}

TEST_F(PecheTest, ATickDuringACycleDoesNothingAndTheTimerRunsTheCycle) {
  // Pretends that a cycle is under way; the flag must be set back below, or the timer's own ticks
  // would do nothing either.
  peche->CycleFini = false;
  const size_t keys = Keys();
  const uint64_t t0 = Sim().Now();
  peche->LocalOnTimer();
  EXPECT_EQ(Keys(), keys);
  EXPECT_EQ(Sim().Now(), t0);
  peche->CycleFini = true;
  cm->Player->TachePermanente->SetTachePermanente(tpPecher);
  cm->Player->SetBotActif(true);
  EXPECT_TRUE(peche->PecheTimer->Enabled());
  Sim().RunFor(400);
  EXPECT_EQ(CountLines(TraceLines(), "Lancer de la ligne"), 1);
  cm->Player->SetBotActif(false);
  EXPECT_FALSE(peche->PecheTimer->Enabled());
}

TEST_F(PecheTest, AWindowClosedOrMinimisedDuringTheCycleEndsItWithOneLineAndTheOtherWindowGoesOn) {
  // Minimising comes first because that window can be restored and used again; closing it is
  // final, so that round leaves the loop early.
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed" : "minimised");
    const auto other = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(1100, 0, 400, 300));
    TCreatureManager second(other, "");
    second.Player->TachePermanente->SetTachePermanente(tpClicker);
    second.Player->SetBotActif(true);
    cm->Player->TachePermanente->SetTachePermanente(tpPecher);
    cm->Player->SetBotActif(true);
    // The second round would otherwise count the first round's lines too.
    const size_t linesBefore = TraceLines().size();
    // Four seconds after the cycle starts the game window goes, mid-search.
    Sim().At(Sim().Now() + 400 + 4000, [&] { close ? Sim().CloseWindow(window) : Sim().Minimize(window); });
    const size_t clicks = Sim().MouseLog().size();
    const uint64_t t0 = Sim().Now();
    Sim().RunFor(60000);
    const auto all = TraceLines();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(linesBefore), all.end());
    EXPECT_EQ(CountLines(lines, "Fenêtre du jeu fermée ou réduite : séquence interrompue"), 1);
    // A single cast in the whole minute also shows that the bot, still active, does not start
    // again on a window that is gone.
    EXPECT_EQ(CountLines(lines, "Lancer de la ligne"), 1);
    EXPECT_EQ(CountLines(lines, "Bouchon non trouvé, réinitialisation du cycle"), 0);
    EXPECT_EQ(Sim().MouseLog().size(), clicks);
    // The clicker of the other window kept pressing H all along (about once per 400 ms).
    size_t presses = 0;
    // Counting starts 10 s in, well after the other window went at 4.4 s. The remaining 50 s hold
    // about 125 presses at one per 400 ms, so 100 leaves some slack.
    for (const sim::KeyEvent& e : Sim().Window(other)->KeyLog)
      if (e.WParam == 72 && e.Message == plat::WM_KEYDOWN_ && e.Time > t0 + 10000) ++presses;
    EXPECT_GE(presses, 100u);
    second.Player->SetBotActif(false);
    if (close) break;
    // Restored, the window fishes again.
    Sim().Minimize(window, false);
    Sim().RunFor(1000);
    // Counted over the whole trace: the interrupted cycle's cast plus at least one after the
    // restore.
    EXPECT_GE(CountLines(TraceLines(), "Lancer de la ligne"), 2);
    cm->Player->SetBotActif(false);
    Sim().CloseWindow(other);
  }
}

}  // namespace
