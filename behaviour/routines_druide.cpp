// The druid: a caster in its own shape or as a moonkin, a fighter as a bear or a cat, its own healer.
#include <cmath>

#include "creatures/creatures_unit.h"
#include "diagnostics/ltrace_unit.h"

namespace {

// Points enough to finish a target at this health: one per fifth of its health, rounded up. The
// small margin keeps 0.6 × 5 at 3 whatever the rounding of the ratio.
int32_t PointsPourFinir(double targetHealthRatio) {
  // A target at 0.45 gives 2.25, so 3 points; full health asks for 5, and a ratio of 0 asks for
  // none.
  return static_cast<int32_t>(std::ceil(targetHealthRatio * 5 - 1e-9));
}

}  // namespace

bool TCreature::InBearOrCatForm() const {
  return ChercheBuff("Forme d'ours redoutable") || ChercheBuff("Forme d'ours") || ChercheBuff("Forme de félin");
}

bool TCreature::InAnyForm() const { return InBearOrCatForm() || ChercheBuff("Forme de sélénien"); }

// Needs a Target that is not null. The cat and bear branches return on their own, so what follows
// them runs for the caster or the moonkin. The result is true on each path, even when nothing was
// cast.
bool TCreature::GererCombatDruide() {
  const TCreatureSimple& t = *Target;
  const double h = HealthRatio(), p = PowerRatio(), th = t.HealthRatio();
  const int32_t d = InteractionDistance;
  if (!ChercheBuff("Emprise de la nature") && CastSpell("Emprise de la nature")) return true;
  if (!ChercheBuff("Epines") && CastSpell("Epines")) return true;
  const bool cat = ChercheBuff("Forme de félin");
  const bool bear = ChercheBuff("Forme d'ours redoutable") || ChercheBuff("Forme d'ours");
  const bool moonkin = ChercheBuff("Forme de sélénien");
  if (cat) {
    if (d > 1) return true;
    if (h < 0.3 && PrendreFormeHumaine()) return true;
    if (!ChercheBuff("Fureur du tigre") && CastSpell("Fureur du tigre")) return true;
    // At half health the target calls for 3 points (2.5 rounded up). Déchirure is tried only when
    // Morsure féroce was not cast.
    if (ComboPoints >= PointsPourFinir(th) && (CastSpell("Morsure féroce") || CastSpell("Déchirure"))) return true;
    if (!t.ChercheBuff("Griffure") && CastSpell("Griffure")) return true;
    if (CastSpell("Griffe")) return true;
    if (Action1Auto) return true;
    CastSpell("Attaque");
    return true;
  }
  if (bear) {
    if (d > 1 && PrendreFormeHumaine()) return true;
    if (CastSpell("Enrager")) return true;
    // While this effect runs the bear holds still, before the health test below can make it leave
    // its form.
    if (ChercheBuff("Régénération frénétique")) return true;
    // If the regeneration cannot be cast, the bear drops its form. A later tick then enters the
    // caster branch, where health of 0.55 or less leads to GererSoinsDruide.
    if (h < 0.35) {
      if (CastSpell("Régénération frénétique")) return true;
      if (PrendreFormeHumaine()) return true;
    }
    if (!t.ChercheBuff("Rugissement démoralisant") && CastSpell("Rugissement démoralisant")) return true;
    if (CastSpell("Sonner") || CastSpell("Mutiler")) return true;
    if (Action1Auto) return true;
    CastSpell("Attaque");
    return true;
  }
  // The limits for leaving and taking this form lie far apart, which stops it from flipping back
  // and forth: left at 0.45 health, it is taken again only above 0.8 health and 0.7 power.
  if (moonkin && (h < 0.5 || p < 0.2) && PrendreFormeHumaine()) return true;
  if (!moonkin) {
    if (h <= 0.55 && GererSoinsDruide(*this)) return true;
    // The results of these three calls are ignored, so using an item does not stop a spell from
    // being tried in the same tick.
    GererPierreDeSoins(0.2, 0.2);
    GererPotionSoins(0.1, 0.2);
    GererPotionMana(1, 0.1);
    if (p > 0.7 && h > 0.8 && CastSpell("Forme de sélénien")) return true;
  }
  if (h <= 0.9 && !ChercheBuff("Ecorce") && CastSpell("Ecorce")) return true;
  if (!t.ChercheBuff("Sarments") && CastSpell("Sarments")) return true;
  if (!moonkin && !t.ChercheBuff("Essaim d'insectes") && CastSpell("Essaim d'insectes")) return true;
  if (!t.ChercheBuff("Eclat lunaire") && CastSpell("Eclat lunaire")) return true;
  if (Race == "Tauren" && d < 3 && CastSpell("Choc martial")) return true;
  if (th > 0.8 && CastSpell("Force de la nature")) return true;
  if (p > 0.3 && (CastSpell("Colère") || CastSpell("Feu stellaire"))) return true;
  // PossibleToLaunch is asked before the form is dropped, so the form is not lost for a spell that
  // cannot go out. Only the moonkin can still be in a form here, mostly with power from 0.2 up to
  // 0.3, since line order has it try to leave below 0.2 earlier.
  if (!ChercheBuff("Innervation") && PossibleToLaunch("Innervation", 0) && p < 0.3) {
    if (InAnyForm() && PrendreFormeHumaine()) return true;
    if (CastSpell("Innervation")) return true;
  }
  if (!Action1Auto) CastSpell("Attaque");
  return true;
}

// The form tested is the healer's own, not the unit's. Leaving it uses up the tick, and the heal
// itself comes on a later call.
bool TCreature::GererSoinsDruide(const TCreatureSimple& unit) {
  if (unit.HealthRatio() > 0.8) return false;
  if (InAnyForm() && PrendreFormeHumaine()) return true;
  return SoignerParRang(unit, {{"Toucher guérisseur", 9, 1796},
                               {"Toucher guérisseur", 8, 1427},
                               {"Toucher guérisseur", 7, 1120},
                               {"Toucher guérisseur", 6, 894},
                               {"Toucher guérisseur", 5, 694},
                               {"Toucher guérisseur", 4, 445},
                               {"Toucher guérisseur", 3, 243},
                               {"Toucher guérisseur", 2, 112},
                               {"Toucher guérisseur", 1, 51}});
}

bool TCreature::GererBuffsDruide() {
  const double p = PowerRatio();
  if (p > 0.8 && !ChercheBuff("Marque du fauve")) {
    if (InAnyForm() && PrendreFormeHumaine()) return true;
    if (CastSpell("Marque du fauve")) return true;
  }
  if (p > 0.8 && !ChercheBuff("Epines")) {
    // Unlike the mark above, which any form gives way to, this spell is tried directly as a
    // moonkin; only bear and cat are left for it.
    if (InBearOrCatForm()) {
      if (PrendreFormeHumaine()) return true;
    } else if (CastSpell("Epines")) {
      return true;
    }
  }
  return GererBuffsBouffe() || GererBuffsArmes();
}

bool TCreature::GererReposDruide() {
  if (ChercheBuff("Forme d'ours redoutable") || ChercheBuff("Forme d'ours")) return true;
  if (ChercheBuff("Forme de félin") && PrendreFormeHumaine()) return true;
  GererBoire(0.75);
  GererManger(0.65);
  // True means the rest goes on and holds back the opening move: health 0.85 with power 0.7 still
  // rests.
  return !(HealthRatio() >= 0.8 && PowerRatio() >= 0.8 && !ChercheBuff("Mal de la résurrection"));
}

bool TCreature::GererIntroDruide() {
  if (GererDeplacement()) return true;
  if (InBearOrCatForm() && PrendreFormeHumaine()) return true;
  if (CastSpell("Sarments")) return true;
  CastSpell("Colère");
  return true;
}

// The first step that returns true takes the tick. The intro comes last because it returns true
// whatever happens.
bool TCreature::GererHorsCombatDruide() {
  return GererSoinsDruide(*this) || GererBuffsDruide() || GererReposDruide() || GererIntroDruide();
}

bool TCreature::GererCombatGroupeDruide() {
  if (!ModeBotChef.empty()) CastSpell("Assist " + ModeBotChef);
  GererOrdres();
  // The druid fights only when no group heal took the tick.
  if (!GererSoinsGroupeDruide()) GererCombatDruide();
  return true;
}

bool TCreature::GererHorsCombatGroupeDruide() {
  GererOrdres();
  // Its rest waits for the leader to stand: a drink started behind a walking leader is lost.
  return GererSoinsGroupeDruide() || GererBuffsDruide() || (ReposEnGroupePossible() && GererReposDruide());
}

bool TCreature::GererSoinsGroupeDruide() {
  // The pointer may be null, hence the test below. The 0.8 matches the limit in GererSoinsDruide,
  // which refuses a healthier unit whatever is passed here.
  const TCreatureSimple* unit = MembreASoigner(0.8);
  return unit && GererSoinsDruide(*unit);
}
