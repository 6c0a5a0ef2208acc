// The main window as Tarnix.exe runs it (the same forms TarnixMain creates), on the real backend with
// two real game windows: detection, the initialisation tick, the dashboard, the hot key, a game
// window that closes. The first test leaves a screenshot of the display in the build folder.
#include <algorithm>
#include <set>

#include "app/tarnix_unit.h"
#include "channel/interfaceorvane_unit.h"
#include "common/lcolors_unit.h"
#include "core/lutils_unit.h"
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "navigation/deplacement_unit.h"
#include "win32_fixture.h"

namespace win32_test {
namespace {

constexpr uint32_t kVkF1 = 0x70;

class MainWindowUnderWineTest : public Win32Test {
 protected:
  ~MainWindowUnderWineTest() override {
    FTrace.reset();
    FForm.reset();  // frees the root objects before the game windows go
    std::error_code ec;
    for (const std::string& log : FLogs) std::filesystem::remove(log, ec);
  }

  // Two stand-in games, both titled "World of Warcraft", side by side.
  void StartTwoGames() {
    for (int k = 0; k < 2; ++k) {
      FLogs.push_back((std::filesystem::temp_directory_path() / ("tarnix_form_game" + std::to_string(k) + "_" +
                                                                 std::to_string(plat::Clock().TickCount64()) + ".log"))
                          .string());
      FGames.push_back(std::make_unique<TChildProcess>());
      ASSERT_TRUE(FGames.back()->Start(ExeFolder() + "TestGameWindow.exe",
                                       "\"" + FLogs.back() + "\" left=" + std::to_string(40 + 380 * k)));
    }
    ASSERT_TRUE(PumpUntil([] { return WindowsTitled(CONST_WOW_WINDOW_TITLE).size() == 2; }, 5000))
        << "the two game windows did not appear";
    PumpFor(200);
  }

  // The program's two windows, as TarnixMain creates them, sending its debug notices to FDiag.
  void StartTarnix() {
    TTarnixSettings settings;
    settings.DebugServerPort = FDiag.Port();
    FForm = std::make_unique<TTarnix_Form>(settings);
    FTrace = std::make_unique<TTrace_Form>();
    ASSERT_TRUE(PumpUntil([&] { return FForm->Information_Timer->Enabled() && FForm->DisplayedCM; }, 5000))
        << "the initialisation tick did not complete";
  }

  // Runs the event loop, keeping every debug notice that arrives, until done() or the timeout.
  bool PumpCollectingNotices(const std::function<bool()>& done, uint64_t timeoutMs) {
    return PumpUntil(
        [&] {
          while (auto d = FDiag.Receive(0)) FNotices.push_back(*d);
          return done();
        },
        timeoutMs);
  }
  bool NoticeArrived(const std::string& notice) const {
    return std::find(FNotices.begin(), FNotices.end(), notice) != FNotices.end();
  }
  bool TraceHasLine(const std::string& line) const {
    const std::vector<std::string> lines = FTrace->Trace_Memo().Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  TDataHome FHome{"tarnix_home_", TARNIX_DATA_DIR};
  TUdpPeer FDiag;
  std::vector<std::string> FNotices;
  std::vector<std::string> FLogs;
  std::vector<std::unique_ptr<TChildProcess>> FGames;
  std::unique_ptr<TTarnix_Form> FForm;
  std::unique_ptr<TTrace_Form> FTrace;
};

TEST_F(MainWindowUnderWineTest, DetectsBothGameWindowsAndShowsTheDashboard) {
  StartTwoGames();
  const std::vector<plat::WindowHandle> games = WindowsTitled(CONST_WOW_WINDOW_TITLE);
  StartTarnix();

  // Detection, as the "Params" tab shows it.
  ASSERT_EQ(HandleWowActifsNb, 2);
  std::set<std::string> captions;
  for (int i = 1; i <= 2; ++i) {
    EXPECT_TRUE(FForm->Params().CheckBox[static_cast<size_t>(i)]->Checked()) << i;
    captions.insert(FForm->Params().CheckBox[static_cast<size_t>(i)]->Caption());
    ASSERT_TRUE(CM[static_cast<size_t>(i)]);
    EXPECT_EQ(CM[static_cast<size_t>(i)]->WowHandle, HandleWowActifs[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(captions, (std::set<std::string>{std::to_string(games[0]), std::to_string(games[1])}));
  for (int i = 3; i <= 4; ++i) {
    EXPECT_FALSE(FForm->Params().CheckBox[static_cast<size_t>(i)]->Checked()) << i;
    EXPECT_EQ(FForm->Params().CheckBox[static_cast<size_t>(i)]->Caption(), "0");
    EXPECT_FALSE(CM[static_cast<size_t>(i)]);
  }

  // The dashboard: "Farm+XP" open, two characters ready, two empty slots.
  EXPECT_EQ(FForm->PageControl1->ActivePageIndex(), 1);
  EXPECT_EQ(FForm->FarmXP().BotPanel[1]->Color(), CLORANGECLAIR);
  EXPECT_EQ(FForm->FarmXP().BotPanel[2]->Color(), CLORANGECLAIR);
  EXPECT_EQ(FForm->FarmXP().BotPanel[3]->Color(), clRed);
  EXPECT_EQ(FForm->FarmXP().BotPanel[4]->Color(), clRed);
  EXPECT_TRUE(TraceHasLine("desactivation de l'initialiseur et activation de l'interface"));

  // It follows the game window that has the focus.
  ASSERT_TRUE(plat::Windows().SetForegroundWindow(CM[2]->WowHandle));
  EXPECT_TRUE(PumpUntil([&] { return FForm->DisplayedCM == CM[2].get(); }, 3000));
  ASSERT_TRUE(plat::Windows().SetForegroundWindow(CM[1]->WowHandle));
  EXPECT_TRUE(PumpUntil([&] { return FForm->DisplayedCM == CM[1].get(); }, 3000));
  // The information tick has replaced the design-time caption with the character's position.
  const TCreature& shown = *CM[1]->Player;
  EXPECT_EQ(FForm->PosJoueur_Label->Caption(), std::to_string(shown.Position.X) + ", " +
                                                   std::to_string(shown.Position.Y) + " " +
                                                   std::to_string(shown.DeplacementManager->Orientation) + " °");

  // The two windows where a user finds them: the main one at the top right, the trace right under it.
  const plat::TPoint screen = plat::Screen().ScreenSize();
  const plat::TRect main = FForm->Form().Bounds(), trace = FTrace->Form().Bounds();
  EXPECT_EQ(main.Left, screen.X - main.Width() - 15);
  EXPECT_EQ(main.Top, 15);
  EXPECT_EQ(trace.Left, screen.X - trace.Width() - 15);
  EXPECT_EQ(trace.Top, std::min(screen.Y - trace.Height() - 30, main.Bottom + 40));

  // Its handlers are announced to the diagnostics server.
  EXPECT_TRUE(PumpCollectingNotices(
      [&] {
        return NoticeArrived("DEBUG;Tarnix;DB;TTarnix_Form.Initialisation_TimerTimer") &&
               NoticeArrived("DEBUG;Tarnix;DB;TTarnix_Form.Information_TimerTimer");
      },
      5000));

  // For a person to look at: the dashboard, then the "Params" tab with the two handles; the trace
  // window and the two games beside them.
  PumpFor(500);
  EXPECT_TRUE(SaveDisplayScreenshot(TARNIX_SCREENSHOT_DIR "/main_window_dashboard.png"));
  FForm->PageControl1->SetActivePageIndex(0);
  PumpFor(500);
  EXPECT_TRUE(SaveDisplayScreenshot(TARNIX_SCREENSHOT_DIR "/main_window_params.png"));
}

TEST_F(MainWindowUnderWineTest, TheCheminsTabDrawsTheDurotarGraphAndAClickSelectsAVertex) {
  StartTwoGames();
  StartTarnix();
  TCreature& p = *FForm->DisplayedCM->Player;
  p.DeplacementManager->ZoneManager->SetCurrentZone("Durotar");  // the shipped route file
  p.Position = Int64Point(540000, 500000);
  TCheminsTab& tab = FForm->Chemins();
  // Zoomed on the graph, as a user does with the wheel, so that its vertices stand apart.
  FForm->PageControl1->SetActivePageIndex(2);
  FForm->PageControl1Change();
  tab.MontreChemin_ZoneCourante = plat::TRect{495000, 455000, 595000, 555000};
  ASSERT_TRUE(PumpUntil([&] { return tab.Chemin_Panel->Picture().Width() == 189; }, 3000));
  PumpFor(600);
  auto screenAt = [&](plat::TPoint at) {
    const plat::TPoint s = plat::Windows().ClientToScreen(tab.Chemin_Panel->Handle(), at);
    plat::TBitmap shot;
    plat::Screen().CopyScreen(plat::RectFromBounds(s.X, s.Y, 1, 1), shot);
    return shot.Pixel(0, 0);
  };
  auto onPanel = [&](int64_t x, int64_t y) {
    return WowCoordsToScreenCoord(tab.MontreChemin_ZoneCourante, plat::TRect{0, 0, 189, 168}, Int64Point(x, y));
  };
  const plat::TPoint vertex = onPanel(583000, 535000), character = onPanel(540000, 500000);
  EXPECT_EQ(screenAt(plat::TPoint{vertex.X + 1, vertex.Y}), clBlue);
  EXPECT_EQ(screenAt(plat::TPoint{character.X - 3, character.Y}), clGreen);
  // The graph's frame on the panel's four edges.
  for (const plat::TPoint edge :
       {plat::TPoint{0, 84}, plat::TPoint{188, 84}, plat::TPoint{94, 0}, plat::TPoint{94, 167}})
    EXPECT_EQ(screenAt(edge), clBlue) << edge.X << "," << edge.Y;
  // The combo box of the points of interest shows its design-time text.
  EXPECT_EQ(tab.POIType_ComboBox->Caption(), "POIType_ComboBox");
  // The background is the window's own colour, not black.
  const plat::TColor background = screenAt(plat::TPoint{180, 5});
  EXPECT_NE(background, 0u);
  EXPECT_EQ(background, screenAt(plat::TPoint{character.X, character.Y}));
  // A real click near that vertex selects it.
  plat::Mouse().SetCursorPos(
      plat::Windows().ClientToScreen(tab.Chemin_Panel->Handle(), plat::TPoint{vertex.X - 2, vertex.Y + 2}));
  PumpFor(30);
  plat::Mouse().MouseEvent(plat::MOUSE_LEFTDOWN);
  PumpFor(30);
  plat::Mouse().MouseEvent(plat::MOUSE_LEFTUP);
  // (Label16 shows the vertex until the next mouse move over the panel replaces it.)
  const TGraph& graph = *p.DeplacementManager->ZoneManager->CurrentZone()->ZoneGraph;
  EXPECT_TRUE(PumpUntil(
      [&] {
        const TGraphSommet* v = graph.Sommet(graph.PointCourantIndex);
        return v->X == 583000 && v->Y == 535000;
      },
      2000));
  // The tab redraws on its 500 ms timer: the selection shows within a few of its ticks.
  const plat::TPoint mark{vertex.X - 3, vertex.Y};
  EXPECT_TRUE(PumpUntil([&] { return screenAt(mark) == CLORANGECLAIR; }, 3000)) << screenAt(mark);
  EXPECT_TRUE(SaveDisplayScreenshot(TARNIX_SCREENSHOT_DIR "/chemins_tab_durotar.png"));
}

TEST_F(MainWindowUnderWineTest, TheF1HotKeySwitchesEveryCharacterOnAndOff) {
  StartTwoGames();
  StartTarnix();
  PressKey(kVkF1);
  ASSERT_TRUE(PumpUntil([] { return CM[1]->Player->BotActif() && CM[2]->Player->BotActif(); }, 3000));
  EXPECT_TRUE(PumpUntil([&] {
    return FForm->FarmXP().BotPanel[1]->Color() == clBlue && FForm->FarmXP().BotPanel[2]->Color() == clBlue;
  }));
  PressKey(kVkF1);
  ASSERT_TRUE(PumpUntil([] { return !CM[1]->Player->BotActif() && !CM[2]->Player->BotActif(); }, 3000));
  EXPECT_TRUE(PumpUntil([&] {
    return FForm->FarmXP().BotPanel[1]->Color() == CLORANGECLAIR &&
           FForm->FarmXP().BotPanel[2]->Color() == CLORANGECLAIR;
  }));
}

TEST_F(MainWindowUnderWineTest, AGameWindowThatClosesStopsOnlyItsCharacter) {
  StartTwoGames();
  StartTarnix();
  const plat::WindowHandle second = HandleWowActifs[2];
  // The games were placed 380 pixels apart: the window's place tells which program owns it.
  const size_t owner = plat::Windows().GetWindowRect(second).Left < 40 + 380 ? 0 : 1;
  FGames[owner].reset();  // ends that program
  PumpUntil([&] { return !plat::Windows().IsWindow(second); }, 3000);
  ASSERT_FALSE(plat::Windows().IsWindow(second));
  EXPECT_TRUE(PumpUntil([&] { return FForm->FarmXP().BotPanel[2]->Color() == clGray; }, 3000));
  EXPECT_EQ(FForm->FarmXP().BotPanel[1]->Color(), CLORANGECLAIR);
  const std::string caption = FForm->FarmXP().BotButton[2]->Caption();
  EXPECT_NE(caption.find(" (fermée)"), std::string::npos) << caption;
  EXPECT_FALSE(CM[2]->InterfaceOrvane->Timer().Enabled());
  EXPECT_TRUE(CM[1]->InterfaceOrvane->Timer().Enabled());
  // A closed character cannot be switched on again, by its button or by F1.
  FForm->FarmXP().BotButton[2]->Click();
  PressKey(kVkF1);
  EXPECT_TRUE(PumpUntil([] { return CM[1]->Player->BotActif(); }, 3000));
  EXPECT_FALSE(CM[2]->Player->BotActif());
}

}  // namespace
}  // namespace win32_test
