// The input manager of one game window: keys, clicks and chat-line commands sent to it, the
// add-on's coordinate space, and (with the cursor-sensing operations) what lies under the mouse.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ltypes_unit.h"
#include "platform/platform.h"

class TCreatureManager;

// Where the game shows its ordinary cursor (Orvane coordinates): the parking point of the cursor.
inline constexpr plat::TPoint CONST_WOW_EMPTY_NEUTRAL_POINT{256, 96};
inline constexpr int32_t TOGGLEBOTHOTKEYID = 0;
inline constexpr int32_t CONST_TAILLEMAXZONEBOUCHON = 25;

class TKeyboardAndMouseManager {
 public:
  explicit TKeyboardAndMouseManager(TCreatureManager* AParentCreatureManager);
  ~TKeyboardAndMouseManager();
  TKeyboardAndMouseManager(const TKeyboardAndMouseManager&) = delete;
  TKeyboardAndMouseManager& operator=(const TKeyboardAndMouseManager&) = delete;

  // The add-on's 1024 x 768 space stretched over the client area, to screen pixels (halves to even).
  plat::TPoint OrvaneCoordsToScreenCoords(int32_t X, int32_t Y);
  plat::TPoint OrvaneCoordsToScreenCoords(plat::TPoint APoint);
  plat::TRect OrvaneCoordsToScreenCoords(const plat::TRect& ARect);

  // Clicks at once when WaitCycles is 0; otherwise keeps the click in DelayedMouseClicks.
  void MouseClick(int32_t X, int32_t Y, bool LeftOrRight, int32_t WaitCycles);
  void MouseClick(plat::TPoint APoint, bool LeftOrRight, int32_t WaitCycles);
  void SetMousePos(int32_t X, int32_t Y);
  void SetMousePos(plat::TPoint APoint);
  // Types a chat-line command through the clipboard: Enter, Ctrl+V, Enter (about 50 ms).
  // A clipboard that another program holds is tried again a few times, 40 ms apart, before the
  // command is given up (said in the trace).
  void SendInConsole(const std::string& AText);
  // One Enter on its own: closes the chat line when a lost Enter left it open, opens it otherwise.
  // why: what made the program think so, said in the trace.
  void BasculerLigneDeDiscussion(const char* why);
  // Once per decision of the character. A lost Enter leaves the chat line open between commands:
  // every later command then opens it instead of sending what it typed, and nothing takes effect.
  // The block does not show the chat line, so it is judged by effect: after kCommandesSansEffet
  // commands in a row with no sign of any (a move, a cast, power, buffs, target or seat changed,
  // health rose), one Enter; if that was wrong, as many more commands without effect undo it. In
  // combat it is judged sooner: a caster whose spells go nowhere is beaten in seconds.
  void SurveillerLigneDeDiscussion();
  static constexpr int32_t kCommandesSansEffet = 8;
  static constexpr int32_t kCommandesSansEffetEnCombat = 4;
  void SendNourrirFamilier();
  void ToggleMap();
  // Tab to the nearest enemy; the target record is then awaited.
  void ChercheCible();
  bool QuitterDeForce();
  void SetWowAsForegroundWindow();
  // F1, no modifier, identifier 0, delivered to the given form.
  void CreationHotKey(plat::WindowHandle FormHandle);

  plat::WindowHandle WowHandle() const;

  // Cursor fingerprint: the sum of red + green + blue over X and Y from 1 to the width and height
  // (both included, so one column and one row read outside the bitmap as 255 each). Also kept in
  // LastSommeControle.
  int32_t SommeDeControle(const plat::TBitmap& ABmp);
  // Draws the cursor that the window under the mouse shows onto CursorBmp (over what earlier cursors
  // left) and fingerprints it.
  int32_t SommeDeControleCurseurCourant();
  void MyDrawCursor(plat::TBitmap* ABmp);

  // Cursor sensing (input/cursor_sensing.cpp) ---------------------------------------------------
  // Grid search of an Orvane zone, column by column, for the first probe whose cursor fingerprint
  // is ASommeControle (or, with 0, differs from the ordinary cursor's); (0, 0) when none.
  plat::TPoint RechercheCurseurDansFenetreWow(const plat::TRect& AZoneRecherche, int32_t ASommeControle);
  // The extent (screen) of the special-cursor spot around a screen point, by random probes.
  plat::TRect RecherchePrecise(plat::TPoint APoint);
  // The same two searches a piece at a time, for a caller that runs them from a timer: each piece
  // holds the mouse only while it probes (a column of the grid, a few probes of the spot) and leaves
  // the other game windows their turns between pieces. Commencer... false: nothing to search (the
  // zone empty, the window gone, no special cursor at the point); Poursuivre... true while the
  // search goes on; then the result.
  bool CommencerRechercheCurseur(const plat::TRect& AZoneRecherche, int32_t ASommeControle);
  bool PoursuivreRechercheCurseur();
  plat::TPoint ResultatRechercheCurseur() const { return FGrille.Resultat; }
  // The desktop has one mouse: a search in pieces keeps it from start to end so that another
  // window's search does not probe between its pieces (both would take twice as long, and a bobber
  // found late is watched while it already bites). Prendre: true when it was free or already ours.
  bool PrendreSouris();
  void RendreSouris();
  bool CommencerRecherchePrecise(plat::TPoint APoint);
  bool PoursuivreRecherchePrecise(int32_t ANbSondes);
  plat::TRect ResultatRecherchePrecise() const { return FTache.Resultat; }
  // Blocks until the zone's pixel sum moves by the fraction, or TpsMax ms after the start
  // (its 3 s reference phase included), sampling back to back.
  void DetectChangementPixels(const plat::TRect& ZoneASurveiller, int32_t TpsMax, double PourcentageChangement);
  // The same watch one sample at a time, for a caller that runs it from a timer and leaves the
  // other game windows their turns meanwhile. Commencer logs and takes the zone; false when there is
  // nothing to watch. Each call of Echantillonner then takes one sample and returns true while the
  // watch goes on; false once it is over (a change seen, the time up, or the game window gone).
  bool CommencerDetectionChangement(const plat::TRect& ZoneASurveiller, int32_t TpsMax, double PourcentageChangement);
  bool EchantillonnerDetectionChangement();
  // Copies pixels from one surface to another; the program only ever reads the screen (0) with it.
  void MyBitBlt(plat::TBitmap& DestHandle, int32_t DestLeft, int32_t DestTop, int32_t DestWidth, int32_t DestHeight,
                plat::WindowHandle SrcHandle, int32_t SrcLeft, int32_t SrcTop, uint32_t CopyMode);
  // True when the game window is closed or minimised: every sequence on it stops at once. Said
  // once when it goes, again only after it came back and went again.
  bool FenetreWowIndisponible();

  // Loot sequence and clicker (input/loot_sequence.cpp) --------------------------------------
  // The 196 points of the square spiral over the game window (195 are visited).
  void MouvementCurseurEnSpirale_Start();
  bool MouvementCurseurEnSpirale_Next();
  // One step of the loot sequence, every 100 ms while FSearchLootTimer runs.
  void OnLootTimer();
  // H to the game window, then (WithClick) a left click in its middle.
  void SequenceClicker(bool WithClick);

  std::vector<TPointBoolInt> DelayedMouseClicks;
  int32_t ClassicSommeControle = 0;
  int32_t BouchonSommeControle = 0;
  int32_t EpeeSommeControle = 0;
  int32_t ButinSommeControle = 0;
  int32_t CuirSommeControle = 0;
  int32_t PlanteSommeControle = 0;
  int32_t LastSommeControle = 0;
  plat::TRect WowRect;
  std::vector<plat::TPoint> PointsRechercheLoot;
  int32_t PointsRechercheLootCurIndex = 0;
  plat::TPoint LootPos{0, 0};
  std::string LootPhase;
  plat::TPoint MailboxPos{0, 0};
  plat::TPoint AubergistePos{0, 0};
  plat::TBitmap CursorBmp;
  // CursorBmp's pixels as they were when last fingerprinted, with that fingerprint: the dashboard asks
  // every second, and the same cursor drawn over the same picture leaves the same pixels.
  int32_t FCursorSummedWidth = -1;
  std::vector<plat::TColor> FCursorSummedPixels;
  int32_t FCursorSummedValue = 0;
  plat::TBitmap B;
  // 100 ms, disabled; the loot sequence drives it.
  std::unique_ptr<plat::ITimer> FSearchLootTimer;
  uint64_t LootWaitUntilTick = 0;
  uint64_t TstTick = 0;
  // A fresh reading of the pixel block in the middle of the loot sequence; the window's root object
  // plugs the channel in (the channel itself sits above the input layer).
  std::function<void()> RelireCanal;

 private:
  void LootSweep();
  void LootClick();
  void LootFin();
  void RafraichirCanal();
  TCreatureManager* FParentCreatureManager;
  // Who holds the mouse for a search in pieces (PrendreSouris), nullptr when nobody does.
  static TKeyboardAndMouseManager* FSourisPrisePar;
  bool FFenetrePerdueSignalee = false;
  // What the block showed of the commands' effects at the last decision, and the commands sent
  // since the last effect seen.
  struct TEffets {
    TInt64Point Position;
    int32_t Power = 0, Health = 0;
    std::string Cible;
    std::vector<std::string> Buffs;
    bool Assis = false, Incante = false;
  } FEffets;
  int32_t FCommandesSansEffet = 0;
  // The grid search under way (CommencerRechercheCurseur).
  struct TGrille {
    plat::TRect Zone;
    int32_t Somme = 0, NbPasHoriz = 0, StepI = 0, StepJ = 0, I = 0;
    plat::TPoint Resultat{0, 0};
  } FGrille;
  // The spot's extent under way (CommencerRecherchePrecise): its pass (20 then 8) and probe.
  struct TTache {
    plat::TPoint Depart{0, 0}, Centre{0, 0};
    int32_t CurSDC = 0, Span = 20, K = 0;
    plat::TRect Resultat;
  } FTache;
  // The pixel-change watch under way (CommencerDetectionChangement).
  struct TDetection {
    plat::TRect Zone;
    int32_t TpsMax = 0;
    double Pourcentage = 0;
    uint64_t LeTemps = 0;
    bool Reference = true;
    bool CaBougePas = true;
    int64_t SDCReference = 0, SDCCountParticipations = 0, SDC = 0;
  } FDetection;
  // Whether the pass under way is the skinning one, as it was when the pass began (the click
  // clears the flag the pass was for, so the moment after it cannot tell any more).
  bool FPasseDepecage = false;
};
