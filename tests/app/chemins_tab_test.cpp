// The "Chemins" tab: building a zone's route graph by walking, the map view, the mouse and the
// farm-cycle buttons, on the simulated desktop.
#include <filesystem>
#include <sstream>

#include "app/tarnix_unit.h"
#include "common/lcolors_unit.h"
#include "core/lutils_unit.h"
#include "core/routereport_unit.h"
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "navigation/deplacement_unit.h"
#include "platform/sim/sim_toolkit.h"
#include "support/sim_fixture.h"

namespace {

constexpr const char* kRouteFile = "Data/Path/DUROTAR_PathFile.ini";

class CheminsTabTest : public SimTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("Data/Path");
    WriteFile("Data/Cycles.ini",
              "[Cycle-1]\nzone=Durotar\nlevelFrom=10\nlevelTo=20\ndescription=Tarides nord\n"
              "x1=100000\ny1=900000\nx2=200000\ny2=900000\nx3=300000\ny3=900000\n"
              "[Cycle-2]\nzone=Durotar\nlevelFrom=30\nlevelTo=40\ndescription=sud\nx1=50000\ny1=50000\n");
  }
  void TearDown() override { form.reset(); }
  // The main window with one game window whose character stands in Durotar.
  void Start(bool inDurotar = true) {
    Sim().CreateWindow(CONST_WOW_WINDOW_TITLE, plat::RectFromBounds(20, 60, 800, 600));
    form = std::make_unique<TTarnix_Form>();
    Sim().RunFor(200);
    ASSERT_TRUE(CM[1]);
    if (inDurotar) Player().DeplacementManager->ZoneManager->SetCurrentZone("Durotar");
    ChooseTab("Chemins");
  }
  void ChooseTab(const std::string& caption) {
    for (int32_t i = 0; i < form->PageControl1->PageCount(); ++i)
      if (form->PageControl1->PageCaption(i) == caption) form->PageControl1->SetActivePageIndex(i);
    form->PageControl1Change();
  }
  TCreature& Player() { return *CM[1]->Player; }
  TZone& Zone() { return *Player().DeplacementManager->ZoneManager->CurrentZone(); }
  TCheminsTab& Tab() { return form->Chemins(); }
  sim::SimPaintBox& Panel() { return static_cast<sim::SimPaintBox&>(*Tab().Chemin_Panel); }
  void WalkAndPress(plat::IButton& button, int64_t x, int64_t y) {
    Player().Position = Int64Point(x, y);
    button.Click();
  }
  // The square A-B-C-D walked with "point suivant".
  void WalkSquare() {
    for (auto [x, y] : {std::pair{100000, 100000}, {500000, 100000}, {500000, 500000}, {100000, 500000}})
      WalkAndPress(*Tab().CheminCreatePointSuivant_Button, x, y);
  }
  std::string Inspect(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    InspectRouteCommand(args, out, err);
    return out.str() + err.str();
  }
  plat::TPoint OnPanel(int64_t x, int64_t y) {
    return WowCoordsToScreenCoord(Tab().MontreChemin_ZoneCourante, plat::TRect{0, 0, 189, 168}, Int64Point(x, y));
  }
  int WarningsAbout(const std::string& zone) {
    int n = 0;
    for (const std::string& line : TraceLines())
      n += line.find("modifications non enregistrees") != std::string::npos && line.find(zone) != std::string::npos;
    return n;
  }

  std::unique_ptr<TTarnix_Form> form;
};

TEST_F(CheminsTabTest, PointSuivantWhileWalkingWritesAChainThatTheInspectorReadsBack) {
  Start();
  WalkAndPress(*Tab().CheminCreatePointSuivant_Button, 100000, 100000);
  // A lone vertex has no edge, and a route file holds edges only.
  EXPECT_EQ(Zone().ZoneGraph->Count(), 1);
  EXPECT_EQ(ReadFile(kRouteFile), "");
  for (auto [x, y] : {std::pair{500000, 100000}, {500000, 500000}, {100000, 500000}})
    WalkAndPress(*Tab().CheminCreatePointSuivant_Button, x, y);
  EXPECT_EQ(Inspect({kRouteFile, "--path", "100000,100000", "100000,500000"}),
            "vertices: 4\nedges: 3\ncomponents: 1\n  part 1: 4 vertices, first at 100000,100000\n"
            "path:\n100000,100000\n500000,100000\n500000,500000\n100000,500000\nlength: 1200000.00\n");
  // "connect + proche" where the walk ended: the nearest vertex that is neither here nor a
  // neighbour is the first one, and the loop is closed.
  Tab().CheminConnectPlusProche_Button->Click();
  EXPECT_EQ(Inspect({kRouteFile, "--path", "100000,100000", "100000,500000"}),
            "vertices: 4\nedges: 4\ncomponents: 1\n  part 1: 4 vertices, first at 100000,100000\n"
            "path:\n100000,100000\n100000,500000\nlength: 400000.00\n");
  EXPECT_EQ(WarningsAbout("Durotar"), 0);  // everything was written
}

TEST_F(CheminsTabTest, SupAreteOnTheLastEdgeRemovesTheVertexInMemoryAndLeavingSaysSoOnce) {
  Start();
  WalkSquare();
  const std::string written = ReadFile(kRouteFile);
  Tab().Chemin_PanelClick(OnPanel(100000, 500000) /* D, one edge */);
  ASSERT_EQ(Zone().ZoneGraph->PointCourantIndex, 3);
  Tab().CheminSupprimerArete_Button->Click();
  ASSERT_EQ(Zone().ZoneGraph->Count(), 3);
  const TGraphSommet* c = Zone().ZoneGraph->Sommet(2);
  ASSERT_EQ(c->Aretes.size(), 1u);
  EXPECT_EQ(c->Aretes[0]->X, 500000);        // C keeps B only
  EXPECT_EQ(ReadFile(kRouteFile), written);  // memory only
  Sim().RunFor(1000);                        // the map is drawn from the edited graph
  ChooseTab("Farm+XP");
  ChooseTab("Chemins");
  ChooseTab("Farm+XP");
  EXPECT_EQ(WarningsAbout("Durotar"), 1);
  Tab().SaveChemin_Button->Click();
  EXPECT_EQ(Inspect({kRouteFile}),
            "vertices: 3\nedges: 2\ncomponents: 1\n  part 1: 3 vertices, first at 100000,100000\n");
  Tab().CheminSupprimerArete_Button->Click();  // C's edge to B, edited again: said again at close
  form.reset();
  EXPECT_EQ(WarningsAbout("Durotar"), 2);
}

TEST_F(CheminsTabTest, DuplicateVerticesAtOnePlaceSurviveDeletingTheirEdges) {
  Start();
  // Pressed twice without moving: two vertices at one position, linked to each other.
  WalkAndPress(*Tab().CheminCreatePointSuivant_Button, 100000, 100000);
  WalkAndPress(*Tab().CheminCreatePointSuivant_Button, 100000, 100000);
  WalkAndPress(*Tab().CheminCreatePointSuivant_Button, 300000, 100000);
  TGraph& g = *Zone().ZoneGraph;
  for (int i = 0; i < 3; ++i) {
    g.PointCourantIndex = 1;
    g.AreteCouranteIndex = 0;
    Tab().CheminSupprimerArete_Button->Click();
    Sim().RunFor(500);  // draws every remaining edge: none may point at a removed vertex
  }
  for (int32_t i = 0; i < g.Count(); ++i)
    for (const TGraphSommet* n : g.Sommet(i)->Aretes)
      EXPECT_TRUE(std::any_of(g.Sommets.begin(), g.Sommets.end(), [n](const auto& s) { return s.get() == n; }));
}

TEST_F(CheminsTabTest, EdgeButtonsWrapAndDoNothingWithoutASelection) {
  Start();
  Tab().Button14->Click();  // empty graph: nothing selected
  Tab().AretePrecedente_Button->Click();
  Tab().CheminSupprimerArete_Button->Click();
  EXPECT_EQ(Zone().ZoneGraph->AreteCouranteIndex, 0);
  WalkSquare();
  Tab().CheminConnectPlusProche_Button->Click();  // D-A: D now has two edges
  TGraph& g = *Zone().ZoneGraph;
  g.PointCourantIndex = 0;  // A: to B, then to D
  const std::vector<std::pair<plat::IButton*, int32_t>> steps = {{Tab().Button14.get(), 1},
                                                                 {Tab().Button14.get(), 0},
                                                                 {Tab().AretePrecedente_Button.get(), 1},
                                                                 {Tab().AretePrecedente_Button.get(), 0}};
  for (auto [button, expected] : steps) {
    button->Click();
    EXPECT_EQ(g.AreteCouranteIndex, expected);
  }
}

TEST_F(CheminsTabTest, TheMapShowsGraphCharacterSelectionAndCyclePoint) {
  Start();
  WalkSquare();
  Player().Position = Int64Point(300000, 300000);
  Tab().Chemin_PanelClick(OnPanel(500000, 100000));  // B
  Tab().CycleCourant_UpDown->ClickArrow(true);       // spinner at 0, its range now 0..1
  Tab().CyclePointNext_Button->Click();              // cycle 1, point 2: (200000, 900000)
  Sim().RunFor(500);
  const plat::TBitmap& pic = Panel().Picture();
  ASSERT_EQ(pic.Width(), 189);
  ASSERT_EQ(pic.Height(), 168);
  auto at = [&](int64_t x, int64_t y, int dx, int dy) {
    const plat::TPoint p = OnPanel(x, y);
    return pic.Pixel(p.X + dx, p.Y + dy);
  };
  EXPECT_EQ(at(300000, 300000, -3, -3), clGreen);        // the character's outline
  EXPECT_EQ(at(300000, 300000, 0, 0), plat::clDefault);  // filled with the background
  EXPECT_EQ(at(500000, 100000, -3, 2), CLORANGECLAIR);   // the selected vertex B
  EXPECT_EQ(at(100000, 500000, 0, 0), clBlue);           // vertex D
  EXPECT_EQ(at(300000, 500000, 0, 0), clBlue);           // edge C-D
  EXPECT_EQ(at(200000, 900000, 2, -3), clRed);           // the cycle's second point
  EXPECT_EQ(at(300000, 700000, 0, 0), plat::clDefault);  // nothing there
  EXPECT_EQ(at(300000, 100000, 0, 0), CLORANGECLAIR);    // B's first edge, to A
  // The frame, on the panel's four edges.
  for (const plat::TPoint edge :
       {plat::TPoint{0, 84}, plat::TPoint{188, 84}, plat::TPoint{94, 0}, plat::TPoint{94, 167}})
    EXPECT_EQ(pic.Pixel(edge.X, edge.Y), clBlue) << edge.X << "," << edge.Y;
  EXPECT_EQ(Tab().Label30->Caption(), "lvl 10 - 20 : Tarides nord");
  EXPECT_EQ(Tab().Label16->Caption(), "500000 , 100000");
  Tab().Chemin_PanelMouseMove(plat::TPoint{94, 84});
  EXPECT_EQ(Tab().Label16->Caption(), "497354 , 500000");
  // Another tab: the timer stops and the picture is not drawn again.
  ChooseTab("Farm+XP");
  const int32_t pictures = Panel().PictureCount();
  Sim().RunFor(2000);
  EXPECT_EQ(Panel().PictureCount(), pictures);
}

TEST_F(CheminsTabTest, WheelZoomsAroundTheMouseWithinTheMapAndBack) {
  Start();
  plat::TRect& view = Tab().MontreChemin_ZoneCourante;
  Panel().MouseWheel(-120, plat::TPoint{20, 30});  // out from the whole map: stays the whole map
  EXPECT_EQ((std::vector<int32_t>{view.Left, view.Top, view.Right, view.Bottom}),
            (std::vector<int32_t>{0, 0, 1000000, 1000000}));
  // The mouse at the right edge (189) counts as 141, halfway to the centre: the map point there
  // is 746031, and the view 900000 wide around it is moved back inside the map.
  Panel().MouseWheel(120, plat::TPoint{189, 84});
  EXPECT_EQ((std::vector<int32_t>{view.Left, view.Top, view.Right, view.Bottom}),
            (std::vector<int32_t>{100000, 50000, 1000000, 950000}));
  Panel().MouseWheel(120, plat::TPoint{94, 84});  // about the centre: 810000 wide
  EXPECT_EQ((std::vector<int32_t>{view.Left, view.Top, view.Right, view.Bottom}),
            (std::vector<int32_t>{142619, 95000, 952619, 905000}));
  // Down to the narrowest view and back out: the view stays a rectangle inside the map.
  for (plat::TPoint mouse : {plat::TPoint{0, 0}, {189, 168}, {7, 150}}) {
    for (int i = 0; i < 200; ++i) {
      Panel().MouseWheel(120, mouse);
      ASSERT_LT(view.Left, view.Right);
      ASSERT_LT(view.Top, view.Bottom);
      ASSERT_GE(view.Left, 0);
      ASSERT_LE(view.Bottom, 1000000);
    }
    EXPECT_EQ(view.Width(), 2);
    for (int i = 0; i < 400; ++i) Panel().MouseWheel(-120, plat::TPoint{94, 84});
    EXPECT_EQ((std::vector<int32_t>{view.Left, view.Top, view.Right, view.Bottom}),
              (std::vector<int32_t>{0, 0, 1000000, 1000000}));
  }
  Panel().MouseWheel(120, plat::TPoint{94, 84});
  ChooseTab("Farm+XP");
  ChooseTab("Chemins");  // selecting the tab shows the whole map again
  EXPECT_EQ(view.Right - view.Left, 1000000);
  EXPECT_EQ(view.Bottom - view.Top, 1000000);
}

TEST_F(CheminsTabTest, CycleButtonsMoveTheWalkingCursorAndTheShownPoint) {
  Start();
  TZone& zone = Zone();
  zone.CurrentPath = std::make_unique<TPath>();
  zone.SetCycleFarmCurrentIndex(0);
  Tab().Button19->Click();
  EXPECT_EQ(zone.GetCycleFarmCurrentIndex(), 1);
  EXPECT_FALSE(zone.CurrentPath);  // the character heads for the new point
  Tab().Button20->Click();
  Tab().Button20->Click();
  EXPECT_EQ(zone.GetCycleFarmCurrentIndex(), -1);  // paused
  Tab().Button20->Click();
  EXPECT_EQ(zone.GetCycleFarmCurrentIndex(), -2);
  // The spinner cannot go past the last cycle; the shown point stays within its cycle.
  for (int i = 0; i < 3; ++i) Tab().CycleCourant_UpDown->ClickArrow(true);
  EXPECT_EQ(Tab().CycleCourant_UpDown->Position(), 1);
  Tab().CyclePointNext_Button->Click();  // cycle 2 has one point
  EXPECT_EQ(zone.AllCycleFarm[1]->PointMisEnValeurDansChemins, 0);
  Tab().CycleCourant_UpDown->ClickArrow(false);
  for (int i = 0; i < 4; ++i) Tab().CyclePointNext_Button->Click();
  EXPECT_EQ(zone.AllCycleFarm[0]->PointMisEnValeurDansChemins, 2);
  for (int i = 0; i < 4; ++i) Tab().CyclePointPrevious_Button->Click();
  EXPECT_EQ(zone.AllCycleFarm[0]->PointMisEnValeurDansChemins, 0);
}

TEST_F(CheminsTabTest, AClickWithThePoiModeArmedSelectsTheNearestVertex) {
  Start();
  WalkSquare();
  struct TCase {
    std::string Kind;
    bool StaysArmed;
  };
  for (const TCase& c : {TCase{"Vendeur", true}, TCase{"Mailbox", false}}) {
    Tab().AddPOI_Button->Click();
    Tab().POIType_ComboBox->SetCaption(c.Kind);
    Tab().Chemin_PanelClick(OnPanel(490000, 480000));
    EXPECT_EQ(form->AddPOIMode, c.StaysArmed) << c.Kind;
    EXPECT_EQ(Zone().ZoneGraph->PointCourantIndex, 2) << c.Kind;
    EXPECT_EQ(Tab().Label16->Caption(), "500000 , 500000");
  }
  EXPECT_FALSE(std::filesystem::exists("Data/BoitesMail.ini"));  // composed, not stored
}

TEST_F(CheminsTabTest, WithoutACharacterOrZoneTheButtonsDoNothing) {
  std::vector<plat::IButton*> buttons;
  auto pressAll = [&] {
    TCheminsTab& t = Tab();
    for (plat::IButton* b :
         {t.CheminCreatePointSuivant_Button.get(), t.CheminConnectPlusProche_Button.get(), t.Button14.get(),
          t.AretePrecedente_Button.get(), t.CheminSupprimerArete_Button.get(), t.SaveChemin_Button.get(),
          t.CyclePointNext_Button.get(), t.CyclePointPrevious_Button.get(), t.Button19.get(), t.Button20.get(),
          t.SpeedButton1.get(), t.Chemins_Goto_Button.get()})
      b->Click();
    t.CycleCourant_UpDown->ClickArrow(true);
    t.Chemin_PanelClick(plat::TPoint{50, 50});
    Panel().MouseWheel(120, plat::TPoint{50, 50});
    Sim().RunFor(600);
  };
  // No game window at all.
  form = std::make_unique<TTarnix_Form>();
  ChooseTab("Chemins");
  pressAll();
  EXPECT_EQ(Panel().PictureCount(), 0);
  EXPECT_TRUE(std::filesystem::is_empty("Data/Path"));
  EXPECT_FALSE(std::filesystem::exists("Data/Plantes.ini"));
}

TEST_F(CheminsTabTest, ARouteFileThatCannotBeWrittenIsSaidAndLeftAsItWas) {
  WriteFile(kRouteFile, "[arete-1]\n   x1=1\n   y1=2\n   x2=3\n   y2=4\n");
  Start();
  ASSERT_EQ(Zone().ZoneGraph->Count(), 2);
  // The temporary file cannot be made: the write fails before the file is touched.
  std::filesystem::create_directories(std::string(kRouteFile) + ".tmp/busy");
  WalkAndPress(*Tab().CheminCreatePointSuivant_Button, 700000, 700000);
  EXPECT_EQ(ReadFile(kRouteFile), "[arete-1]\n   x1=1\n   y1=2\n   x2=3\n   y2=4\n");
  EXPECT_EQ(Zone().ZoneGraph->Count(), 3);  // the edit is kept in memory
  const auto lines = TraceLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("impossible d'ecrire le fichier ./Data/Path/DUROTAR_PathFile.ini") != std::string::npos;
  }));
  // Once the way is clear, "Save Chemin" writes everything.
  std::filesystem::remove_all(std::string(kRouteFile) + ".tmp");
  Tab().SaveChemin_Button->Click();
  EXPECT_EQ(Inspect({kRouteFile}), "vertices: 3\nedges: 2\ncomponents: 1\n  part 1: 3 vertices, first at 1,2\n");
  // A zone without a route file name (none reported yet) fails the same way and writes nothing.
  Player().DeplacementManager->ZoneManager->SetCurrentZone(Player().DeplacementManager->ZoneManager->Zones[0].get());
  WalkAndPress(*Tab().CheminCreatePointSuivant_Button, 10, 10);
  EXPECT_EQ(Zone().ZoneGraph->Count(), 1);
}

TEST_F(CheminsTabTest, PlantButtonRecordsThePlantWhereTheCharacterStands) {
  Start();
  WalkAndPress(*Tab().SpeedButton1, 123456, 654321);
  EXPECT_EQ(ReadFile("Data/Plantes.ini"), "[Plante-1]\r\n   zone = Durotar\r\n   x=123456\r\n   y=654321\r\n");
}

TEST_F(CheminsTabTest, ZoneListOfFarmXPHoldsDurotarTwice) {
  Start(false);
  const auto items = form->FarmXP().ComboBox1->Items();
  ASSERT_EQ(items.size(), 17u);
  EXPECT_EQ(items[0], "Durotar");
  EXPECT_EQ(items[3], "Durotar");
  EXPECT_EQ(items[1], "Azshara");
  EXPECT_EQ(items[16], "Terres ingrates");
  EXPECT_EQ(form->FarmXP().ComboBox1->ItemIndex(), 0);
}

}  // namespace
