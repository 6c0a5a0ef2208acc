// The picture of PracticeClient.exe: the block stays readable over the scene, and the scene shows
// corpses, the bobber and the death dialog where the clicks and cursor shapes expect them.
#include "practice/practice_view.h"

#include <gtest/gtest.h>

#include "practice_support.h"
#include "support/sim_fixture.h"

using namespace practice;

namespace {

class PracticeViewTest : public SimTest {
 protected:
  PracticeViewTest() : C(W, 1, 250) { EXPECT_TRUE(practice_test::LoadText(practice_test::kSmallScenario, W)); }
  plat::TColor At(const plat::TBitmap& b, double ox, double oy) {
    return b.Pixel(OrvaneToClient(ox, b.Width(), 1024), OrvaneToClient(oy, b.Height(), 768));
  }
  TPracticeWorld W;
  TPracticeClient C;
};

}  // namespace

TEST_F(PracticeViewTest, BlockReadableOverTheScene) {
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{1024, 768}, {640, 480}}) {
    plat::TBitmap pic(w, h);
    const TBlock block = C.BuildBlock(0);
    RenderScene(C, block, pic);
    for (int32_t k = 1; k <= 12; ++k) EXPECT_EQ(practice_test::SampleLine(pic, k), block[static_cast<size_t>(k - 1)]);
  }
}

TEST_F(PracticeViewTest, CorpseBobberAndReleaseDialogWhereTheyAreClicked) {
  plat::TBitmap pic(1024, 768);
  RenderScene(C, C.BuildBlock(0), pic);
  const plat::TColor ground = At(pic, 300, 600);
  const TOrvanePoint boar = ProjectToScene(W.CharUnit(C.Character()), 502000, 500000);
  const plat::TColor alive = At(pic, boar.X, boar.Y);
  EXPECT_NE(alive, ground);
  for (const TUnit& u : W.Units())
    if (u.Name == "Sanglier de Durotar") W.Unit(u.Id)->Dead = true, W.Unit(u.Id)->HasLoot = true;
  W.CharUnit(C.Character()).Dead = true;
  RenderScene(C, C.BuildBlock(0), pic);
  EXPECT_NE(At(pic, boar.X, boar.Y), alive);                     // a lootable corpse now
  EXPECT_NE(At(pic, kReleaseX, kReleaseY), ground);              // the release button
  EXPECT_EQ(C.CursorAt({boar.X, boar.Y}), TCursorKind::Normal);  // dead: nothing to loot
  W.CharUnit(C.Character()).Dead = false;
  EXPECT_EQ(C.CursorAt({boar.X + kCorpseHalfWidth - 1, boar.Y}), TCursorKind::Loot);
}
