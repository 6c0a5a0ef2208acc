// The "Chemins" tab: the route editor. Every operation acts on the displayed character and on the
// current zone of its zone manager; the graph is edited in memory and written by the buttons that
// say so.
#include "app/tab_chemins.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/control_builders.h"
#include "app/tarnix_unit.h"
#include "common/lcolors_unit.h"
#include "core/lutils_unit.h"
#include "core/zones_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "navigation/deplacement_unit.h"

namespace {

constexpr int32_t kMapSize = 1000000;
// The narrowest view: two map units, so that the view always has a width and a height.
constexpr int32_t kMinViewSize = 2;

std::string PointText(int64_t x, int64_t y) { return std::to_string(x) + " , " + std::to_string(y); }

// A new side of the view after a zoom by factor: within [kMinViewSize, the whole map], and a zoom
// out always widens (a narrow view times 1.1 would truncate back to itself).
int32_t ZoomedSide(int32_t side, double factor) {
  // Truncated in 64 bits, then clamped: the whole map times 1.1 gives 1100000, which comes back to
  // 1000000.
  int64_t next = static_cast<int64_t>(std::trunc(static_cast<double>(side) * factor));
  // A side of 2 times 1.1 truncates to 2, which is below 2 + 2, so it becomes 4; a side of 100
  // gives 110 and is left alone.
  if (factor > 1 && next < side + kMinViewSize) next = side + kMinViewSize;
  return static_cast<int32_t>(std::clamp<int64_t>(next, kMinViewSize, kMapSize));
}

}  // namespace

// The controls must exist before WireEvents runs, because it dereferences them to attach the
// handlers.
TCheminsTab::TCheminsTab(plat::IPanel& page, TTarnix_Form& owner) : Chemins_Tab(page), FOwner(owner) {
  BuildControls();
  WireEvents();
}

void TCheminsTab::BuildControls() {
  using plat::RectFromBounds;
  using ui::MakeButton;
  using ui::MakeLabel;
  using ui::Place;
  auto& tk = plat::Toolkit();
  Chemin_Panel = Place(tk.CreatePaintBox(Chemins_Tab), 9, 21, 189, 168);
  CheminCreatePointSuivant_Button = MakeButton(Chemins_Tab, RectFromBounds(208, 21, 100, 25), "point suivant");
  CheminConnectPlusProche_Button = MakeButton(Chemins_Tab, RectFromBounds(208, 55, 100, 25), "connect + proche");
  Button14 = MakeButton(Chemins_Tab, RectFromBounds(208, 96, 36, 16), "-->");
  AretePrecedente_Button = MakeButton(Chemins_Tab, RectFromBounds(208, 112, 36, 16), "<--");
  CheminSupprimerArete_Button = MakeButton(Chemins_Tab, RectFromBounds(248, 99, 60, 25), "Sup Arete");
  POIType_ComboBox = Place(tk.CreateComboBox(Chemins_Tab), 212, 136, 100, 21, "POIType_ComboBox");
  AddPOI_Button = MakeButton(Chemins_Tab, RectFromBounds(208, 168, 60, 25), "+ POI");
  SaveChemin_Button = MakeButton(Chemins_Tab, RectFromBounds(212, 202, 90, 25), "Save Chemin");
  Label16 = MakeLabel(Chemins_Tab, 9, 192, 189, "Label16");
  Edit2 = Place(tk.CreateEdit(Chemins_Tab), 8, 218, 19, 21);
  CycleCourant_UpDown = Place(tk.CreateUpDown(Chemins_Tab), 27, 218, 17, 21);
  // The range stays at the single value 0 until CycleCourant_UpDownClick fits it to the zone's
  // farm cycles.
  CycleCourant_UpDown->SetRange(0, 0);
  CycleCourant_UpDown->SetAssociate(Edit2.get());
  CycleCourant_UpDown->SetPosition(0);
  CyclePointNext_Button = MakeButton(Chemins_Tab, RectFromBounds(48, 216, 36, 16), "-->");
  CyclePointPrevious_Button = MakeButton(Chemins_Tab, RectFromBounds(48, 232, 36, 16), "<--");
  Button19 = MakeButton(Chemins_Tab, RectFromBounds(88, 218, 100, 16), "+ Cycle Point");
  Button20 = MakeButton(Chemins_Tab, RectFromBounds(88, 232, 100, 16), "- cycle Point");
  Label30 = MakeLabel(Chemins_Tab, 8, 248, 190, "Label30");
  Chemins_Goto_Button = MakeButton(Chemins_Tab, RectFromBounds(208, 256, 60, 25), "Goto");
  SpeedButton1 = MakeButton(Chemins_Tab, RectFromBounds(80, 280, 25, 25), "");
  Label2 = MakeLabel(Chemins_Tab, 295, 240, 95, "Label2");
}

// Each handler captures this, so the tab must stay at one address for as long as its controls can
// fire; the class cannot be copied for that reason too.
void TCheminsTab::WireEvents() {
  Chemin_Panel->SetOnClick([this](plat::TPoint p) { Chemin_PanelClick(p); });
  Chemin_Panel->SetOnMouseMove([this](plat::TPoint p) { Chemin_PanelMouseMove(p); });
  // A negative delta zooms out, a positive one zooms in and zero does nothing.
  Chemin_Panel->SetOnMouseWheel([this](int32_t delta, plat::TPoint p) {
    if (delta < 0) Chemin_PanelMouseWheelDown(p);
    if (delta > 0) Chemin_PanelMouseWheelUp(p);
  });
  CheminCreatePointSuivant_Button->SetOnClick([this] { CheminCreatePointSuivant_ButtonClick(); });
  CheminConnectPlusProche_Button->SetOnClick([this] { CheminConnectPlusProche_ButtonClick(); });
  SaveChemin_Button->SetOnClick([this] { SaveChemin_ButtonClick(); });
  Button14->SetOnClick([this] { Button14Click(); });
  AretePrecedente_Button->SetOnClick([this] { AretePrecedente_ButtonClick(); });
  CheminSupprimerArete_Button->SetOnClick([this] { CheminSupprimerArete_ButtonClick(); });
  AddPOI_Button->SetOnClick([this] { AddPOI_ButtonClick(); });
  CycleCourant_UpDown->SetOnClick([this](bool) { CycleCourant_UpDownClick(); });
  CyclePointNext_Button->SetOnClick([this] { CyclePointNext_ButtonClick(); });
  CyclePointPrevious_Button->SetOnClick([this] { CyclePointPrevious_ButtonClick(); });
  Button19->SetOnClick([this] { Button19Click(); });
  Button20->SetOnClick([this] { Button20Click(); });
  SpeedButton1->SetOnClick([this] { SpeedButton1Click(); });
}

void TCheminsTab::ShowPlayerName(const std::string& name) { Label2->SetCaption(name); }

// Works on a copy of the list and puts the zones after the entries already there. Existing indexes
// therefore keep their meaning, and the selection can be restored by number after the list is
// replaced. A second call on the same box would add the zones again.
void TCheminsTab::LoadAlleRAComboBox(plat::IComboBox& comboBox) {
  std::vector<std::string> items = comboBox.Items();
  for (const char* zone : {"Azshara", "Clairières de Tirisfal", "Durotar", "Gangrebois", "Les Tarides (the Barrens)",
                           "Les Serres-Rocheuses", "Maleterres de l'est", "Maleterres de l'ouest", "Marécage de Zangar",
                           "Mille pointes (Thousand Needles)", "Mulgore", "Nagrand", "Orgrimmar", "Silithus", "Tanaris",
                           "Terres ingrates"})
    items.emplace_back(zone);
  const int32_t shown = comboBox.ItemIndex();
  comboBox.SetItems(items);
  comboBox.SetItemIndex(shown);
}

// --- The view -----------------------------------------------------------------------------------

TCreature* TCheminsTab::Player() const {
  // Looked up afresh on each call, so the handlers follow a change of displayed character without
  // being told.
  return FOwner.DisplayedCM && FOwner.DisplayedCM->Player ? FOwner.DisplayedCM->Player.get() : nullptr;
}

// Tests each link of the chain before using the next. A non-null zone implies that Player() is
// non-null as well, which is why the button handlers check the zone alone before reading the
// character's position.
TZone* TCheminsTab::Zone() const {
  TCreature* p = Player();
  return p && p->DeplacementManager && p->DeplacementManager->ZoneManager
             ? p->DeplacementManager->ZoneManager->CurrentZone()
             : nullptr;
}

// Drops the panel's place on the tab and keeps its size: bounds starting at 9, 21 with a size of
// 189 by 168 become 0, 0, 189, 168.
plat::TRect TCheminsTab::PanelRect() const {
  const plat::TRect b = Chemin_Panel->Bounds();
  return plat::TRect{0, 0, b.Width(), b.Height()};
}

// This conversion and MapToPanel both take the source rectangle first and the target rectangle
// second, so the arguments are swapped between the two.
TInt64Point TCheminsTab::PanelToMap(plat::TPoint p) const {
  return ScreenCoordsToWowCoord(PanelRect(), MontreChemin_ZoneCourante, p);
}

plat::TPoint TCheminsTab::MapToPanel(const TInt64Point& m) const {
  return WowCoordsToScreenCoord(MontreChemin_ZoneCourante, PanelRect(), m);
}

// Showing the tab undoes an earlier zoom. The timer runs only while the tab is shown, and leaving
// it is the moment to mention edits that were not written.
void TCheminsTab::TabShown(bool shown) {
  if (shown) MontreChemin_ZoneCourante = plat::TRect{0, 0, kMapSize, kMapSize};
  FOwner.Chemin_Timer->SetEnabled(shown);
  if (!shown) WarnUnsavedEdits();
}

void TCheminsTab::ShowPicture() { Chemin_Panel->SetPicture(FCanvas); }

// One tick redraws the picture from scratch. The graph goes first because it resizes the canvas,
// the markers are drawn over it, and the result reaches the panel only at the end, so a half-drawn
// picture is not shown.
void TCheminsTab::Chemin_TimerTimer() {
  TDeclareScope scope("TTarnix_Form.Chemin_TimerTimer");
  TZone* zone = Zone();
  if (!zone) return;
  DessinePathDeZone();
  TGraph& g = *zone->ZoneGraph;
  // Repairs a selection that no longer exists, for instance after a vertex was removed. In an
  // empty graph the index becomes 0, which the drawing methods still reject by comparing it with
  // Count().
  if (g.PointCourantIndex < 0 || g.PointCourantIndex >= g.Count()) g.PointCourantIndex = 0;
  DessinePositionJoueur();
  DessinePointCourant();
  DessineAreteCourante();
  DessinePointDeCycleCourant();
  AfficheCaracteristiquesCycleCourant();
  ShowPicture();
}

void TCheminsTab::DessinePathDeZone() {
  TZone* zone = Zone();
  if (!zone) return;
  const plat::TRect out = PanelRect();
  // Sized at each drawing, so the canvas follows the panel's current size.
  FCanvas.SetSize(out.Width(), out.Height(), plat::clDefault);
  zone->ZoneGraph->Draw(MontreChemin_ZoneCourante, out.Width(), out.Height(), FCanvas);
}

namespace {
// A point at 50, 50 gives a square from 47 to 53 on both axes; only the pen colour tells one kind
// of marker from another.
void MarkPoint(plat::TBitmap& canvas, plat::TPoint p, plat::TColor pen) {
  canvas.Rectangle(plat::TRect{p.X - 3, p.Y - 3, p.X + 3, p.Y + 3}, pen, plat::clDefault);
}
}  // namespace

void TCheminsTab::DessinePositionJoueur() {
  if (TCreature* p = Player()) MarkPoint(FCanvas, MapToPanel(p->Position), clGreen);
}

void TCheminsTab::DessinePointCourant() {
  // Zone() is dereferenced unchecked here and in the marker methods below. They rely on
  // Chemin_TimerTimer having returned already when there is no zone.
  const TGraph& g = *Zone()->ZoneGraph;
  if (g.PointCourantIndex >= 0 && g.PointCourantIndex < g.Count())
    MarkPoint(FCanvas, MapToPanel(g.Sommet(g.PointCourantIndex)->ToPoint64()), CLORANGECLAIR);
}

void TCheminsTab::DessineAreteCourante() {
  const TGraph& g = *Zone()->ZoneGraph;
  if (g.PointCourantIndex < 0 || g.PointCourantIndex >= g.Count()) return;
  const TGraphSommet* v = g.Sommet(g.PointCourantIndex);
  // The edge index belongs to the graph, not to the vertex, so it can exceed the edge count of a
  // newly selected vertex; no edge is highlighted then.
  if (g.AreteCouranteIndex < 0 || g.AreteCouranteIndex >= static_cast<int32_t>(v->Aretes.size())) return;
  const TGraphSommet* n = v->Aretes[static_cast<size_t>(g.AreteCouranteIndex)];
  FCanvas.DrawLine(MapToPanel(v->ToPoint64()), MapToPanel(n->ToPoint64()), CLORANGECLAIR);
}

// Marks one point of the cycle chosen with the up-down. That position can lie beyond the cycles of
// the current zone, since the range is only refreshed by a click, hence the test before indexing.
void TCheminsTab::DessinePointDeCycleCourant() {
  TZone& zone = *Zone();
  const int32_t shown = CycleCourant_UpDown->Position();
  if (shown < 0 || shown >= static_cast<int32_t>(zone.AllCycleFarm.size())) return;
  TCycle& cycle = *zone.AllCycleFarm[static_cast<size_t>(shown)];
  if (cycle.PointMisEnValeurDansChemins < 0 || cycle.PointMisEnValeurDansChemins >= cycle.Count())
    cycle.PointMisEnValeurDansChemins = 0;
  // Must follow the index repair and precede Point(): an empty cycle leaves the index at 0 with no
  // point to read.
  if (cycle.Count() == 0) return;
  MarkPoint(FCanvas, MapToPanel(cycle.Point(cycle.PointMisEnValeurDansChemins)->ToPoint64()), clRed);
}

void TCheminsTab::AfficheCaracteristiquesCycleCourant() {
  TZone& zone = *Zone();
  const int32_t shown = CycleCourant_UpDown->Position();
  // When the zone has no such cycle, the label keeps its previous text.
  if (shown < 0 || shown >= static_cast<int32_t>(zone.AllCycleFarm.size())) return;
  const TCycle& c = *zone.AllCycleFarm[static_cast<size_t>(shown)];
  Label30->SetCaption("lvl " + std::to_string(c.LevelMin) + " - " + std::to_string(c.LevelMax) + " : " + c.Description);
}

// --- The mouse ------------------------------------------------------------------------------------

void TCheminsTab::Chemin_PanelMouseMove(plat::TPoint p) {
  const TInt64Point m = PanelToMap(p);
  Label16->SetCaption(PointText(m.X, m.Y));
}

void TCheminsTab::Chemin_PanelClick(plat::TPoint p) {
  TZone* zone = Zone();
  const TInt64Point m = PanelToMap(p);
  if (FOwner.AddPOIMode && POIType_ComboBox->Caption() == "Mailbox") {
    // The mailbox section is composed but not stored yet: where its point comes from is still open.
    std::ifstream file(CONST_MAILBOXES_FILENAME);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    const size_t count = zone ? zone->Mailboxes.size() : 0;
    const std::string section = "[BoiteMail-" + std::to_string(static_cast<int64_t>(count) - 1) + "]";
    (void)section;
    FOwner.AddPOIMode = false;
  }
  // An empty graph has no nearest vertex, and the code below dereferences the result.
  if (!zone || zone->ZoneGraph->Count() == 0) return;
  const TGraphSommet* nearest = zone->FindNearestPoint(m);
  TGraph& g = *zone->ZoneGraph;
  // The search returns a vertex while the selection is kept as an index, so the vertex is found
  // again by its address.
  for (int32_t i = 0; i < g.Count(); ++i)
    if (g.Sommet(i) == nearest) g.PointCourantIndex = i;
  // Shows the coordinates of the selected vertex rather than those under the mouse, until the next
  // mouse move replaces them.
  Label16->SetCaption(PointText(nearest->X, nearest->Y));
}

// Computes a new view around a point between the panel's centre and the mouse, then redraws at
// once. With a panel 189 wide, w / 2 is 94, and a mouse at 188 gives (188 - 94) / 2 + 94 = 141.
void TCheminsTab::Zoom(plat::TPoint mouse, double factor) {
  const plat::TRect out = PanelRect();
  const int32_t w = out.Width(), h = out.Height();
  // Halfway towards the centre: the view drifts towards the mouse without jumping to it.
  const plat::TPoint p{(mouse.X - w / 2) / 2 + w / 2, (mouse.Y - h / 2) / 2 + h / 2};
  // Converted while the old view is still in place; once v is overwritten below, the same panel
  // point would mean another map point.
  const TInt64Point c = PanelToMap(p);
  plat::TRect& v = MontreChemin_ZoneCourante;
  const int32_t width = ZoomedSide(v.Width(), factor), height = ZoomedSide(v.Height(), factor);
  // Centred on C, then moved (not cut) back inside the map: a zoom out near a border must not
  // shrink the view, and the narrowest view must still be able to grow.
  auto span = [](int64_t centre, int32_t side) {
    // A centre of 990000 with a side of 200000 would start at 890000; the limit is 800000, so the
    // span becomes 800000 to 1000000. The upper limit cannot be negative because ZoomedSide keeps
    // the side within the map.
    const int64_t first = std::clamp<int64_t>(centre - side / 2, 0, kMapSize - side);
    return std::pair{static_cast<int32_t>(first), static_cast<int32_t>(first + side)};
  };
  const auto [left, right] = span(c.X, width);
  const auto [top, bottom] = span(c.Y, height);
  v = plat::TRect{left, top, right, bottom};
  // Redrawn here so that the wheel responds without waiting for the next timer tick. Without a
  // zone nothing is drawn, and the panel is left as it was.
  DessinePathDeZone();
  if (Zone()) ShowPicture();
}

// The factor applies to the visible part of the map, so 1.1 shows more and 0.9 shows less. A step
// in and a step out do not cancel exactly: 1000 becomes 900, then 990.
void TCheminsTab::Chemin_PanelMouseWheelDown(plat::TPoint p) { Zoom(p, 1.1); }
void TCheminsTab::Chemin_PanelMouseWheelUp(plat::TPoint p) { Zoom(p, 0.9); }

// --- The graph buttons ----------------------------------------------------------------------------

void TCheminsTab::AddVertexLinkedTo(TZone& zone, const TInt64Point& at, TGraphSommet* link) {
  // The graph takes ownership of the vertex and returns a plain pointer to it, which is used only
  // to link it.
  TGraphSommet* v = zone.ZoneGraph->Add(std::make_unique<TGraphSommet>(at));
  zone.ZoneGraph->Link(link, v);
  // Marked before saving: a successful Save removes the mark, and a failed one leaves it for
  // WarnUnsavedEdits.
  MarkEdited(zone);
  DessinePathDeZone();
  ShowPicture();
  Save(zone);
}

// Extends the route from the vertex with the highest index, not from the one selected on the map.
// In an empty graph there is nothing to link to, and a null link is passed.
void TCheminsTab::CheminCreatePointSuivant_ButtonClick() {
  TZone* zone = Zone();
  if (!zone) return;
  TGraph& g = *zone->ZoneGraph;
  TGraphSommet* last = g.Count() > 0 ? g.Sommet(g.Count() - 1) : nullptr;
  AddVertexLinkedTo(*zone, Player()->Position, last);
}

void TCheminsTab::CheminConnectPlusProche_ButtonClick() {
  TZone* zone = Zone();
  if (!zone) return;
  const TInt64Point at = Player()->Position;
  // Searched before the new vertex exists, so that it cannot be its own nearest.
  TGraphSommet* nearest = zone->ZoneGraph->Count() > 0 ? zone->FindNearestPointNotAlreadyConnected(at) : nullptr;
  AddVertexLinkedTo(*zone, at, nearest);
}

// Writes the graph on demand. Removing an edge needs this button, whereas adding a vertex already
// saves by itself.
void TCheminsTab::SaveChemin_ButtonClick() {
  if (TZone* zone = Zone()) Save(*zone);
}

void TCheminsTab::Save(TZone& zone) {
  // A failed write is reported by the zone; the graph stays in memory and counts as unsaved.
  if (zone.SaveZoneGraph()) FUnsaved.erase(&zone);
}

// Replaces an existing record, so a new edit resets Said and will be announced again. The name is
// copied into the record, which lets the warning be written without touching the zone.
void TCheminsTab::MarkEdited(TZone& zone) { FUnsaved[&zone] = TUnsaved{zone.Name, false}; }

// A record stays in the map after it has been announced; only a successful Save of that zone takes
// it out.
void TCheminsTab::WarnUnsavedEdits() {
  for (auto& [zone, unsaved] : FUnsaved) {
    if (unsaved.Said) continue;
    unsaved.Said = true;
    M.Warning("Chemins : le chemin de la zone \"" + unsaved.Name +
              "\" a des modifications non enregistrees (bouton Save Chemin)");
  }
}

namespace {
// The selected vertex and its edge count; null when the selection does not exist.
TGraphSommet* SelectedVertex(TZone* zone) {
  if (!zone) return nullptr;
  TGraph& g = *zone->ZoneGraph;
  return g.PointCourantIndex >= 0 && g.PointCourantIndex < g.Count() ? g.Sommet(g.PointCourantIndex) : nullptr;
}
}  // namespace

// Moves to the next edge of the selected vertex and wraps round: with three edges the index runs
// 0, 1, 2, 0. An index left too high by another vertex also returns to 0.
void TCheminsTab::Button14Click() {
  TGraphSommet* v = SelectedVertex(Zone());
  if (!v || v->Aretes.empty()) return;
  TGraph& g = *Zone()->ZoneGraph;
  if (++g.AreteCouranteIndex >= static_cast<int32_t>(v->Aretes.size())) g.AreteCouranteIndex = 0;
}

void TCheminsTab::AretePrecedente_ButtonClick() {
  TGraphSommet* v = SelectedVertex(Zone());
  if (!v || v->Aretes.empty()) return;
  TGraph& g = *Zone()->ZoneGraph;
  // Stepping back from 0 leads to the last edge, so with three edges 0 becomes 2.
  if (--g.AreteCouranteIndex < 0) g.AreteCouranteIndex = static_cast<int32_t>(v->Aretes.size()) - 1;
}

// Removes the selected edge from both ends, since each of the two vertices lists the other. The
// change stays in memory and is only marked as unsaved.
void TCheminsTab::CheminSupprimerArete_ButtonClick() {
  TZone* zone = Zone();
  TGraphSommet* v = SelectedVertex(zone);
  if (!v) return;
  TGraph& g = *zone->ZoneGraph;
  if (g.AreteCouranteIndex < 0 || g.AreteCouranteIndex >= static_cast<int32_t>(v->Aretes.size())) return;
  // Read before the erase, after which this slot holds the following edge or nothing.
  TGraphSommet* n = v->Aretes[static_cast<size_t>(g.AreteCouranteIndex)];
  v->Aretes.erase(v->Aretes.begin() + g.AreteCouranteIndex);
  // The neighbour's entry for this very vertex first: two vertices may share a position.
  auto back = std::find(n->Aretes.begin(), n->Aretes.end(), v);
  if (back == n->Aretes.end()) {
    // Used only when the neighbour does not list this very vertex. A negative result leaves back
    // at end(), which must not be passed to erase.
    const int32_t k = n->FindAreteIndex(v);
    if (k >= 0) back = n->Aretes.begin() + k;
  }
  if (back != n->Aretes.end()) n->Aretes.erase(back);
  // A selected vertex left without edges goes too, and v must not be used after that. The
  // neighbour stays in the graph even when it has lost its last edge.
  if (v->Aretes.empty()) {
    g.Remove(v);  // no vertex keeps a reference to it
  }
  // Edge 0 is a valid start for whichever vertex the selection now designates, provided it has
  // edges.
  g.AreteCouranteIndex = 0;
  MarkEdited(*zone);
}

// Only arms the mode; the next click on the map is what looks at it, together with the type chosen
// in the combo box.
void TCheminsTab::AddPOI_ButtonClick() { FOwner.AddPOIMode = true; }

// --- The farm cycles ------------------------------------------------------------------------------

void TCheminsTab::CycleCourant_UpDownClick() {
  TZone* zone = Zone();
  if (!zone) return;
  const int32_t count = static_cast<int32_t>(zone->AllCycleFarm.size());
  // Three cycles give the range 0 to 2; a zone without cycles gives 0 to 0 instead of an upper
  // limit of -1.
  CycleCourant_UpDown->SetRange(0, std::max(0, count - 1));
}

void TCheminsTab::CyclePointNext_ButtonClick() {
  TZone* zone = Zone();
  const int32_t shown = CycleCourant_UpDown->Position();
  if (!zone || shown < 0 || shown >= static_cast<int32_t>(zone->AllCycleFarm.size())) return;
  TCycle& c = *zone->AllCycleFarm[static_cast<size_t>(shown)];
  // Stops at the last point rather than wrapping round. For an empty cycle this gives -1, which
  // the next timer tick sets back to 0.
  c.PointMisEnValeurDansChemins = std::min(c.Count() - 1, c.PointMisEnValeurDansChemins + 1);
}

void TCheminsTab::CyclePointPrevious_ButtonClick() {
  TZone* zone = Zone();
  const int32_t shown = CycleCourant_UpDown->Position();
  if (!zone || shown < 0 || shown >= static_cast<int32_t>(zone->AllCycleFarm.size())) return;
  TCycle& c = *zone->AllCycleFarm[static_cast<size_t>(shown)];
  // Stops at the first point, and also brings a negative index back to 0.
  c.PointMisEnValeurDansChemins = std::max(0, c.PointMisEnValeurDansChemins - 1);
}

// Changes the zone's own current farm cycle, which is separate from the cycle the up-down displays
// on this tab.
void TCheminsTab::Button19Click() {
  TZone* zone = Zone();
  if (!zone) return;
  zone->SetCycleFarmCurrentIndex(zone->GetCycleFarmCurrentIndex() + 1);
  // The path in progress is dropped together with the change of cycle, so it does not outlive the
  // cycle that was current before.
  zone->CurrentPath.reset();
}

void TCheminsTab::Button20Click() {
  TZone* zone = Zone();
  if (!zone) return;
  zone->SetCycleFarmCurrentIndex(zone->GetCycleFarmCurrentIndex() - 1);
  zone->CurrentPath.reset();
}

// Records a plant where the character stands and writes the plant list at once, without going
// through the unsaved marks, which concern the graph alone.
void TCheminsTab::SpeedButton1Click() {
  TZone* zone = Zone();
  if (!zone) return;
  const TInt64Point at = Player()->Position;
  // The narrowing to 32 bits has ample room for map coordinates, which go up to 1000000.
  zone->Plants.push_back(std::make_unique<TPlant>(static_cast<int32_t>(at.X), static_cast<int32_t>(at.Y)));
  zone->SavePlants();
}
