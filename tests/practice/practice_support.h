// Helpers of the practice client's tests: a small scenario, and a reader of the pixel block written
// here from the wire format (positions, bytes, big-endian values), independent of the encoder.
#pragma once

#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "practice/practice_ini.h"
#include "practice/practice_scenario.h"
#include "practice/practice_world.h"

namespace practice_test {

// A warlock with a pet, a boar 2000 in front of her, a hare, a scorpid behind, a graveyard and water;
// far away a hunter (not in her group) and an innkeeper.
inline const char* kSmallScenario = R"(
[Monde]
zone=Durotar
souszone=Tranchecolline
cimetiere=500000;520000
peche1=490000;500000;3000;Goujon brillant cru
[Objets]
objet1=Pain sorti du four;nourriture;0
objet2=Eau de source;boisson;0
objet3=Pierre à aiguiser brute;pierre;0
objet4=Arc en bois renforcé de la garde de Tranchecolline;arme;0
[Creature-1]
nom=Sanglier de Durotar
niveau=11
vie=100
degats=10
depecable=1
argent=12
butin1=Viande de sanglier;1
x=502000
y=500000
[Creature-2]
nom=Lièvre
niveau=5
hostile=0
x=501000
y=500000
[Creature-3]
nom=Scorpide ravageur
niveau=12
vie=100
x=498000
y=500000
[Personnage-1]
nom=Grokmar
classe=Démoniste
race=Orc
niveau=12
compte=1
viemax=260
puissancemax=420
xpmax=300
x=500000
y=500000
orientation=0
sacs=16;6;0;0;0
sort1=1;1;Attaque;;0;0;0;melee;0;500
sort2=3;1;Trait de l'ombre;Rang 2;40;2500;0;degats;45;3000
sort3=6;1;Malédiction d'agonie;Rang 1;25;0;0;dot;84;3000;24000
sort4=1;2;Tourment;Rang 1;50;0;5000;degats;6;3000
sac1=0;1;Pain sorti du four;10
sac2=0;2;Pierre à aiguiser brute;2
equipement1=16;Bâton de marche;0
equipement2=18;Arc en bois renforcé de la garde de Tranchecolline;1
competence1=Dépeçage;50
[Familier-1]
nom=Kruk
niveau=12
vie=330
puissance=220
[Creature-4]
nom=Aubergiste Grosk
niveau=30
hostile=0
x=600500
y=600000
[Personnage-2]
nom=Tharok
classe=Chasseur
niveau=20
x=600000
y=600000
)";

inline bool LoadText(const std::string& text, practice::TPracticeWorld& world) {
  practice::TPracticeIni ini;
  ini.LoadFromText(text);
  return practice::LoadScenario(ini, world);
}

// Round to nearest, halves to even (the default rounding mode of the floating-point unit).
inline int32_t RoundEven(double v) {
  std::fesetround(FE_TONEAREST);
  return static_cast<int32_t>(std::nearbyint(v));
}

// The 75 bytes of line idx (1..12) read from a client-area picture as a reader of the block does:
// block corners at Orvane (1, 1) and (900, 12), line columns at round((idx-1) * W / 6) + 1, rows at
// y 1 and H div 2 + 1, 25 samples round((i-1) * W / 150) apart.
inline std::array<uint8_t, 75> SampleLine(const plat::TBitmap& client, int32_t idx) {
  const int32_t cw = client.Width(), ch = client.Height();
  const int32_t x0 = RoundEven(cw * (1.0 / 1024)), y0 = RoundEven(ch * (1.0 / 768));
  const int32_t w = RoundEven(cw * (900.0 / 1024)) - x0, h = RoundEven(ch * (12.0 / 768)) - y0;
  const int32_t col = idx <= 6 ? idx - 1 : idx - 7;
  const int32_t px = RoundEven(static_cast<double>(col * w) / 6) + 1;
  const int32_t py = idx <= 6 ? 1 : h / 2 + 1;
  std::array<uint8_t, 75> bytes{};
  for (int32_t i = 0; i < 25; ++i) {
    const plat::TColor c = client.Pixel(x0 + px + RoundEven(i * (w / 150.0)), y0 + py);
    bytes[static_cast<size_t>(3 * i)] = plat::RedOf(c);
    bytes[static_cast<size_t>(3 * i + 1)] = plat::GreenOf(c);
    bytes[static_cast<size_t>(3 * i + 2)] = plat::BlueOf(c);
  }
  return bytes;
}

// A sequential big-endian reader over a payload.
class TReader {
 public:
  explicit TReader(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}
  int64_t Next(int32_t size) {
    uint64_t v = 0;  // wraps like the decoder's fixed-size values
    for (int32_t k = 0; k < size; ++k) v = v * 256 + (FPos < FBytes.size() ? FBytes[FPos++] : 0);
    return static_cast<int64_t>(v);
  }
  size_t Position() const { return FPos; }

 private:
  std::vector<uint8_t> FBytes;
  size_t FPos = 0;
};

// The payload of a line whose checksum is right; empty when it is wrong.
inline std::vector<uint8_t> ValidPayload(const std::array<uint8_t, 75>& line) {
  const size_t n = line[2];
  if (n > 70) return {};
  uint32_t sum = 123;
  for (size_t i = 0; i < n + 3; ++i) sum += line[i];
  if (sum != line[n + 3] * 256u + line[n + 4]) return {};
  return std::vector<uint8_t>(line.begin() + 3, line.begin() + 3 + static_cast<std::ptrdiff_t>(n));
}

}  // namespace practice_test
