// Group play: whom to heal, the leader being assisted, and how an assistant without a target keeps
// up with it.
#include <string>
#include <vector>

#include "core/lutils_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "navigation/deplacement_unit.h"

namespace {

// A party record older than this no longer tells where the member is (its window closed, it left
// the party, or it is out of the add-on's reach).
constexpr TTick kFraicheurMembre = 10000;
// How far a heal or a buff reaches, in map units.
constexpr double kPorteeSoins = 4000;
// An assistant this close to its leader stays where it is.
constexpr double kDistanceSuivi = 2500;

bool Frais(const TCreatureSimple& m) {
  const TTick now = CurrentTick();
  return m.LastUpdate != 0 && now >= m.LastUpdate && now - m.LastUpdate <= kFraicheurMembre;
}

bool PositionConnue(const TInt64Point& p) { return p.X != 0 && p.Y != 0; }

}  // namespace

double TCreature::SoinsManquants(const TCreatureSimple& unit) const {
  if (unit.HealthMax <= 100) {
    const int32_t level = &unit == this ? GetLevel() : unit.Level;
    return static_cast<double>(level) * (100 - unit.Health) * 120;
  }
  return unit.HealthMax - unit.Health;
}

bool TCreature::SoignerParRang(const TCreatureSimple& unit, const std::vector<TRangSoin>& ranks) {
  const double m = SoinsManquants(unit);
  const std::string target = &unit == this ? std::string() : unit.Name;
  for (const TRangSoin& r : ranks)
    if (m >= r.Seuil && CastSpell(r.Sort, r.Rang, target)) return true;
  return false;
}

bool TCreature::AProximite(const TCreatureSimple& member) const {
  return PositionConnue(member.Position) && PositionConnue(Position) &&
         Distance(Position, member.Position) <= kPorteeSoins;
}

const TCreatureSimple* TCreature::MembreASoigner(double ratio) const {
  const TCreatureSimple* best = HealthRatio() <= ratio ? this : nullptr;
  const TCreatureManager& cm = *FParentCreatureManager;
  for (int i = 1; i <= 40; ++i) {
    const TCreatureSimple& m = *cm.Party[static_cast<size_t>(i)];
    // A record with out-of-range health says nothing true about the member: left alone.
    if (m.Name.empty() || m.Name == Name || !Frais(m) || m.Health <= 0 || m.HealthMax <= 0 || m.Health > m.HealthMax)
      continue;
    if (m.HealthRatio() > ratio || !AProximite(m)) continue;
    if (!best || m.HealthRatio() < best->HealthRatio()) best = &m;
  }
  return best;
}

const TCreatureSimple* TCreature::Chef() const {
  if (ModeBotChef.empty()) return nullptr;
  const TCreatureSimple* leader = FParentCreatureManager->FindPartyMemberByName(ModeBotChef);
  return leader && Frais(*leader) ? leader : nullptr;
}

bool TCreature::ChefProche() const {
  const TCreatureSimple* leader = Chef();
  if (!leader || !PositionConnue(leader->Position) || !PositionConnue(Position)) return true;
  return Distance(Position, leader->Position) <= kDistanceSuivi;
}

bool TCreature::GererDeplacementAssistant() {
  const TCreatureSimple* leader = Chef();
  if (leader && leader->FInCombat && ChefProche()) {
    // The leader fights: its target becomes ours, and the class's opening move takes it on. Asked
    // now and then: a target that is then dropped (out of reach) is not asked for at every tick.
    const TTick now = CurrentTick();
    if (FDerniereAssistance == 0 || now < FDerniereAssistance || now - FDerniereAssistance >= kRelanceAssistanceMs) {
      FDerniereAssistance = now;
      CastSpell("Assist " + ModeBotChef);
    }
    return true;
  }
  // Far from a fighting leader, or the leader walking: catch up first.
  GererOrdres();
  return true;
}

bool TCreature::ReposEnGroupePossible() {
  const TCreatureSimple* leader = Chef();
  if (!leader || !PositionConnue(leader->Position)) return true;
  const TTick now = CurrentTick();
  if (leader->Position.X != FChefPosition.X || leader->Position.Y != FChefPosition.Y) {
    FChefPosition = leader->Position;
    FChefImmobileDepuis = now;
  }
  if (!ChefProche()) return false;
  // Drinking is broken by the next step after a walking leader, and the drink is lost: sit down
  // only while the leader stands (fights, rests), or when the mana is too low to heal at all.
  return PowerRatio() < 0.3 || (now >= FChefImmobileDepuis && now - FChefImmobileDepuis >= kChefImmobileMs);
}

void TCreature::ChoisirChef() {
  TCreatureManager* own = FParentCreatureManager;
  std::string chosen;
  auto leads = [&](const TCreatureManager* cm) {
    return cm && cm != own && cm->Player && !cm->Player->Name.empty() &&
           cm->Player->TachePermanente->GetTache() != tpAssisterJoueur;
  };
  // A character of ours in the party first, then any of ours (the party records may not have come
  // yet), then whoever leads the party in the game.
  for (const auto& cm : CM)
    if (chosen.empty() && leads(cm.get()) && own->FindPartyMemberByName(cm->Player->Name)) chosen = cm->Player->Name;
  for (const auto& cm : CM)
    if (chosen.empty() && leads(cm.get())) chosen = cm->Player->Name;
  for (int i = 1; i <= 40 && chosen.empty(); ++i) {
    const TCreatureSimple& m = *own->Party[static_cast<size_t>(i)];
    if (!m.Name.empty() && m.Name != Name) chosen = m.Name;
  }
  if (chosen.empty()) {
    if (!FPasDeChefDit) M.Mess("Assist : pas de chef a suivre pour l'instant");
    FPasDeChefDit = true;
    return;
  }
  FPasDeChefDit = false;
  ModeBotChef = chosen;
  ModeBotChefOrdre = "go";
  M.Mess("Assist : chef " + chosen);
}
