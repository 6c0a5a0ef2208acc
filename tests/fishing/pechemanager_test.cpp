// The fishing cycle's steps on a plain simulated game window (no game behind it): what is sent to
// the window, where the strike lands, and what a search that finds nothing leaves out.
#include <algorithm>

#include "creatures/creatures_unit.h"
#include "fishing/pechemanager_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "support/sim_fixture.h"

namespace {

int CountLines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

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
  size_t Keys() { return Sim().Window(window)->KeyLog.size(); }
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
  EXPECT_EQ(peche->ZoneCentrale, (plat::TRect{256, 153, 768, 306}));
  EXPECT_EQ(peche->PrecisionDetectionChangementPixels(), 5);
  EXPECT_TRUE(peche->CycleFini);
  EXPECT_FALSE(peche->PecheTimer->Enabled());
  EXPECT_EQ(peche->PecheTimer->Interval(), 400u);
}

TEST_F(PecheTest, AWideEnoughSpotIsWatchedWithTheSensitivityAsAFractionThenStruckAtItsCentre) {
  struct Case {
    int32_t percent;
    const char* precision;
  };
  for (const Case c :
       {Case{5, "DetectChangementPixels. Precision :  0,05"}, Case{8, "DetectChangementPixels. Precision :  0,08"}}) {
    peche->SetPrecisionDetectionChangementPixels(c.percent);
    peche->ZoneBouchon = plat::TRect{100, 200, 131, 221};
    const uint64_t t0 = Sim().Now();
    peche->AttendQueCaMorde();
    EXPECT_EQ(CountLines(TraceLines(), c.precision), 1);
    // Nothing moves on a blank window: the watch lasts its 23 s.
    EXPECT_GE(Sim().Now() - t0, 23000u);
  }
  const size_t keys = Keys(), clicks = Sim().MouseLog().size();
  peche->FerreLePoisson();
  ASSERT_EQ(Sim().MouseLog().size(), clicks + 2);
  EXPECT_EQ(Sim().MouseLog()[clicks].Flags, plat::MOUSE_RIGHTDOWN);
  EXPECT_EQ(Sim().MouseLog()[clicks].Position, (plat::TPoint{115, 210}));
  EXPECT_EQ(ShiftKeys(keys), (std::vector<uint64_t>{plat::WM_KEYDOWN_, plat::WM_KEYUP_}));
}

TEST_F(PecheTest, ASpotNarrowerThanTenPixelsIsNotWatchedAndIsStruckAtOnce) {
  peche->ZoneBouchon = plat::TRect{100, 200, 109, 260};
  const uint64_t t0 = Sim().Now();
  peche->AttendQueCaMorde();
  EXPECT_EQ(Sim().Now(), t0);
  EXPECT_EQ(CountLines(TraceLines(), "zone bouchon trop petite pour détection efficace"), 1);
  const size_t clicks = Sim().MouseLog().size();
  peche->FerreLePoisson();
  ASSERT_EQ(Sim().MouseLog().size(), clicks + 2);
  EXPECT_EQ(Sim().MouseLog()[clicks].Position, (plat::TPoint{104, 230}));
}

TEST_F(PecheTest, ACycleThatFindsNoBobberCastsOnlyAndEndsAfterItsPause) {
  const size_t keys = Keys(), clicks = Sim().MouseLog().size();
  const uint64_t t0 = Sim().Now();
  peche->LancerCycle();
  EXPECT_TRUE(peche->CycleFini);
  // Only the cast's Shift press: no strike, no click, no watch.
  EXPECT_EQ(ShiftKeys(keys), (std::vector<uint64_t>{plat::WM_KEYDOWN_, plat::WM_KEYUP_}));
  EXPECT_EQ(Sim().MouseLog().size(), clicks);
  const auto lines = TraceLines();
  EXPECT_EQ(CountLines(lines, "Bouchon non trouvé, réinitialisation du cycle"), 1);
  EXPECT_EQ(CountLines(lines, "Analyse du mouvement du bouchon"), 0);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("DetectChangementPixels", 0) == 0; }),
            0);
  // Cast 2.25 s (with the chat line), the 216 probes, the 1.5 s pause.
  EXPECT_EQ(Sim().Now() - t0, 400u + 400 + 50 + 400 + 1000 + 40 + 20 + 216 * 30 + 1500);
  // The chat command that casts.
  EXPECT_EQ(plat::Clipboard().GetText(), "/orvaneutils peche");
}

TEST_F(PecheTest, ATickDuringACycleDoesNothingAndTheTimerRunsTheCycle) {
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
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed" : "minimised");
    const auto other = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(1100, 0, 400, 300));
    TCreatureManager second(other, "");
    second.Player->TachePermanente->SetTachePermanente(tpClicker);
    second.Player->SetBotActif(true);
    cm->Player->TachePermanente->SetTachePermanente(tpPecher);
    cm->Player->SetBotActif(true);
    const size_t linesBefore = TraceLines().size();
    // Four seconds after the cycle starts the game window goes, mid-search.
    Sim().At(Sim().Now() + 400 + 4000, [&] { close ? Sim().CloseWindow(window) : Sim().Minimize(window); });
    const size_t clicks = Sim().MouseLog().size();
    const uint64_t t0 = Sim().Now();
    Sim().RunFor(60000);
    const auto all = TraceLines();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(linesBefore), all.end());
    EXPECT_EQ(CountLines(lines, "Fenêtre du jeu fermée ou réduite : séquence interrompue"), 1);
    EXPECT_EQ(CountLines(lines, "Lancer de la ligne"), 1);
    EXPECT_EQ(CountLines(lines, "Bouchon non trouvé, réinitialisation du cycle"), 0);
    EXPECT_EQ(Sim().MouseLog().size(), clicks);
    // The clicker of the other window kept pressing H all along (about once per 400 ms).
    size_t presses = 0;
    for (const sim::KeyEvent& e : Sim().Window(other)->KeyLog)
      if (e.WParam == 72 && e.Message == plat::WM_KEYDOWN_ && e.Time > t0 + 10000) ++presses;
    EXPECT_GE(presses, 100u);
    second.Player->SetBotActif(false);
    if (close) break;
    // Restored, the window fishes again.
    Sim().Minimize(window, false);
    Sim().RunFor(1000);
    EXPECT_GE(CountLines(TraceLines(), "Lancer de la ligne"), 2);
    cm->Player->SetBotActif(false);
    Sim().CloseWindow(other);
  }
}

}  // namespace
