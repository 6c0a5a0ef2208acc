/*
 * Prints the route report and, when a PNG is asked for, draws the route's graph with an optional
 * cycle and path into a square bitmap. The arguments are first split into picture options and
 * those the report reads. The report runs next, and its exit code decides whether a picture
 * follows. The cycle is then chosen, the graph loaded, the path computed, and everything is fitted
 * into one view, drawn and encoded. One problem string carries failures between the steps; it must
 * be empty on entry to the parser, which judges success by it.
 */
#include "tools/routepicture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "common/lini_manager_unit.h"
#include "core/lutils_unit.h"
#include "core/routereport_unit.h"
#include "core/zones_unit.h"
#include "platform/bitmap.h"

#ifdef TARNIX_HAVE_STB
#include <stb_image_write.h>
#endif

namespace {

struct TPictureOptions {
  std::string File, Png, Cycles;
  // Side of the square picture, in pixels.
  int32_t Size = 1024;
  // Unset means that a cycle's level limits are not looked at.
  std::optional<int32_t> Level;
  std::optional<std::pair<TInt64Point, TInt64Point>> Path;
  std::vector<std::string> ReportArgs;  // what the plain report reads
};

std::optional<int64_t> WholeNumber(const std::string& s) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be consumed: "12a" stops at the "a" and is refused, as are an empty text
  // and a number too large for 64 bits.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<TInt64Point> Position(const std::string& s) {
  const size_t comma = s.find(',');
  if (comma == std::string::npos) return std::nullopt;
  // A second comma is refused too: in "1,2,3" the y part is "2,3", which is not a whole number.
  auto x = WholeNumber(s.substr(0, comma)), y = WholeNumber(s.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Int64Point(*x, *y);
}

bool ParsePictureArgs(const std::vector<std::string>& args, TPictureOptions& o, std::string& problem) {
  // Moves i onto the value, so the loop does not read it again as an argument of its own.
  auto value = [&](size_t& i) -> const std::string* {
    if (i + 1 >= args.size()) {
      problem = args[i] + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const std::string* v = nullptr;
    if (a == "--png") {
      if (!(v = value(i))) return false;
      o.Png = *v;
    } else if (a == "--cycle") {
      if (!(v = value(i))) return false;
      o.Cycles = *v;
    } else if (a == "--size" || a == "--level") {
      if (!(v = value(i))) return false;
      const auto n = WholeNumber(*v);
      const bool size = a == "--size";
      // The bounds are tested on the 64-bit number, before it is narrowed. At 8192 the RGB copy
      // made for the PNG alone takes 8192 * 8192 * 3 = 201326592 bytes.
      if (!n || (size && (*n < 64 || *n > 8192))) {
        problem = size ? "--size must be a whole number from 64 to 8192: " + *v : "bad level: " + *v;
        return false;
      }
      (size ? o.Size : o.Level.emplace()) = static_cast<int32_t>(*n);
    } else {
      // Only looks ahead: i does not move, so the option and both positions still reach the
      // report, and a malformed position just leaves Path unset here.
      if (a == "--path" && i + 2 < args.size()) {
        auto from = Position(args[i + 1]), to = Position(args[i + 2]);
        if (from && to) o.Path.emplace(*from, *to);
      }
      if (a.rfind("--", 0) != 0 && o.File.empty()) o.File = a;
      o.ReportArgs.push_back(a);
    }
  }
  if (o.Png.empty() && (!o.Cycles.empty() || o.Level)) problem = "--cycle and --level need --png";
  return problem.empty();
}

// The farm cycle the program would walk in this route file's zone: the first cycle of the zone
// (for the level, when one is given), as the zone chooses it.
std::unique_ptr<TCycle> ChosenCycle(const TPictureOptions& o, std::string& description, std::string& problem) {
  // A null result has three meanings: no cycle file asked for (description empty), no match
  // (description says so), or an unreadable file (problem set). The caller must test problem, not
  // the pointer.
  if (o.Cycles.empty()) return nullptr;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(o.Cycles, ec)) {
    problem = "cannot read cycle file " + o.Cycles;
    return nullptr;
  }
  // Zones are matched by file name alone; the folder of the route file plays no part.
  const std::string routeName = std::filesystem::path(o.File).filename().string();
  TIniManager ini(o.Cycles);
  for (int32_t n = 1;; ++n) {
    const std::string section = "Cycle-" + std::to_string(n);
    // Sections must be numbered from 1 without a gap: if Cycle-3 is missing, Cycle-4 is never
    // looked at.
    if (!ini.SectionExist(section)) break;
    const std::string zone = ini.SectionKeyExist(section, "zone") ? ini.Get(section, "zone") : "";
    if (zone.empty() || TZoneManager::ZoneNameToPathFileName(zone) != routeName) continue;
    // Absent limits mean levels 1 to 60, both ends included.
    const int32_t from = ini.SectionKeyExist(section, "levelFrom") ? ini.GetInt(section, "levelFrom") : 1;
    const int32_t to = ini.SectionKeyExist(section, "levelTo") ? ini.GetInt(section, "levelTo") : 60;
    if (o.Level && (*o.Level < from || *o.Level > to)) continue;
    auto c = std::make_unique<TCycle>();
    // The points are numbered from 1 as well, and the first missing x key ends the list.
    for (int32_t j = 1; ini.SectionKeyExist(section, "x" + std::to_string(j)); ++j)
      c->Add(ini.GetInt(section, "x" + std::to_string(j)), ini.GetInt(section, "y" + std::to_string(j)));
    description = "Cycle-" + std::to_string(n) + " (" + std::to_string(c->Count()) + " points)";
    return c;
  }
  description = "none for this zone";
  return nullptr;
}

// The square of the map shown: everything drawn, with a margin, centred.
plat::TRect ViewOf(const std::vector<TInt64Point>& points) {
  // An empty route still needs a view of some width, because the scale bar divides by it.
  if (points.empty()) return plat::TRect{0, 0, 1000000, 1000000};
  int64_t x0 = points[0].X, x1 = x0, y0 = points[0].Y, y1 = y0;
  for (const TInt64Point& p : points) {
    x0 = std::min(x0, p.X), x1 = std::max(x1, p.X), y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
  }
  // Extents of 1000 by 400 give a side of 1100. The floor of 100 gives a single point a side of
  // 110 instead of zero.
  const int64_t side = std::max<int64_t>({x1 - x0, y1 - y0, 100}) * 11 / 10;
  const int64_t cx = x0 + (x1 - x0) / 2, cy = y0 + (y1 - y0) / 2;
  // The far edges are the near ones plus side, not centre plus half, so an odd side loses no unit
  // and the view stays square.
  return plat::TRect{static_cast<int32_t>(cx - side / 2), static_cast<int32_t>(cy - side / 2),
                     static_cast<int32_t>(cx - side / 2 + side), static_cast<int32_t>(cy - side / 2 + side)};
}

bool Lists(const TGraphSommet& a, const TGraphSommet* b) {
  return std::find(a.Aretes.begin(), a.Aretes.end(), b) != a.Aretes.end();
}

// A round length (1, 2 or 5 times a power of ten) of about a fifth of the view.
int64_t ScaleUnits(int64_t viewWidth) {
  // For a view 1100000 wide a fifth is 220000: the loop stops at 100000, 5 times that is too long,
  // and 2 times gives 200000.
  int64_t unit = 1;
  while (unit * 10 <= viewWidth / 5) unit *= 10;
  // The larger multiple is tried first, so the longest bar that fits wins.
  for (int64_t m : {5, 2})
    if (unit * m <= viewWidth / 5) return unit * m;
  return unit;
}

struct TPicture {
  plat::TBitmap Bitmap;
  plat::TRect View;
  int64_t ScaleUnits = 0;
  int32_t ScalePixels = 0;
};

// Paints in layers, later ones over earlier ones: edges, path, vertices, cycle, scale bar. cycle
// and path may be null.
TPicture Draw(const TGraph& g, const TCycle* cycle, const TPath* path, int32_t size) {
  // Cycle and path points count towards the view too, so one lying far from the graph is still in
  // the picture.
  std::vector<TInt64Point> shown;
  for (const auto& s : g.Sommets) shown.push_back(s->ToPoint64());
  if (cycle)
    for (const auto& p : cycle->Points) shown.push_back(p->ToPoint64());
  if (path)
    for (const auto& p : path->Points) shown.push_back(p->ToPoint64());
  TPicture pic;
  pic.View = ViewOf(shown);
  pic.Bitmap.SetSize(size, size, kRoutePicBackground);
  const plat::TRect out{0, 0, size, size};
  auto at = [&](const TInt64Point& m) { return WowCoordsToScreenCoord(pic.View, out, m); };
  auto mark = [&](plat::TPoint p, int32_t r, uint32_t c) {
    pic.Bitmap.Rectangle(plat::TRect{p.X - r, p.Y - r, p.X + r + 1, p.Y + r + 1}, c, c);
  };
  // An edge listed by both ends is drawn twice, identically, once from each end. One listed by a
  // single end is drawn once, thicker and in its own colour.
  for (const auto& s : g.Sommets)
    for (const TGraphSommet* n : s->Aretes)
      pic.Bitmap.DrawLine(at(s->ToPoint64()), at(n->ToPoint64()), Lists(*n, s.get()) ? kRoutePicEdge : kRoutePicOneWay,
                          Lists(*n, s.get()) ? 1 : 3);
  if (path)
    for (int32_t i = 1; i < path->Count(); ++i)
      pic.Bitmap.DrawLine(at(path->Point(i - 1)->ToPoint64()), at(path->Point(i)->ToPoint64()), kRoutePicPath, 3);
  // A vertex without edges has no line leading to it, so it gets a larger mark.
  for (const auto& s : g.Sommets)
    mark(at(s->ToPoint64()), s->Aretes.empty() ? 4 : 2, s->Aretes.empty() ? kRoutePicLoneVertex : kRoutePicEdge);
  if (cycle)
    for (int32_t i = 0; i < cycle->Count(); ++i) {
      const plat::TPoint p = at(cycle->Point(i)->ToPoint64());
      // The modulo closes the loop: with 5 points, point 4 is joined to point 0.
      pic.Bitmap.DrawLine(p, at(cycle->Point((i + 1) % cycle->Count())->ToPoint64()), kRoutePicCycle);
      // The first point is the largest: the order of the others follows the lines.
      mark(p, i == 0 ? 6 : 3, kRoutePicCycle);
    }
  pic.ScaleUnits = ScaleUnits(pic.View.Width());
  // Multiplied before dividing, since this is integer arithmetic: 200000 units at size 1024 in a
  // view of 1100000 give 186 pixels.
  pic.ScalePixels = static_cast<int32_t>(pic.ScaleUnits * size / pic.View.Width());
  const int32_t y = size - 12, x0 = 10, x1 = 10 + pic.ScalePixels;
  pic.Bitmap.DrawLine({x0, y}, {x1, y}, kRoutePicScale, 2);
  pic.Bitmap.DrawLine({x0, y - 5}, {x0, y + 5}, kRoutePicScale, 2);
  pic.Bitmap.DrawLine({x1, y - 5}, {x1, y + 5}, kRoutePicScale, 2);
  return pic;
}

#ifdef TARNIX_HAVE_STB
// Output callback for the PNG encoder; context is the std::string that collects the bytes.
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
#endif

bool WritePng(const plat::TBitmap& b, const std::string& file, std::string& problem) {
#ifdef TARNIX_HAVE_STB
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<size_t>(b.Width()) * static_cast<size_t>(b.Height()) * 3);
  // Three bytes per pixel in red, green, blue order, with no padding between rows, which is what
  // the channel count and stride given to the encoder say.
  for (plat::TColor c : b.Pixels()) rgb.insert(rgb.end(), {plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)});
  std::string bytes;
  // Encoding goes to memory first, so a failure here leaves a file already at that path untouched.
  if (!stbi_write_png_to_func(AppendBytes, &bytes, b.Width(), b.Height(), 3, rgb.data(), b.Width() * 3)) {
    problem = "cannot encode the picture";
    return false;
  }
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the stream is tested, so that an error in flushing the last bytes is noticed as
  // well.
  f.close();
  if (!f) problem = "cannot write " + file;
  return static_cast<bool>(f);
#else
  (void)b;
  problem = "this tarnix-inspect was built without stb_image_write.h (libstb-dev): no PNG for " + file;
  return false;
#endif
}

}  // namespace

int InspectRoutePictureCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TPictureOptions o;
  std::string problem;
  if (!ParsePictureArgs(args, o, problem)) {
    err << "tarnix-inspect: " << problem << "\nusage: tarnix-inspect " << INSPECT_ROUTE_PICTURE_USAGE << "\n";
    return 2;
  }
  const int code = InspectRouteCommand(o.ReportArgs, out, err);
  // Code 2 stops here; with any other code, even a non-zero one, the picture is still made.
  if (o.Png.empty() || code == 2) return code;
  std::string cycleText;
  const std::unique_ptr<TCycle> cycle = ChosenCycle(o, cycleText, problem);
  if (!problem.empty()) {
    err << "tarnix-inspect: " << problem << "\n";
    return 2;
  }
  TGraph g;
  LoadRouteFile(g, o.File);
  std::unique_ptr<TPath> path;
  // An empty graph has no nearest vertex to dereference below, so the picture is then drawn
  // without a path.
  if (o.Path && g.Count() > 0) {
    const TGraphSommet* d = FindNearestSommet(g, o.Path->first);
    const TGraphSommet* e = FindNearestSommet(g, o.Path->second);
    std::vector<int32_t> parents;
    // The tree and parents belong together, and the path is read back with the same two vertices
    // they were grown for.
    auto tree = GrowDijkstraTree(g, *d, *e, &parents);
    path = ReadPathFromParents(*tree, parents, *d, *e, o.Path->first, o.Path->second);
  }
  const TPicture pic = Draw(g, cycle.get(), path.get(), o.Size);
  if (!WritePng(pic.Bitmap, o.Png, problem)) {
    err << "tarnix-inspect: " << problem << "\n";
    return 2;
  }
  out << "picture: " << o.Png << ", " << o.Size << " x " << o.Size << " pixels, map " << pic.View.Left << ","
      << pic.View.Top << " to " << pic.View.Right << "," << pic.View.Bottom << ", scale bar " << pic.ScaleUnits
      << " units = " << pic.ScalePixels << " pixels";
  if (!o.Cycles.empty()) out << ", cycle " << cycleText;
  out << "\n";
  // The report's own code is returned, so a finding there is not hidden by a picture that was
  // written successfully.
  return code;
}
