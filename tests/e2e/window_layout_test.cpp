// scripts/run's layout on screens of every common size: the practice windows it plans, then
// Tarnix placing its own two windows; no window may cover a block, and every block planned must
// read cleanly at the size the plan gave it; PracticeClient's own windows go where the plan says.
#include <filesystem>

#include "app/tarnix_unit.h"
#include "app/window_place.h"
#include "channel/interfaceorvane_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "practice/practice_layout.h"
#include "practice/practice_scenario.h"
#include "practice/practice_sim.h"
#include "practice/practice_view.h"
#include "support/sim_fixture.h"

namespace {

namespace fs = std::filesystem;

struct TLayoutCase {
  int32_t Width, Height, Asked, Expected;
};

class WindowLayoutTest : public SimTest, public ::testing::WithParamInterface<TLayoutCase> {
 protected:
  WindowLayoutTest() : desktop(Sim()), guard(desktop) {
    fs::copy(fs::path(TARNIX_SOURCE_DIR) / "Data", "Data", fs::copy_options::recursive);
    EXPECT_TRUE(practice::LoadScenarioFile("Data/Practice/Durotar.ini", world));
  }
  void TearDown() override { form.reset(); }
  // What the toolkit adds around a client area, measured as PracticeClient.exe measures it.
  plat::TPoint Frame() {
    auto probe = plat::Toolkit().CreateForm();
    probe->SetClientSize(400, 300);
    return {probe->OuterSize().X - probe->ClientSize().X, probe->OuterSize().Y - probe->ClientSize().Y};
  }

  practice::TPracticeWorld world;
  practice::TPracticeSimDesktop desktop;
  plat::PlatformGuard guard;
  std::unique_ptr<TTarnix_Form> form;
};

TEST_P(WindowLayoutTest, NoWindowCoversABlockAndEveryPlannedBlockReads) {
  const TLayoutCase c = GetParam();
  Sim().SetScreenSize(c.Width, c.Height);
  const plat::TPoint frame = Frame();
  const practice::TPracticeLayout layout = practice::PlanPracticeWindows({c.Width, c.Height}, c.Asked, frame);
  ASSERT_EQ(static_cast<int32_t>(layout.Clients.size()), c.Expected);
  if (c.Expected == 0) return;
  std::vector<plat::TRect> outers, blocks;
  for (size_t i = 0; i < layout.Clients.size(); ++i) {
    const plat::TRect& r = layout.Clients[i];
    EXPECT_GE(r.Width(), practice::kPracticeMinClientWidth);
    outers.push_back(
        {r.Left - frame.X / 2, r.Top - (frame.Y - frame.X / 2), r.Right + frame.X / 2, r.Bottom + frame.X / 2});
    EXPECT_GE(outers.back().Left, 0);
    EXPECT_GE(outers.back().Top, 0);
    EXPECT_LE(outers.back().Right, c.Width);
    EXPECT_LE(outers.back().Bottom, c.Height);
    for (size_t k = 0; k + 1 < outers.size(); ++k)
      EXPECT_FALSE(RectsOverlap(outers[k], outers.back())) << i << " " << k;
    blocks.push_back(practice::BlockOnScreen(r));
    desktop.AddWindow(world, static_cast<int32_t>(i + 1), r);
  }
  form = std::make_unique<TTarnix_Form>(LoadSettings());
  Sim().RunFor(2000);
  ASSERT_EQ(HandleWowActifsNb, c.Expected);
  for (int32_t i = 1; i <= c.Expected; ++i) {
    const TCreatureManager& cm = *CM[static_cast<size_t>(i)];
    EXPECT_TRUE(cm.InterfaceOrvane->ConnexionOrvaneOK) << i;
    EXPECT_EQ(cm.InterfaceOrvane->CSStatsFailed, 0) << i;
  }
  ASSERT_NE(Trace_Form, nullptr);
  for (const plat::TRect& own : {form->Form().Bounds(), Trace_Form->Form().Bounds()}) {
    EXPECT_GE(own.Left, 0);
    EXPECT_LE(own.Right, c.Width);
    for (const plat::TRect& b : blocks) EXPECT_FALSE(RectsOverlap(own, b)) << own.Left << "," << own.Top;
  }
  const std::vector<std::string> lines = TraceLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("couvre le bloc") != std::string::npos; }),
            0);
  // PracticeClient.exe as scripts/run starts it (--characters 1,..,N; one window is given the plan's
  // --size and --position) puts each of its windows' client areas exactly where the plan says.
  practice::TPracticeOptions options;
  options.Characters.clear();
  for (int32_t i = 1; i <= c.Expected; ++i) options.Characters.push_back(i);
  if (c.Expected == 1) {
    const plat::TRect& r = layout.Clients[0];
    options.Left = r.Left - frame.X / 2, options.Top = r.Top - (frame.Y - frame.X / 2);
    options.Width = r.Width(), options.Height = r.Height(), options.SizeGiven = true;
  }
  practice::TPracticeSession session(world, options.Characters,
                                     practice::PlacePracticeWindows(options, {c.Width, c.Height}, frame));
  session.Show();
  ASSERT_EQ(static_cast<int32_t>(session.Windows().size()), c.Expected);
  for (size_t i = 0; i < layout.Clients.size(); ++i) {
    const plat::WindowHandle h = session.Windows()[i]->Form().Handle();
    const plat::TRect client = plat::Windows().GetClientRect(h);
    const plat::TPoint at = plat::Windows().ClientToScreen(h, {0, 0});
    EXPECT_EQ(plat::RectFromBounds(at.X, at.Y, client.Width(), client.Height()), layout.Clients[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowLayoutTest,
    ::testing::Values(TLayoutCase{800, 600, 1, 0}, TLayoutCase{1024, 768, 1, 1}, TLayoutCase{1024, 768, 4, 2},
                      TLayoutCase{1280, 1024, 4, 4}, TLayoutCase{1280, 800, 4, 4}, TLayoutCase{1024, 600, 4, 1},
                      TLayoutCase{1600, 1200, 4, 4}, TLayoutCase{1920, 1080, 4, 4}, TLayoutCase{2560, 1440, 2, 2}),
    [](const ::testing::TestParamInfo<TLayoutCase>& info) {
      const TLayoutCase& c = info.param;
      return std::to_string(c.Width) + "x" + std::to_string(c.Height) + "_asked" + std::to_string(c.Asked);
    });

TEST(FindFreePlace, ThePreferredPlaceWhenFreeElseTheRightmostFreeOneElseNothing) {
  const std::vector<plat::TRect> blocks{{0, 0, 900, 20}, {0, 400, 900, 420}};
  EXPECT_EQ(FindFreePlace({1000, 800}, {100, 100}, blocks, {50, 100}), (plat::TPoint{50, 100}));
  // Preferred over a block: the right edge, first free height.
  const auto moved = FindFreePlace({1000, 800}, {300, 100}, blocks, {650, 15});
  ASSERT_TRUE(moved);
  EXPECT_EQ(*moved, (plat::TPoint{1000 - 300 - 15, 23}));  // the first step of 8 below the top block
  // A window taller than any free band between blocks, wider than the free column: nowhere.
  EXPECT_FALSE(FindFreePlace({1000, 800}, {200, 500}, blocks, {0, 0}));
  // Bigger than the screen, and its place covers a block: nowhere.
  EXPECT_FALSE(FindFreePlace({300, 300}, {400, 100}, {{0, 0, 10, 10}}, {0, 0}));
}

TEST_F(SimTest, AScreenTooShallowForTheBlockIsSaidOnceAtStart) {
  Sim().SetBitsPerPixel(16);
  Sim().CreateWindow("World of Warcraft", plat::RectFromBounds(0, 0, 800, 600));
  TTarnix_Form form(LoadSettings());
  Sim().RunFor(3000);
  const std::vector<std::string> lines = TraceLines();
  const auto said = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("n'affiche que 16 bits par pixel") != std::string::npos;
  });
  EXPECT_EQ(said, 1);
}

}  // namespace
