/*
 * Checks the coordinate helpers and the exact keys, clicks and pauses the input manager produces,
 * on a simulated desktop with its own clock. Each input test starts with one game window and a
 * fresh manager, calls the manager, then reads the window's key log, the shared mouse log, the
 * clipboard and the clock. Pauses only advance the simulated time, so event times can be compared
 * exactly with the time noted before the call.
 */
#include "core/lutils_unit.h"
#include "creatures/creatures_unit.h"
#include "input/keyboardandmousemanager_unit.h"
#include "support/sim_fixture.h"

namespace {

using plat::WM_KEYDOWN_;
using plat::WM_KEYUP_;
using Keys = std::vector<sim::KeyEvent>;

TEST(InputHelpers, BoundsAndMapConversions) {
  // The two bounds may come in either order, and both belong to the range.
  EXPECT_TRUE(ComprisEntre(5, 10, 1));
  EXPECT_TRUE(ComprisEntre(10, 1, 10));
  EXPECT_FALSE(ComprisEntre(0, 1, 10));
  EXPECT_EQ(LimitToMinMax(7, 10, 5), 5);  // crossed bounds: the upper one wins
  EXPECT_EQ(LimitToMinMax(-3, 0, 9), 0);
  EXPECT_EQ(BooleanToInteger(true, 4, 9), 4);

  const plat::TRect from{0, 0, 300, 300}, to{0, 0, 100, 100};
  EXPECT_EQ(WowCoordsToScreenCoord(from, to, Int64Point(100, 0)), (plat::TPoint{33, 0}));
  EXPECT_EQ(WowCoordsToScreenCoord(from, to, Int64Point(-2, -2)), (plat::TPoint{0, 0}));  // -0.67 truncates to 0
  // The trip back is not exact: 100 became 33 by truncation, and 33 * 3 gives 99.
  EXPECT_EQ(ScreenCoordsToWowCoord(to, from, plat::TPoint{33, 50}), Int64Point(99, 150));
  // An empty source rectangle maps everything to the target's corner instead of dividing by zero.
  EXPECT_EQ(WowCoordsToScreenCoord(plat::TRect{5, 5, 5, 5}, to, Int64Point(7, 7)), (plat::TPoint{0, 0}));

  EXPECT_DOUBLE_EQ(Distance(0.0, 0.0, 3.0, 4.0), 5.0);
  EXPECT_DOUBLE_EQ(Distance(Int64Point(-1000000, 0), Int64Point(2000000, 4000000)), 5000000.0);
  // Far beyond any map, from a damaged file: no overflow.
  EXPECT_DOUBLE_EQ(Distance(Int64Point(-(int64_t{3} << 60), 0), Int64Point(int64_t{3} << 60, 0)),
                   6.0 * (int64_t{1} << 60));
}

class InputTest : public SimTest {
 protected:
  void SetUp() override {
    window = Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(100, 100, 1024, 768));
    cm = std::make_unique<TCreatureManager>(window, "");
    km = cm->KMManager.get();
  }
  void TearDown() override { cm.reset(); }
  // This is a reference to the live log, so keys sent later show up in it without another call.
  const Keys& KeyLog() { return Sim().Window(window)->KeyLog; }
  plat::WindowHandle window = 0;
  std::unique_ptr<TCreatureManager> cm;
  TKeyboardAndMouseManager* km = nullptr;
};

TEST_F(InputTest, ChatCommandsAreTypedThroughTheClipboardWithTenMillisecondPauses) {
  const uint64_t t = Sim().Now();
  km->SendInConsole("/script CastSpell(23,BOOKTYPE_SPELL);");
  EXPECT_EQ(plat::Clipboard().GetText(), "/script CastSpell(23,BOOKTYPE_SPELL);");
  // Enter opens the chat line, Ctrl+V pastes the text and Enter sends it. The five pauses of 10 ms
  // put the end at t + 50.
  const Keys expected = {{t, WM_KEYDOWN_, 13, 0},      {t, WM_KEYUP_, 13, 0},      {t + 10, WM_KEYDOWN_, 17, 0},
                         {t + 20, WM_KEYDOWN_, 86, 0}, {t + 20, WM_KEYUP_, 86, 0}, {t + 30, WM_KEYUP_, 17, 0},
                         {t + 40, WM_KEYDOWN_, 13, 0}, {t + 40, WM_KEYUP_, 13, 0}};
  EXPECT_EQ(KeyLog(), expected);
  EXPECT_EQ(Sim().Now(), t + 50);
}

TEST_F(InputTest, ABusyClipboardIsTriedAgainBeforeTheCommandIsGivenUp) {
  struct Case {
    int32_t busy;
    bool sent;
  };
  for (const Case c : {Case{1, true}, Case{4, true}, Case{5, false}}) {
    // The keys and the clipboard text of the previous case are cleared, otherwise the case that
    // must send nothing would find them.
    Sim().Window(window)->KeyLog.clear();
    plat::Clipboard().SetText("");
    Sim().SetClipboardBusy(c.busy);
    const uint64_t t = Sim().Now();
    km->SendInConsole("/script ClearTarget()");
    SCOPED_TRACE(c.busy);
    EXPECT_EQ(plat::Clipboard().GetText(), c.sent ? "/script ClearTarget()" : "");
    // Nothing is typed until the text is on the clipboard: no stale paste.
    if (c.sent) {
      ASSERT_EQ(KeyLog().size(), 8u);
      // Each refused attempt costs 40 ms, so four of them delay the first key to t + 160. The
      // fifth refusal gives the command up.
      EXPECT_EQ(KeyLog()[0].Time, t + 40 * static_cast<uint64_t>(c.busy));
    } else {
      EXPECT_TRUE(KeyLog().empty());
    }
  }
}

TEST_F(InputTest, ClickWithoutCoordinatesClicksWhereTheCursorIs) {
  plat::Mouse().SetCursorPos({300, 300});
  const uint64_t t = Sim().Now();
  // One coordinate of -1 is enough to mean no position: the 100 is ignored and the cursor stays
  // put. The press comes after 40 ms and the release 20 ms later.
  MouseClick(-1, 100, true);
  ASSERT_EQ(Sim().CursorMoves().size(), 1u);  // only the move made by the test
  ASSERT_EQ(Sim().MouseLog().size(), 2u);
  EXPECT_EQ(Sim().MouseLog()[0].Flags, plat::MOUSE_LEFTDOWN);
  EXPECT_EQ(Sim().MouseLog()[0].Time, t + 40);
  EXPECT_EQ(Sim().MouseLog()[1].Flags, plat::MOUSE_LEFTUP);
  EXPECT_EQ(Sim().MouseLog()[1].Time, t + 60);
  EXPECT_EQ(Sim().MouseLog()[1].Position, (plat::TPoint{300, 300}));

  km->MouseClick(plat::TPoint{500, 400}, false, 0);
  EXPECT_EQ(Sim().MouseLog()[2].Flags, plat::MOUSE_RIGHTDOWN);
  EXPECT_EQ(Sim().MouseLog()[3].Position, (plat::TPoint{500, 400}));
  km->MouseClick(1, 2, true, 3);  // a delayed click is only kept
  EXPECT_EQ(Sim().MouseLog().size(), 4u);
  EXPECT_EQ(km->DelayedMouseClicks.size(), 1u);
}

TEST_F(InputTest, MapToggleTargetSearchAndLowerCaseCharacters) {
  const uint64_t t = Sim().Now();
  km->ToggleMap();
  EXPECT_EQ(TraceLines().back(), "Toggle Map");
  // One toggle presses M twice, 50 ms apart.
  const Keys map = {
      {t, WM_KEYDOWN_, 77, 0}, {t, WM_KEYUP_, 77, 0}, {t + 50, WM_KEYDOWN_, 77, 0}, {t + 50, WM_KEYUP_, 77, 0}};
  EXPECT_EQ(KeyLog(), map);
  SendKeyChar(window, 'm');
  // The character is sent by its own code, 109 for a small m, not by the key code 77 used for the
  // map.
  EXPECT_EQ(KeyLog().back().WParam, 109u);

  TCreature& p = *cm->Player;
  p.Target->Name = "Sanglier";
  p.EnAttenteRefreshType5 = false;
  // Time is moved on so that the date stored by ChercheCible can't match by chance one set
  // earlier.
  Sim().RunFor(1234);
  km->ChercheCible();
  // The old target is forgotten as soon as Tab is sent, and the flag checked below marks that new
  // data is awaited.
  EXPECT_EQ(p.Target->Name, "PasDeCible");
  EXPECT_EQ(KeyLog().back(), (sim::KeyEvent{Sim().Now(), WM_KEYUP_, 9, 0}));
  EXPECT_EQ(p.DateAcquisitionCibleCourante, Sim().Now());
  EXPECT_TRUE(p.EnAttenteRefreshType5);
}

TEST_F(InputTest, ForegroundIsTakenOnlyWhenNeededWithItsPauses) {
  auto other = Sim().CreateWindow("Autre", plat::RectFromBounds(0, 30, 10, 10));
  plat::Windows().SetForegroundWindow(other);
  plat::Windows().SetFocus(other);
  const uint64_t t = Sim().Now();
  km->SetWowAsForegroundWindow();
  EXPECT_EQ(plat::Windows().GetForegroundWindow(), window);
  EXPECT_EQ(plat::Windows().GetFocus(), window);
  EXPECT_EQ(Sim().Now(), t + 100);
  km->SetWowAsForegroundWindow();
  // The second call finds the window already in front with the focus, so it adds no pause.
  EXPECT_EQ(Sim().Now(), t + 100);
}

TEST_F(InputTest, TheHotKeyReachesTheFormGivenAtRegistration) {
  auto form = plat::Toolkit().CreateForm();
  // No hot key has been received while the value is -1.
  int got = -1;
  form->SetOnHotKey([&](int32_t id) { got = id; });
  km->CreationHotKey(form->Handle());
  EXPECT_TRUE(Sim().InjectHotKey(plat::VK_F1_));
  EXPECT_EQ(got, TOGGLEBOTHOTKEYID);
}

TEST_F(InputTest, PetFeedingOpensTheBagsAndClicksTheTwoPoints) {
  km->SendNourrirFamilier();
  ASSERT_EQ(Sim().MouseLog().size(), 4u);
  // Each click logs a press and then a release, so entries 1 and 3 are the releases of the two
  // clicks.
  EXPECT_EQ(Sim().MouseLog()[1].Position, km->OrvaneCoordsToScreenCoords(900, 600));
  EXPECT_EQ(Sim().MouseLog()[3].Position, km->OrvaneCoordsToScreenCoords(80, 80));
  // The clipboard shows only the last command sent, although the key count below proves there were
  // two.
  EXPECT_EQ(plat::Clipboard().GetText(), "/script OpenAllBags()");
  EXPECT_EQ(KeyLog().size(), 16u);  // two chat commands of eight key messages
}

}  // namespace
