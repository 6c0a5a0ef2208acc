// The "Chemins" tab of the main window: the route editor of the displayed character's zone. The
// user walks the character and presses buttons to add vertices and edges; a small map shows the
// graph, the character, the selected vertex and edge and a point of one of the zone's farm cycles.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "common/ltypes_unit.h"
#include "platform/bitmap.h"
#include "platform/platform.h"
#include "platform/toolkit.h"

class TTarnix_Form;
class TZone;
class TCreature;
class TGraphSommet;

class TCheminsTab {
 public:
  TCheminsTab(plat::IPanel& page, TTarnix_Form& owner);
  TCheminsTab(const TCheminsTab&) = delete;
  TCheminsTab& operator=(const TCheminsTab&) = delete;

  void ShowPlayerName(const std::string& name);
  // Appends the zones the "Farm+XP" zone list offers.
  static void LoadAlleRAComboBox(plat::IComboBox& comboBox);

  // The tab became the shown one (true) or stopped being it: the whole map, the timer.
  void TabShown(bool shown);
  // Said once per edit: edits that only live in memory when the user leaves the tab or the program.
  void WarnUnsavedEdits();

  // Handlers, named as the user knows them.
  void Chemin_TimerTimer();
  void Chemin_PanelClick(plat::TPoint p);
  void Chemin_PanelMouseMove(plat::TPoint p);
  void Chemin_PanelMouseWheelDown(plat::TPoint p);
  void Chemin_PanelMouseWheelUp(plat::TPoint p);
  void CheminCreatePointSuivant_ButtonClick();
  void CheminConnectPlusProche_ButtonClick();
  void SaveChemin_ButtonClick();
  void Button14Click();
  void AretePrecedente_ButtonClick();
  void CheminSupprimerArete_ButtonClick();
  void AddPOI_ButtonClick();
  void CycleCourant_UpDownClick();
  void CyclePointNext_ButtonClick();
  void CyclePointPrevious_ButtonClick();
  void Button19Click();
  void Button20Click();
  void SpeedButton1Click();

  // The part of the map shown in the panel, in map coordinates.
  plat::TRect MontreChemin_ZoneCourante{0, 0, 1000000, 1000000};

  plat::IPanel& Chemins_Tab;
  std::unique_ptr<plat::IPaintBox> Chemin_Panel;
  std::unique_ptr<plat::IButton> CheminCreatePointSuivant_Button, CheminConnectPlusProche_Button, Button14,
      AretePrecedente_Button, CheminSupprimerArete_Button, AddPOI_Button, SaveChemin_Button, CyclePointNext_Button,
      CyclePointPrevious_Button, Button19, Button20, Chemins_Goto_Button, SpeedButton1;
  std::unique_ptr<plat::IComboBox> POIType_ComboBox;
  std::unique_ptr<plat::ILabel> Label16, Label30, Label2;
  std::unique_ptr<plat::IEdit> Edit2;
  std::unique_ptr<plat::IUpDown> CycleCourant_UpDown;

 private:
  void BuildControls();
  void WireEvents();
  TCreature* Player() const;
  // The displayed character's current zone; null when there is none.
  TZone* Zone() const;
  plat::TRect PanelRect() const;
  TInt64Point PanelToMap(plat::TPoint p) const;
  plat::TPoint MapToPanel(const TInt64Point& m) const;
  void Zoom(plat::TPoint mouse, double factor);
  // Adds a vertex at the character's position linked to `link` (when any), redraws and saves.
  void AddVertexLinkedTo(TZone& zone, const TInt64Point& at, TGraphSommet* link);
  void Save(TZone& zone);
  void MarkEdited(TZone& zone);
  void ShowPicture();

  void DessinePathDeZone();
  void DessinePositionJoueur();
  void DessinePointCourant();
  void DessineAreteCourante();
  void DessinePointDeCycleCourant();
  void AfficheCaracteristiquesCycleCourant();

  TTarnix_Form& FOwner;
  plat::TBitmap FCanvas;  // drawn off screen, then shown whole
  // Zones whose graph was edited since it was last written, with whether that was said already.
  struct TUnsaved {
    std::string Name;
    bool Said = false;
  };
  std::map<const TZone*, TUnsaved> FUnsaved;
};
