// TZone: one zone's graph, cycles, mailboxes and plants, and the path search over its graph;
// the zone name -> route file table.
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/lini_manager_unit.h"
#include "core/lutils_unit.h"
#include "core/zones_unit.h"
#include "diagnostics/ltrace_unit.h"

namespace fs = std::filesystem;

namespace {

// A key's text, "" without a report when the section lacks it.
std::string GetOrEmpty(const TIniManager& ini, const std::string& section, const std::string& key) {
  return ini.SectionKeyExist(section, key) ? ini.Get(section, key) : std::string();
}

// With the error_code overload, a missing or inaccessible name gives false instead of an
// exception; so does a folder.
bool FileExists(const std::string& name) {
  std::error_code ec;
  return fs::is_regular_file(name, ec);
}

}  // namespace

// Name is set before the body runs because the loaders use it to find the route file and to filter
// entries. The parent stays null while they run and is set last.
TZone::TZone(TZoneManager* AParent, const std::string& AZoneName, int32_t APlayerLevel)
    : Name(AZoneName),
      ZoneGraph(std::make_unique<TGraph>()),
      CycleFarm(std::make_unique<TCycle>()),
      FParentZoneManager(nullptr) {
  LoadZoneGraph();
  LoadAllCycleFarm();
  LoadMailboxes();
  // Has to follow LoadAllCycleFarm, since it chooses from the list built there.
  LoadCycleFarm(APlayerLevel);
  LoadPlants();
  FParentZoneManager = AParent;
}

TGraphSommet* TZone::FindNearestPoint(const TInt64Point& APoint) const { return FindNearestSommet(*ZoneGraph, APoint); }

TGraphSommet* TZone::FindNearestPointNotAlreadyConnected(const TInt64Point& APoint) const {
  std::vector<const TGraphSommet*> forbidden;
  // When a vertex lies exactly on APoint, it and its direct neighbours are barred from the loop's
  // choice. With no vertex there, the list stays empty.
  if (TGraphSommet* here = ZoneGraph->FindSommet(APoint.X, APoint.Y)) {
    forbidden.push_back(here);
    forbidden.insert(forbidden.end(), here->Aretes.begin(), here->Aretes.end());
  }
  if (ZoneGraph->Sommets.empty()) return FindNearestSommet(*ZoneGraph, APoint);  // reports
  TGraphSommet* best = ZoneGraph->Sommet(0);
  double bestDist = Distance(best->ToPoint64(), APoint);
  for (const auto& s : ZoneGraph->Sommets) {
    const double d = Distance(s->ToPoint64(), APoint);
    // Distance is tested first, so the barred list is searched only for nearer vertices. On equal
    // distance the earlier vertex stays.
    if (!(d < bestDist)) continue;
    bool isForbidden = false;
    // Compares by position, not by pointer.
    for (const TGraphSommet* f : forbidden) isForbidden = isForbidden || f->HasCoordinates(s.get());
    if (isForbidden) continue;
    best = s.get();
    bestDist = d;
  }
  return best;
}

// Leaves its result in CurDijkstraTree, overwriting the previous search. An unreachable end is not
// returned as a failure: it is logged, and the reader of the tree has to cope with the missing
// end.
void TZone::BuildDijkstraTree(const TGraphSommet* ABeginPoint, const TGraphSommet* AnEndPoint) {
  if (!ABeginPoint || !AnEndPoint) {
    // Without both ends there is no search, and the tree of an earlier one must not be taken for
    // this one's.
    CurDijkstraTree.Clear();
    TGraphSommet::ToPoint64(nullptr);
    return;
  }
  SearchDijkstraTree(*ZoneGraph, *ABeginPoint, *AnEndPoint, CurDijkstraTree);
  // The search stops as soon as the end is in the tree, so it is the last vertex when it is there.
  const int32_t last = CurDijkstraTree.Count() - 1;
  // The test on last guards an empty tree, where it is -1.
  if (last >= 0 && CurDijkstraTree.At(last) == AnEndPoint->ToPoint64()) {
    // Forgetting the pair after a success lets a later failure of the same pair be reported again.
    FUnreachableReported.reset();
    return;
  }
  const auto pair = std::make_pair(ABeginPoint->ToPoint64(), AnEndPoint->ToPoint64());
  // Repeated searches between the same two vertices log the failure once. Only the latest pair is
  // remembered, so failures of A, B, A in turn give three reports.
  if (FUnreachableReported == pair) return;
  FUnreachableReported = pair;
  M.Error("TZone.BuildDijkstraTree: probleme connexité ?");
}

// Moves both positions to their nearest vertices, searches between those, then reads the path out
// of the tree. The caller owns the result; CurrentPath is not touched.
std::unique_ptr<TPath> TZone::BuildPath(const TInt64Point& ABeginPoint, const TInt64Point& AnEndingPoint) {
  TGraphSommet* d = FindNearestPoint(ABeginPoint);
  // The end is looked up only once a start was found, so a failed start lookup is not followed by
  // a second one.
  TGraphSommet* e = d ? FindNearestPoint(AnEndingPoint) : nullptr;
  if (!d || !e) return nullptr;
  // Must come right before the read below, which takes its input from the shared CurDijkstraTree.
  BuildDijkstraTree(d, e);
  return ReadPathFromSearch(CurDijkstraTree, *d, *e, ABeginPoint, AnEndingPoint);
}

// For a zone missing from the table the name part is "", so the result is the bare folder; each
// such call also logs the table's warning.
std::string TZone::RouteFileName() const {
  return std::string(CONST_PATH_REP) + TZoneManager::ZoneNameToPathFileName(Name);
}

void TZone::LoadZoneGraph() {
  // The old graph is destroyed here, so vertex pointers taken from it must not be used after a
  // reload.
  ZoneGraph = std::make_unique<TGraph>();
  LoadRouteFile(*ZoneGraph, RouteFileName());
}

bool TZone::SaveZoneGraph() {
  const std::string fileName = RouteFileName();
  // A zone outside the table has only the folder as its "file": nothing is written there.
  const bool ok = fileName != CONST_PATH_REP && ReplaceFileAtomically(fileName, RouteFileText(*ZoneGraph));
  // An unlisted zone ends here too, with the same message and false as a failed write.
  if (!ok) M.Error("TZone.SaveZoneGraph : impossible d'ecrire le fichier " + fileName);
  return ok;
}

// Sections are numbered from 1 and reading stops at the first missing number: with Cycle-1,
// Cycle-2 and Cycle-4, the last is not read. Cycles of other zones are passed over without ending
// the loop. File order is kept, and LoadCycleFarm depends on it.
void TZone::LoadAllCycleFarm() {
  M.Mess("LoadAllCycleFarm ", Name);
  AllCycleFarm.clear();
  TIniManager ini(CONST_CYCLES_FILENAME);
  for (int32_t n = 1;; ++n) {
    const std::string section = "Cycle-" + std::to_string(n);
    if (!ini.SectionExist(section)) break;
    if (GetOrEmpty(ini, section, "zone") != Name) continue;
    auto cycle = std::make_unique<TCycle>();
    // A cycle without level keys gets the range 1 to 60.
    cycle->LevelMin = ini.SectionKeyExist(section, "levelFrom") ? ini.GetInt(section, "levelFrom") : 1;
    cycle->LevelMax = ini.SectionKeyExist(section, "levelTo") ? ini.GetInt(section, "levelTo") : 60;
    cycle->Description = GetOrEmpty(ini, section, "description");
    // Points are x1/y1, x2/y2 and so on; the first missing x ends the list, so a gap cuts off the
    // points after it.
    for (int32_t j = 1; ini.SectionKeyExist(section, "x" + std::to_string(j)); ++j)
      cycle->Add(ini.GetInt(section, "x" + std::to_string(j)), ini.GetInt(section, "y" + std::to_string(j)));
    AllCycleFarm.push_back(std::move(cycle));
  }
}

// Takes the first cycle whose range holds the level, both bounds included: with 1-10 before 10-20,
// level 10 gets the first.
void TZone::LoadCycleFarm(int32_t PlayerLevel) {
  CycleFarm = std::make_unique<TCycle>();
  // The index and the current path belong to the cycle being replaced, so they are reset with it.
  FCycleFarmCurrentIndex = 0;
  CurrentPath.reset();
  for (const auto& c : AllCycleFarm) {
    if (c->LevelMin > PlayerLevel || PlayerLevel > c->LevelMax) continue;
    M.Mess("loading cycle farm : ", c->Description);
    // Copies the points, so AllCycleFarm stays whole for a later choice at another level.
    for (const auto& p : c->Points) CycleFarm->Add(p->X, p->Y);
    return;
  }
  if (CycleFarm->Count() == 0) M.Mess("TZone.LoadCycleFarm : Aucun cycle; parametrage compte ?");
}

// Uses the same numbering rule as the cycles: the first missing BoiteMail number ends the reading.
void TZone::LoadMailboxes() {
  M.Mess("LoadMailboxes ", Name);
  Mailboxes.clear();
  TIniManager ini(CONST_MAILBOXES_FILENAME);
  for (int32_t n = 1;; ++n) {
    const std::string section = "BoiteMail-" + std::to_string(n);
    if (!ini.SectionExist(section)) break;
    if (GetOrEmpty(ini, section, "zone") == Name)
      Mailboxes.push_back(std::make_unique<TMailbox>(ini.GetInt(section, "x"), ini.GetInt(section, "y")));
  }
}

void TZone::LoadPlants() {
  M.Mess("LoadPlants ", Name);
  // Plants held in memory are dropped, so changes have to go through SavePlants before a reload.
  Plants.clear();
  TIniManager ini(CONST_PLANTS_FILENAME);
  for (int32_t n = 1;; ++n) {
    const std::string section = "Plante-" + std::to_string(n);
    if (!ini.SectionExist(section)) break;
    if (GetOrEmpty(ini, section, "zone") == Name)
      Plants.push_back(std::make_unique<TPlant>(ini.GetInt(section, "x"), ini.GetInt(section, "y")));
  }
}

namespace {

// Takes the coordinates as text, so other zones' values are written back as read, without a
// conversion to numbers.
std::string PlantSection(int32_t i, const std::string& zone, const std::string& x, const std::string& y) {
  return "[Plante-" + std::to_string(i) + "]\r\n   zone = " + zone + "\r\n   x=" + x + "\r\n   y=" + y + "\r\n";
}

}  // namespace

// Builds the complete new text before replacing the file. Entries are renumbered from 1 without
// gaps, because the readers stop at the first missing number. If the file holds zones A, this one,
// B, and two plants are in memory, A becomes 1, B becomes 2 and the plants 3 and 4.
bool TZone::SavePlants() {
  std::string text;
  int32_t i = 0;
  // The file holds every zone's plants: the others' entries are carried over as they were read.
  if (FileExists(CONST_PLANTS_FILENAME)) {
    TIniManager ini(CONST_PLANTS_FILENAME);
    for (int32_t n = 1;; ++n) {
      const std::string section = "Plante-" + std::to_string(n);
      if (!ini.SectionExist(section)) break;
      const std::string zone = GetOrEmpty(ini, section, "zone");
      // This zone's old entries are left out, as Plants replaces them; with an empty Plants the
      // zone disappears from the file.
      if (zone == Name) continue;
      text += PlantSection(++i, zone, GetOrEmpty(ini, section, "x"), GetOrEmpty(ini, section, "y"));
    }
  }
  for (const auto& p : Plants) text += PlantSection(++i, Name, std::to_string(p->X), std::to_string(p->Y));
  const bool ok = ReplaceFileAtomically(CONST_PLANTS_FILENAME, text);
  if (!ok) M.Error(std::string("TZone.SavePlants : impossible d'ecrire le fichier ") + CONST_PLANTS_FILENAME);
  return ok;
}

// The match is exact, byte for byte, accents and the part in brackets included, so a caller must
// pass the name in the same spelling and encoding as the table.
std::string TZoneManager::ZoneNameToPathFileName(const std::string& AZoneName) {
  // Keep the array size equal to the number of rows: with fewer rows the rest would hold null
  // names, and comparing a string with those is undefined.
  static const std::array<std::pair<const char*, const char*>, 20> kTable{{
      {"Ashenvale", "ASHENVALE_PathFile.ini"},
      {"Azshara", "AZSHARA_PathFile.ini"},
      {"Berceau-de-l'Hiver (Winterspring)", "BERCEAUDELHIVER_PathFile.ini"},
      {"Clairières de Tirisfal", "CLAIRIERESDETIRISFAL_PathFile.ini"},
      {"Cratère d'Un'Goro", "CRATEREUNGORO_PathFile.ini"},
      {"Désolace", "DESOLACE_PathFile.ini"},
      {"Durotar", "DUROTAR_PathFile.ini"},
      {"Gangrebois (Felwood)", "GANGREBOIS_PathFile.ini"},
      {"Les Tarides (the Barrens)", "LESTARIDES_PathFile.ini"},
      {"Les Serres-Rocheuses (Stonetalon Mts)", "LESSERRESROCHEUSES_PathFile.ini"},
      {"Maleterres de l'est (Eastern Plaguelands)", "MALETERRESDELEST_PathFile.ini"},
      {"Maleterres de l'ouest (Western Plaguelands)", "MALETERRESDELOUEST_PathFile.ini"},
      {"Marécage de Zangar", "MARECAGEDEZANGAR_PathFile.ini"},
      {"Mille pointes (Thousand Needles)", "MILLEPOINTES_PathFile.ini"},
      {"Mulgore", "MULGORE_PathFile.ini"},
      {"Nagrand", "NAGRAND_PathFile.ini"},
      {"Orgrimmar", "ORGRIMMAR_PathFile.ini"},
      {"Silithus", "SILITHUS_PathFile.ini"},
      {"Tanaris", "TANARIS_PathFile.ini"},
      {"Terres ingrates", "TERRESINGRATES_PathFile.ini"},
  }};
  M.Mess(AZoneName);
  for (const auto& [zone, file] : kTable)
    if (AZoneName == zone) return file;
  M.Warning("Zone inconnue : " + AZoneName);
  // RouteFileName and SaveZoneGraph rely on this empty name to recognise a zone without a route
  // file.
  return "";
}
