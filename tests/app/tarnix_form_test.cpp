/*
 * Drives the main form on a simulated desktop and checks what its buttons, spinners, labels and
 * timers do to the characters in the global CM slots. Game windows are normally created first,
 * then Start builds the form and lets simulated time pass so that the windows are detected and the
 * characters created. After that a test clicks controls or changes character state, and runs the
 * clock again where the effect comes from a timer tick. Slots, buttons and check boxes count from
 * 1, while the games vector counts from 0 in order of creation.
 */
#include <algorithm>
#include <filesystem>

#include "app/tarnix_unit.h"
#include "channel/interfaceorvane_unit.h"
#include "common/lcolors_unit.h"
#include "creatures/creatures_unit.h"
#include "fishing/pechemanager_unit.h"
#include "navigation/deplacement_unit.h"
#include "support/sim_fixture.h"

namespace {

class TarnixFormTest : public SimTest {
 protected:
  // Windows are staggered by 30 pixels so that they overlap without coinciding: the third one (n =
  // 2) starts at 80, 120. The title can be replaced to create a window that detection must refuse.
  plat::WindowHandle Game(const std::string& title = CONST_WOW_WINDOW_TITLE) {
    const int n = static_cast<int>(games.size());
    games.push_back(Sim().CreateWindow(title, plat::RectFromBounds(20 + 30 * n, 60 + 30 * n, 800, 600)));
    return games.back();
  }
  // The main window, initialised on its first ticks.
  void Start() {
    form = std::make_unique<TTarnix_Form>();
    Sim().RunFor(200);
  }
  // The form is destroyed here, while the fixture is still whole, rather than later with the
  // fixture's members.
  void TearDown() override { form.reset(); }
  plat::TColor BotColour(int i) { return form->FarmXP().BotPanel[static_cast<size_t>(i)]->Color(); }
  std::string BotCaption(int i) { return form->FarmXP().BotButton[static_cast<size_t>(i)]->Caption(); }
  // Dereferences the slot without a check, so call it after Start and with a game window behind
  // that slot.
  TCreature& Player(int i) { return *CM[static_cast<size_t>(i)]->Player; }

  std::vector<plat::WindowHandle> games;
  std::unique_ptr<TTarnix_Form> form;
};

TEST_F(TarnixFormTest, OneGameWindowLeavesTheOtherBotButtonsRedAndInert) {
  Game();
  Start();
  ASSERT_TRUE(CM[1]);
  EXPECT_FALSE(CM[2]);
  // Light orange marks a character whose game window is present and whose bot is off; it turns
  // blue once the bot is on.
  EXPECT_EQ(BotColour(1), CLORANGECLAIR);
  for (int i = 2; i <= 4; ++i) {
    EXPECT_EQ(BotColour(i), clRed);
    EXPECT_EQ(BotCaption(i), "Bot" + std::to_string(i));
    form->FarmXP().BotButton[static_cast<size_t>(i)]->Click();
    EXPECT_EQ(BotColour(i), clRed);
  }
  form->FarmXP().BotButton[1]->Click();
  EXPECT_TRUE(Player(1).BotActif());
  EXPECT_EQ(BotColour(1), clBlue);
  // The click that starts the bot also brings its game window to the front.
  EXPECT_EQ(plat::Windows().GetForegroundWindow(), games[0]);
}

TEST_F(TarnixFormTest, DetectionTakesExactTitlesAndTheFirstFour) {
  // This title and the lower-case one below are near misses: a longer title or another letter case
  // must not count as a game window.
  Game("World of Warcraft 2");
  for (int i = 0; i < 5; ++i) Game();
  Game("world of warcraft");
  Start();
  // Front to back: the last created window is the first one enumerated.
  EXPECT_EQ(HandleWowActifsNb, 4);
  for (int i = 1; i <= 4; ++i) {
    // The five matching windows are games[1] to games[5]. Slot 1 holds games[5] and slot 4 holds
    // games[2], so the oldest match, games[1], is the one left out.
    EXPECT_EQ(HandleWowActifs[static_cast<size_t>(i)], games[static_cast<size_t>(6 - i)]);
    EXPECT_EQ(form->Params().CheckBox[static_cast<size_t>(i)]->Caption(),
              std::to_string(games[static_cast<size_t>(6 - i)]));
    EXPECT_TRUE(form->Params().CheckBox[static_cast<size_t>(i)]->Checked());
  }
  EXPECT_TRUE(CM[4]);
}

TEST_F(TarnixFormTest, InitialisationWaitsForAWindowAndTheDetectButton) {
  Start();
  // With no window to find, the initialisation timer may tick as long as it likes without creating
  // a character, and the check box keeps the null handle as its caption.
  Sim().RunFor(1000);
  EXPECT_FALSE(CM[1]);
  EXPECT_EQ(form->Params().CheckBox[1]->Caption(), "0");
  EXPECT_FALSE(form->Params().CheckBox[1]->Checked());
  Game();
  Sim().RunFor(1000);
  EXPECT_FALSE(CM[1]);  // the tick does not detect by itself
  form->Params().DetectFenetresWow_Button->Click();
  Sim().RunFor(100);
  ASSERT_TRUE(CM[1]);
  // The two timers hand over: once the characters exist, the initialisation timer stops and the
  // information timer refreshes the display.
  EXPECT_FALSE(form->Initialisation_Timer->Enabled());
  EXPECT_TRUE(form->Information_Timer->Enabled());
  EXPECT_EQ(form->PageControl1->PageCaption(form->PageControl1->ActivePageIndex()), "Farm+XP");
  const auto lines = TraceLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "desactivation de l'initialiseur et activation de l'interface"),
            lines.end());
  form->Params().DetectFenetresWow_Button->Click();  // again after initialisation: the root object stays
  EXPECT_TRUE(CM[1]);
}

TEST_F(TarnixFormTest, DashboardFollowsTheFocusedGameWindowAndKeepsTheLastOne) {
  Game();
  Game();
  Start();
  EXPECT_EQ(form->DisplayedCM, CM[1].get());  // no game window had the focus yet
  // The handle is taken from the slot, not from the games vector, because slots run from the
  // newest window to the oldest.
  plat::Windows().SetForegroundWindow(CM[2]->WowHandle);
  Sim().RunFor(100);
  EXPECT_EQ(form->DisplayedCM, CM[2].get());
  // Focus on the form itself must not change the displayed character, otherwise using a control
  // would lose the character it is meant for.
  plat::Windows().SetForegroundWindow(form->Form().Handle());
  Sim().RunFor(100);
  EXPECT_EQ(form->DisplayedCM, CM[2].get());
}

TEST_F(TarnixFormTest, F1SwapsEachCharacterSeparately) {
  Game();
  Game();
  Start();
  // The two characters start in opposite states, so one key press shows that each is inverted on
  // its own rather than both being set to a common state.
  Player(1).SetBotActif(true);
  EXPECT_TRUE(Sim().InjectHotKey(plat::VK_F1_));
  EXPECT_FALSE(Player(1).BotActif());
  EXPECT_TRUE(Player(2).BotActif());
  EXPECT_EQ(BotColour(1), CLORANGECLAIR);
  EXPECT_EQ(BotColour(2), clBlue);
}

TEST_F(TarnixFormTest, MaxSetsEveryShardGoalAndTheSpinner) {
  Game();
  Game();
  Start();
  EXPECT_EQ(CM[1]->NombreDeFragmentsBut, 5);
  form->Params().Button3->Click();
  EXPECT_EQ(form->Params().NbFragsMax_UpDown->Position(), 80);
  EXPECT_EQ(CM[1]->NombreDeFragmentsBut, 80);
  EXPECT_EQ(CM[2]->NombreDeFragmentsBut, 80);
  // One step down from 80 gives 79, and the spinner passes it to the second character too,
  // although the first is the one displayed.
  form->Params().NbFragsMax_UpDown->ClickArrow(false);
  EXPECT_EQ(CM[2]->NombreDeFragmentsBut, 79);
}

TEST_F(TarnixFormTest, FishingBandButtonsMoveOnlyTheDisplayedCharactersBand) {
  Game();
  Game();
  Start();
  // The band buttons work on the displayed character, so the expectations on CM[1] mean nothing
  // unless it is the one shown.
  ASSERT_EQ(form->DisplayedCM, CM[1].get());
  TParamsTab& params = form->Params();
  struct Case {
    plat::IButton* button;
    plat::TRect band;  // after the click, from the one before
  };
  // From the starting band 256, 153, 768, 306, the first button moves the left and right edges out
  // by 10 (256 to 246, 768 to 778) and the second does the same for top and bottom. The last two
  // undo this, so the fourth result is the starting band again.
  const Case cases[] = {{params.Button12.get(), {246, 153, 778, 306}},
                        {params.Button24.get(), {246, 143, 778, 316}},
                        {params.Button23.get(), {256, 143, 768, 316}},
                        {params.Button25.get(), {256, 153, 768, 306}}};
  // The clicks add up on one band, so the cases must stay in this order.
  for (const Case& c : cases) {
    c.button->Click();
    EXPECT_EQ(CM[1]->PecheManager->ZoneCentrale, c.band) << c.button->Caption();
  }
  // Leaves the first band widened, so that the untouched band of the second character differs from
  // it.
  params.Button12->Click();
  EXPECT_EQ(CM[2]->PecheManager->ZoneCentrale, (plat::TRect{256, 153, 768, 306}));
}

TEST_F(TarnixFormTest, SensitivityGoesToTheDisplayedCharacterAndEmptyingToEveryOne) {
  Game();
  Game();
  Start();
  TParamsTab& params = form->Params();
  EXPECT_EQ(CM[1]->PecheManager->PrecisionDetectionChangementPixels(), 8);
  params.Peche_Sensibilite_UpDown->ClickArrow(true);
  EXPECT_EQ(CM[1]->PecheManager->PrecisionDetectionChangementPixels(), 8);  // the value before the step
  params.Peche_Sensibilite_UpDown->ClickArrow(true);
  EXPECT_EQ(CM[1]->PecheManager->PrecisionDetectionChangementPixels(), 9);
  EXPECT_EQ(CM[2]->PecheManager->PrecisionDetectionChangementPixels(), 8);
  // Here a single click is enough to change the value, and both characters receive it.
  params.NbPlacesVidage_UpDown->ClickArrow(true);
  EXPECT_EQ(CM[1]->NombreEmplacementsDeclencheurVidage, 3);
  EXPECT_EQ(CM[2]->NombreEmplacementsDeclencheurVidage, 3);
}

TEST_F(TarnixFormTest, PositionLabelAndFadingMovementArrows) {
  Game();
  Start();
  Player(1).Position = Int64Point(-150, 3000);
  Player(1).DeplacementManager->Orientation = 90;
  // The flag reports one movement: the next tick lights the arrow and clears the flag, so the
  // ticks after it let the colour fade.
  Player(1).DeplacementManager->ForwardFlag = true;
  Sim().RunFor(100);
  EXPECT_EQ(form->PosJoueur_Label->Caption(), "-150, 3000 90 °");
  EXPECT_EQ(form->FarmXP().Avance_Label->FontColor(), plat::RGBColor(0, 128, 0));
  EXPECT_FALSE(Player(1).DeplacementManager->ForwardFlag);
  Sim().RunFor(100);
  // Each tick keeps a tenth of the green component, rounded: 128 gives 12.8, hence 13.
  EXPECT_EQ(form->FarmXP().Avance_Label->FontColor(), plat::RGBColor(0, 13, 0));
  Sim().RunFor(100);
  EXPECT_EQ(form->FarmXP().Avance_Label->FontColor(), plat::RGBColor(0, 1, 0));  // 1.3 rounds to 1: black to the eye
  Sim().RunFor(100);
  EXPECT_EQ(form->FarmXP().Avance_Label->FontColor(), plat::RGBColor(0, 0, 0));
}

TEST_F(TarnixFormTest, TaskButtonsActOnTheDisplayedCharacterAndTheFramesFollow) {
  Game();
  Start();
  // Unchecked before the button is clicked, because the click copies the box into the character's
  // ClickrModeWithClick.
  form->FarmXP().ModeClickr_WithClick_CheckBox->SetChecked(false);
  form->FarmXP().ModeClicker_Button->Click();
  EXPECT_EQ(Player(1).TachePermanente->GetTache(), tpClicker);
  EXPECT_FALSE(Player(1).ClickrModeWithClick);
  EXPECT_FALSE(Player(1).BotActif());  // choosing a task does not switch the bot on
  // The frame colours are looked at after a tick has had time to repaint them from the current
  // task.
  Sim().RunFor(100);
  EXPECT_EQ(form->FarmXP().Panel7->Color(), clBlue);
  EXPECT_EQ(form->FarmXP().Panel2->Color(), plat::clDefault);
}

TEST_F(TarnixFormTest, AClosedGameWindowStopsItsCharacterAndTheOthersGoOn) {
  Game();
  Game();
  Start();
  // The name appears in the trace line and in the button caption once the window is closed.
  Player(1).Name = "Gorak";
  Player(1).SetBotActif(true);
  Player(2).SetBotActif(true);
  Sim().CloseWindow(CM[1]->WowHandle);
  Sim().RunFor(100);
  EXPECT_FALSE(Player(1).BotActif());
  EXPECT_FALSE(CM[1]->InterfaceOrvane->Timer().Enabled());
  EXPECT_EQ(TraceLines().back(), "Fenetre de jeu fermee, automatisation arretee :  Gorak");
  EXPECT_EQ(BotColour(1), clGray);
  EXPECT_EQ(BotCaption(1), "Gorak (fermée)");
  // The first character is off at this point, so a plain inversion would restart it. Neither the
  // hot key nor its own button may do so once its window is gone.
  Sim().InjectHotKey(plat::VK_F1_);
  form->FarmXP().BotButton[1]->Click();
  EXPECT_FALSE(Player(1).BotActif());
  EXPECT_FALSE(Player(2).BotActif());  // F1 still toggles the living one
  // The hot key has switched this bot off, yet its Orvane timer keeps running: the two states are
  // separate.
  EXPECT_TRUE(CM[2]->InterfaceOrvane->Timer().Enabled());
}

TEST_F(TarnixFormTest, MainWindowIsPlacedTopRightWithItsFiveTabs) {
  // No game window is needed here, since the form takes its place and builds its tabs without one.
  Start();
  const plat::TRect r = form->Form().Bounds();
  EXPECT_EQ(r.Right, plat::Screen().ScreenSize().X - 15);
  EXPECT_EQ(r.Top, 15);
  EXPECT_EQ(form->Form().ClientSize(), (plat::TPoint{401, 470}));
  std::vector<std::string> tabs;
  for (int i = 0; i < form->PageControl1->PageCount(); ++i) tabs.push_back(form->PageControl1->PageCaption(i));
  EXPECT_EQ(tabs, (std::vector<std::string>{"Params", "Farm+XP", "Chemins", "Orvane", "DB"}));
  EXPECT_EQ(form->Params().Sensibilite_Label->Caption(), "Sensibilité(3%-10%)");
}

TEST_F(TarnixFormTest, SettingsFileGivesTheUsersValuesAndBadOnesAreIgnored) {
  std::filesystem::create_directories("Data");
  // The values cover three situations: usable ones, a port above 65535, and a key left out,
  // NbPlacesVidage, which keeps its default of 2. The folder keeps its final backslash.
  WriteFile("Data/Tarnix.ini",
            "[Diagnostics]\r\nAddress=192.0.2.7\r\nPort=99999\r\n[Compte]\r\nDossier=D:\\Jeux\\WTF\\Account\\\r\n"
            "[Fragments]\r\nMax=12\r\n");
  const TTarnixSettings s = LoadSettings();
  EXPECT_EQ(s.DebugServerAddress, "192.0.2.7");
  EXPECT_EQ(s.DebugServerPort, 1111);  // out of range: the default stays
  EXPECT_EQ(s.AccountFolder, "D:\\Jeux\\WTF\\Account\\");
  EXPECT_EQ(s.NbFragsMax, 12);
  EXPECT_EQ(s.NbPlacesVidage, 2);
}

}  // namespace
