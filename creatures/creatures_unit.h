// The model of one game window: the controlled character, its pet, its party, and the root object
// that owns them with the window's managers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/ltypes_unit.h"
#include "platform/platform.h"

class TCreature;
class TCreatureManager;
class TSpell;
class TSpellBook;
class TSacADos;
class TDeplacementManager;
class TKeyboardAndMouseManager;
class TPecheManager;
class TInterfaceOrvane;

enum TPowerType : int32_t { ptMana = 0, ptRage = 1, ptFocus = 2, ptEnergie = 3, ptCompetence = 4 };
enum TEnergyType : int32_t { etMana = 0, etRage = 1, etFocus = 2, etEnergie = 3, etAutre = 4 };
enum TTypeTachePermanente : int32_t {
  tpFarmer = 0,
  tpPecher = 1,
  tpDeplacement = 2,
  tpAssisterJoueur = 3,
  tpClicker = 4
};

// Ticks are the full 64-bit millisecond counter: no deadline breaks after 49.7 days of uptime.
using TTick = uint64_t;
TTick CurrentTick();

// Any unit seen through the pixel channel: target, party member, party pet; base of TCreature.
class TCreatureSimple {
 public:
  TCreatureSimple();
  virtual ~TCreatureSimple() = default;
  TCreatureSimple(const TCreatureSimple&) = delete;
  TCreatureSimple& operator=(const TCreatureSimple&) = delete;

  // True when name is, byte for byte, one of the buffs or debuffs.
  bool ChercheBuff(std::string_view name) const;
  // Health / 100 when HealthMax is 100 or 0 (a percentage), else Health / HealthMax.
  double HealthRatio() const;
  double PowerRatio() const;
  bool EstAFullLife() const { return Health == 100; }

  bool FInCombat = false;
  int32_t IndexOrvane = 0;
  TTick LastUpdate = 0;
  std::string Name;
  int32_t Health = 0;
  int32_t HealthMax = 0;
  int32_t Power = 0;
  uint8_t Level = 0;
  std::string Classe;
  int32_t PowerMax = 0;
  TPowerType PowerType = ptMana;
  bool CreatureIsAPlayer = false;
  bool IsElite = false;
  std::vector<std::string> Buffs;
  std::vector<std::string> Debuffs;
  bool EnAttenteRefreshType3 = true;
  bool EnAttenteRefreshType5 = true;
  uint8_t PosInRaid = 0;
  TInt64Point Position{0, 0};

 protected:
  // For TCreature, which runs the initialisation itself at the end of its own construction.
  struct TNoInit {};
  explicit TCreatureSimple(TNoInit) {}
  void InitSimple();
};

// The standing task of one character.
class TTachePermanente {
 public:
  explicit TTachePermanente(TCreature* AParent) : FParentCreature(AParent) {}
  TTypeTachePermanente GetTache() const { return FTache; }
  void SetTachePermanente(TTypeTachePermanente value);
  std::string MyToString() const;

 private:
  TCreature* FParentCreature;
  TTypeTachePermanente FTache = tpFarmer;
};

// The controlled character, and its pet.
class TCreature : public TCreatureSimple {
 public:
  explicit TCreature(TCreatureManager* parent);
  ~TCreature() override;

  TSpell* CurrentSpell() const { return FCurrentSpell; }
  void SetCurrentSpell(TSpell* spell);
  int32_t GetLevel() const { return FLevel; }
  void SetLevel(int32_t value);
  bool ModeSlave() const { return FModeSlave; }
  bool BotActif() const { return FBotActif; }
  void SetBotActif(bool value);
  bool InCombat() const { return FInCombat; }
  void SetInCombat(bool value);
  // Switches the character's timers to match BotActif and the standing task.
  void GererTimers();
  // The clicker timer's tick: the clicker's key (and click) to the game window.
  void OnClickrTimer();
  // Starts the loot sequence when there is a corpse to loot or skin and nothing stands in the way;
  // true when it started (the farm timer then rests until the sequence ends).
  bool GererLoot();
  bool HasAPet() const;
  // The pet object is absent, dead or the add-on's "PasDePet".
  bool PetMissing() const;
  bool HasTarget() const { return Target && Target->Name != "PasDeCible"; }
  TCreatureManager* ParentCreatureManager() const { return FParentCreatureManager; }
  plat::ITimer& FarmTimer() { return *FFarmTimer; }
  plat::ITimer& ClickrTimer() { return *FClickrTimer; }

  // Behaviour loop (behaviour/behaviour.cpp) ---------------------------------------------------
  // "Gerer..." routines: true when they acted or something must be awaited (the tick ends there).
  void OnFarmTimer();
  // One decision: death, target dropping, the loot hand-off, then the class routine.
  void IA();
  // Level and zone known; said once while waiting for them.
  bool EnoughInfoInPossession();
  bool ConditionsDeDeciblage();
  void Deciblage();
  bool GererMort();
  // Attacked by what it must not fight and cannot beat: runs back along its farm cycle until out of
  // combat. True while it runs.
  bool GererDanger();
  // A creature the character must not start on: an elite, or one more than five levels above it.
  bool CibleAEviter(const TCreatureSimple& t) const;
  // A fight with that target that the block says it can win: the target nearly dead while the
  // character is not, or far healthier than the target.
  bool CombatGagnable(const TCreatureSimple& t) const;
  // The watchdog, at each decision or fishing step: a character whose window can be read makes
  // progress (experience or money gained, a real move, a rest ended, a bobber found) at least every
  // kSansProgresMs; else it says once what it was doing and starts afresh (keys released, target
  // cleared, path rebuilt).
  void ChienDeGarde();
  void NoterProgres();
  static constexpr TTick kSansProgresMs = 5 * 60 * 1000;
  // Why Tarnix itself stopped the character's automation ("" when it did not).
  std::string RaisonArret;
  static constexpr int32_t kMortsAvantArret = 3;
  static constexpr TTick kFenetreMortsMs = 15 * 60 * 1000;
  bool GererDeplacement();
  // The leader's orders in assist mode ("go", "stop", "inventaire", "use N"); always false.
  bool GererOrdres();
  void GererPetFollow();
  void GererPetAttaque();
  bool EstEnTrainDeManger() const;
  bool EstEnTrainDeBoire() const;
  bool GererManger(double healthRatio);
  bool GererBoire(double powerRatio);
  // Each acts only when both ratios are below their limits.
  void GererPierreDeSoins(double h, double p);
  void GererPotionSoins(double h, double p);
  void GererPotionMana(double h, double p);
  bool GererSoinsNonMagiques();
  bool GererBuffsBouffe();
  bool GererBuffsArmes();
  // buffs: ";"-separated buff names, one scroll buff at a time.
  bool GererBuffsParchemin(const std::string& buffs);
  void OuvrirConteneurs();
  void GestionCombatSelonClasse();
  void GestionHorsCombatSelonClasse();
  // Warlock (behaviour/routines_demoniste.cpp).
  bool GererCombatDemoniste();
  bool GererBuffsDemoniste();
  bool GererReposDemoniste();
  bool GererIntroDemoniste();
  bool GererHorsCombatDemoniste();
  // Hunter, warrior and mage (behaviour/routines_chasseur_guerrier_mage.cpp).
  bool GererCombatChasseur();
  bool GererReposChasseur();
  bool GererBuffsChasseur();
  bool GererIntroChasseur();
  bool GererHorsCombatChasseur();
  bool GererCombatGuerrier();
  bool GererBuffsGuerrier();
  bool GererReposGuerrier();
  bool GererIntroGuerrier();
  bool GererHorsCombatGuerrier();
  bool GererCombatMage();
  bool GererBuffsMage();
  bool GererReposMage();
  bool GererIntroMage();
  bool GererHorsCombatMage();
  void GererHorsCombatGroupeMage();
  bool GererCombatGroupeGuerrier();
  bool GererCombatGroupeDemoniste();
  void GererHorsCombatGroupeDemoniste();
  // Druid (behaviour/routines_druide.cpp).
  bool GererCombatDruide();
  bool GererCombatGroupeDruide();
  bool GererHorsCombatDruide();
  bool GererHorsCombatGroupeDruide();
  bool GererSoinsDruide(const TCreatureSimple& unit);
  bool GererSoinsGroupeDruide();
  bool GererBuffsDruide();
  bool GererReposDruide();
  bool GererIntroDruide();
  // Priest, rogue and shaman (behaviour/routines_pretre_voleur_chaman.cpp).
  bool GererCombatPretre();
  bool GererCombatGroupePretre();
  bool GererHorsCombatPretre();
  bool GererHorsCombatGroupePretre();
  bool GererSoinsPretre(const TCreatureSimple& unit);
  bool GererSoinsGroupePretre();
  bool GererBuffsPretre();
  bool GererBuffsGroupePretre();
  bool GererReposPretre();
  bool GererIntroPretre();
  bool GererCombatVoleur();
  bool GererCombatGroupeVoleur();
  bool GererBuffsVoleur();
  bool GererReposVoleur();
  bool GererIntroVoleur();
  bool GererHorsCombatVoleur();
  bool GererCombatChaman();
  bool GererSoinsChaman(const TCreatureSimple& unit);
  bool GererBuffsChaman();
  bool GererReposChaman();
  bool GererIntroChaman();
  bool GererHorsCombatChaman();
  // Group play (behaviour/groupe.cpp).
  // The missing-health estimate of a unit to heal, which chooses the rank of a heal.
  double SoinsManquants(const TCreatureSimple& unit) const;
  // A heal of the first rank whose threshold the unit's missing health reaches and that is sent;
  // on another unit than the character, cast on it by name.
  struct TRangSoin {
    const char* Sort;
    uint8_t Rang;
    double Seuil;  // the missing health from which this rank is worth its cost
  };
  bool SoignerParRang(const TCreatureSimple& unit, const std::vector<TRangSoin>& ranks);
  // The party member (or the character itself) most in need of a heal, at or below the ratio and
  // within reach; none when nobody is.
  const TCreatureSimple* MembreASoigner(double ratio) const;
  // The leader being assisted, when its record is fresh; none otherwise.
  const TCreatureSimple* Chef() const;
  // The leader is near enough that the assistant need not walk (or is not known at all).
  bool ChefProche() const;
  // An assistant may sit down to eat or drink: the leader is near and has stood still a while (or
  // the mana is nearly gone, or no leader is known).
  bool ReposEnGroupePossible();
  // A party member whose reported position is within a heal's reach of the character's.
  bool AProximite(const TCreatureSimple& member) const;
  // The leader an assistant follows: another character this program drives that is in the party
  // and not itself assisting, else the first party member; its orders start at "go". Said in the
  // trace; nothing changes when nobody fits.
  void ChoisirChef();
  // An assistant without a target: take the leader's when it fights, else follow it.
  bool GererDeplacementAssistant();
  bool InAnyForm() const;
  bool InBearOrCatForm() const;

 private:
  // The gates of a class action: connection, information, fresh records, cooldown, pause, cast.
  bool MayAct();
  void UseFirstOf(const std::vector<const char*>& items, double h, double p, const char* message);
  // Eating or drinking when needed: stop, "Manger" or "Boire", and the waits around it.
  bool SeRestaurer(bool needed, const char* action);
  // Said once per class text: no routine knows it.
  void RoutineManquante();
  int32_t Shards() const;
  // In combat with no target of its own (something attacks from behind or from out of view):
  // look for the attacker with Tab, turning round every other try. True when it acted.
  bool ChercherAgresseur();
  int32_t FAgresseurEssais = 0;
  // When the assistant last asked the game to follow its leader by name.
  TTick FDernierSuivre = 0;
  static constexpr TTick kRelanceSuivreMs = 5000;
  // When the assistant last asked for its leader's target.
  TTick FDerniereAssistance = 0;
  static constexpr TTick kRelanceAssistanceMs = 2000;
  // Where the leader was last seen and since when it has stood there.
  TInt64Point FChefPosition{0, 0};
  TTick FChefImmobileDepuis = 0;
  static constexpr TTick kChefImmobileMs = 3000;
  bool FWaitingForInfoSaid = false;
  // Death: noted once per death, where and to what; the stop after too many in a row.
  void NoterMort();
  void ArreterApresMorts();
  // Stops the character's automation, says why in the trace and keeps the reason for its button.
  void ArreterAutomatisation(const std::string& why);
  // The point at which a ghost accepts to rise: near its corpse, away from a danger noted there.
  bool PeutSeRelever(const TInt64Point& corpse) const;
  TInt64Point PointDeResurrection(const TInt64Point& corpse) const;
  void Reinitialiser();
  TTick FProgresDepuis = 0;
  TInt64Point FProgresPosition{0, 0};
  int32_t FProgresXP = 0, FProgresArgent = 0;
  bool FAssisDepuisProgres = false;
  bool FMortNotee = false;
  std::vector<TTick> FMorts;
  bool FEnFuite = false;
  TTick FFuiteDepuis = 0;
  static constexpr TTick kFuiteMaxMs = 60000;
  // A ghost rises at least this far from the danger it died to.
  static constexpr double kDistanceDangerResurrection = 2000;
  bool FPasDeChefDit = false;
  std::string FMissingRoutineSaid;

 public:
  // Casting (behaviour/casting.cpp) ------------------------------------------------------------
  // Sends the action as a chat-line command and starts its cooldowns; rank 0 is the highest known
  // rank; target names a unit to cast on ("" for the current target); force skips PossibleToLaunch.
  bool CastSpell(const std::string& AName, uint8_t ARank = 0, const std::string& ATarget = "", bool force = false);
  // Known, affordable, cooled down (and, for the shots, a usable ranged weapon).
  bool PossibleToLaunch(const std::string& name, uint8_t rank = 0);
  bool EnoughManaForSpell(const std::string& name, uint8_t rank = 0);
  // Cast or channel reported by the add-on, believed over after CONST_DUREEMAX_INCANTATION ms.
  bool IsCastingASpell() const;
  bool IsChanelingASpell() const;
  bool IsCastingOrChanelingASpell() const;
  void AddCooldownGeneral();
  // True during the 1700 ms after the last spell sent.
  bool CooldownGeneralIsUp() const;
  // A druid leaves its animal form by casting that form again.
  bool PrendreFormeHumaine();

 private:
  void SendCommand(const std::string& command);
  bool CastPseudoAction(const std::string& name);
  void StartCooldownsAfterCast(TSpell& spell);

 public:
  // End of casting -------------------------------------------------------------------------------

  bool ClickrModeWithClick = false;
  std::string Race;
  int32_t Money = 0;
  int32_t XP = 0;
  int32_t XPMax = 0;
  TTick DateAcquisitionCibleCourante = 0;
  bool IsDead = false;
  bool FullControl = true;
  bool Stealthed = false;
  bool HorsPortee = false;
  bool CibleHorsChampVision = false;
  bool TourneDosALaCible = false;
  bool TropPres = false;
  bool EstAssis = false;
  bool IsInInstance = false;
  bool InsInAGroupOrRaid = false;
  int32_t InteractionDistance = 0;
  int32_t ComboPoints = 0;
  bool Action1Auto = false;
  bool Action2Auto = false;
  int32_t Happiness = 0;
  bool EnchantMainHand = false;
  bool EnchantOffHand = false;
  TTick CooldownGeneral = 0;
  bool IlFautLooter = false;
  bool IlFautDepecer = false;
  bool IlFautVendreGris = false;
  bool IlFautViderSacsParMail = false;
  TTick DebutCastingTick = 0;
  std::string ModeBotChef;
  std::string ModeBotChefOrdre;
  TTick PatienterHorsCombatUntil = 0;
  TTick PatienterEnCombatUntil = 0;
  TTick BloquerVidageUntil = 0;
  TTick TempsDebutRechercheCible = 0;
  int32_t CtNbMorts = 0;
  std::unique_ptr<TCreatureSimple> Target;
  std::unique_ptr<TSpellBook> SpellBook;
  std::unique_ptr<TSacADos> SacADos;
  std::unique_ptr<TDeplacementManager> DeplacementManager;
  std::unique_ptr<TTachePermanente> TachePermanente;

 private:
  // The character's level is the full one (GetLevel); the 8-bit level of a target or party member
  // is not its to read.
  using TCreatureSimple::Level;
  TSpell* FCurrentSpell = nullptr;
  int32_t FLevel = 0;
  bool FModeSlave = false;
  bool FBotActif = false;
  std::unique_ptr<plat::ITimer> FClickrTimer;
  std::unique_ptr<plat::ITimer> FFarmTimer;
  TCreatureManager* FParentCreatureManager;
};

// A target left at full health this long (ms) is dropped.
inline constexpr TTick CONST_TEMPSMAXCIBLAGE = 15000;

inline constexpr const char* CONST_PARCHEMINS_FILENAME = "./Data/ParcheminsEtBuffs.db";

// What a change of a character's state sets going in the window's actors (movement, input). The
// model only calls these; the window's root object fills them in when it creates the actors.
struct TReactions {
  // After the level changed (GetLevel() is the new one).
  std::function<void(TCreature&)> NiveauChange;
  // When combat starts.
  std::function<void(TCreature&)> CombatCommence;
};

// The root object of one game window: everything of that window is created and owned here. The
// model's own library holds its state; it is put together with its channel and actors in
// behaviour/window_root.cpp, above them all.
class TCreatureManager {
 public:
  TCreatureManager(plat::WindowHandle wowHandle, const std::string& compte);
  ~TCreatureManager();
  TCreatureManager(const TCreatureManager&) = delete;
  TCreatureManager& operator=(const TCreatureManager&) = delete;

  static TPowerType IntToPowerType(int32_t i);
  static plat::TColor PowerTypeToColor(TPowerType t);
  // The first party member (1 to 40) of that exact name; nullptr when none.
  TCreatureSimple* FindPartyMemberByName(const std::string& name);

  std::unique_ptr<TCreature> Player;
  std::unique_ptr<TCreature> Pet;
  std::array<std::unique_ptr<TCreatureSimple>, 41> Party;      // 1 to 40; 0 unused
  std::array<std::unique_ptr<TCreatureSimple>, 41> PartyPets;  // 1 to 40; 0 unused
  plat::WindowHandle WowHandle = 0;
  std::unique_ptr<TKeyboardAndMouseManager> KMManager;
  std::unique_ptr<TPecheManager> PecheManager;
  std::unique_ptr<TInterfaceOrvane> InterfaceOrvane;
  std::string CompteCourant;
  int32_t NombreDeFragmentsBut = 0;
  int32_t NombreEmplacementsDeclencheurVidage = 2;
  std::vector<std::string> ParcheminsDB;
  TReactions Reactions;

 private:
  void LoadParcheminsDB();
  void BrancherActeurs();
};

// The root objects, indexed 1 to 4 like the detected game windows; index 0 is unused.
extern std::array<std::unique_ptr<TCreatureManager>, 5> CM;
