/*
 * Loads a route file into a graph, measures it and prints the result as text or as one line of
 * JSON. InspectRouteCommand drives the steps: parse the arguments, load, count links, group the
 * vertices into connected parts, search a path if asked, print. Both printers receive the same
 * finished values, and a null path means that none was found. The parts point into the graph, so
 * it has to outlive them.
 */
#include "core/routereport_unit.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "core/lutils_unit.h"
#include "core/zones_unit.h"

namespace {

struct TOptions {
  std::string File;
  bool Json = false;
  bool WithPath = false;
  TInt64Point From{0, 0};
  TInt64Point To{0, 0};
};

// The whole text must be one number: from_chars takes a minus sign but no plus sign or leading
// space, "12a" fails because p stops before the end, and a value beyond 64 bits sets ec.
std::optional<int64_t> ParseInt(const std::string& s) {
  int64_t v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
  return v;
}

// "X,Y" with two whole numbers.
std::optional<TInt64Point> ParsePoint(const std::string& s) {
  // The split is at the first comma, so "1,2,3" fails when "2,3" is parsed as a number.
  const size_t comma = s.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto x = ParseInt(s.substr(0, comma));
  auto y = ParseInt(s.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Int64Point(*x, *y);
}

// Options and file may come in any order. The first argument without a leading "--" is the file; a
// second one ends as unexpected.
bool ParseArgs(const std::vector<std::string>& args, TOptions& o, std::string& problem) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      o.Json = true;
    } else if (args[i] == "--path") {
      // Both positions must exist after index i: for FILE --path A the option is at 1 of 3
      // arguments, and 1 + 2 >= 3 refuses it.
      if (i + 2 >= args.size()) {
        problem = "--path needs two positions X1,Y1 X2,Y2";
        return false;
      }
      auto from = ParsePoint(args[i + 1]);
      auto to = ParsePoint(args[i + 2]);
      if (!from || !to) {
        problem = "bad position in --path: " + args[i + 1] + " " + args[i + 2];
        return false;
      }
      o.WithPath = true;
      o.From = *from;
      o.To = *to;
      // Skips the two positions; the loop's own step then moves past the option.
      i += 2;
    } else if (o.File.empty() && args[i].rfind("--", 0) != 0) {
      o.File = args[i];
    } else {
      problem = "unexpected argument: " + args[i];
      return false;
    }
  }
  if (o.File.empty()) problem = "no route file given";
  return !o.File.empty();
}

// Sizes and first vertex of each connected part, in the order of their first vertex.
struct TPart {
  int32_t Vertices = 0;
  // Borrowed from the graph, not owned.
  const TGraphSommet* First = nullptr;
};

// Union-find over vertex indexes: a vertex that is its own root stands for its group. With links
// 0-1 and 2-3, the roots become 1, 1, 3, 3, which gives two parts of two vertices.
std::vector<TPart> ConnectedParts(const TGraph& g) {
  std::vector<int32_t> root(static_cast<size_t>(g.Count()));
  std::iota(root.begin(), root.end(), 0);
  // Shortens the chain while climbing, by pointing each visited vertex at its grandparent, so
  // later lookups stay short.
  auto find = [&](int32_t v) {
    while (root[static_cast<size_t>(v)] != v)
      v = root[static_cast<size_t>(v)] = root[static_cast<size_t>(root[static_cast<size_t>(v)])];
    return v;
  };
  std::unordered_map<const TGraphSommet*, int32_t> indexOf;
  for (int32_t i = 0; i < g.Count(); ++i) indexOf.emplace(g.Sommet(i), i);
  auto idx = [&](const TGraphSommet* s) {
    auto it = indexOf.find(s);
    return it == indexOf.end() ? -1 : it->second;
  };
  for (int32_t i = 0; i < g.Count(); ++i)
    for (const TGraphSommet* n : g.Sommet(i)->Aretes) {
      const int32_t j = idx(n);
      // Joins the two groups by their roots; linking i and j directly would tear them from the
      // rest of their groups. A neighbour that is not in the graph's own list has index -1 and is
      // skipped.
      if (j >= 0) root[static_cast<size_t>(find(i))] = find(j);
    }
  std::vector<TPart> parts;
  std::vector<int32_t> partOfRoot(static_cast<size_t>(g.Count()), -1);
  for (int32_t i = 0; i < g.Count(); ++i) {
    // Going through the vertices in index order makes First the lowest index of the part, not its
    // root: in the example above, vertex 0 although the root is 1.
    int32_t& p = partOfRoot[static_cast<size_t>(find(i))];
    if (p < 0) {
      p = static_cast<int32_t>(parts.size());
      parts.push_back({0, g.Sommet(i)});
    }
    ++parts[static_cast<size_t>(p)].Vertices;
  }
  return parts;
}

// Sums the straight legs between successive points; a path of fewer than two points has length 0.
double PathLength(const TPath& p) {
  double length = 0;
  for (int32_t i = 1; i < p.Count(); ++i) length += Distance(p.Point(i - 1)->ToPoint64(), p.Point(i)->ToPoint64());
  return length;
}

// Two decimals, 12.5 as "12.50". The decimal point follows the C locale, and the JSON output needs
// it to be a dot.
std::string Fixed2(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

void PrintText(std::ostream& out, const TGraph& g, int64_t edges, const std::vector<TPart>& parts, const TOptions& o,
               const TPath* path) {
  out << "vertices: " << g.Count() << "\n"
      << "edges: " << edges << "\n"
      << "components: " << parts.size() << "\n";
  for (size_t k = 0; k < parts.size(); ++k)
    out << "  part " << k + 1 << ": " << parts[k].Vertices << " vertices, first at " << parts[k].First->X << ","
        << parts[k].First->Y << "\n";
  if (!o.WithPath) return;
  if (!path) {
    out << "path: none\n";
    return;
  }
  out << "path:\n";
  for (const auto& s : path->Points) out << s->X << "," << s->Y << "\n";
  out << "length: " << Fixed2(PathLength(*path)) << "\n";
}

void PrintJson(std::ostream& out, const TGraph& g, int64_t edges, const std::vector<TPart>& parts, const TOptions& o,
               const TPath* path) {
  out << "{\"vertices\": " << g.Count() << ", \"edges\": " << edges << ", \"components\": [";
  for (size_t k = 0; k < parts.size(); ++k)
    out << (k ? ", " : "") << "{\"vertices\": " << parts[k].Vertices << ", \"first\": [" << parts[k].First->X << ", "
        << parts[k].First->Y << "]}";
  out << "]";
  // Without --path both keys are absent; with it and no path found, both are present as null.
  if (o.WithPath) {
    if (!path) {
      out << ", \"path\": null, \"length\": null";
    } else {
      out << ", \"path\": [";
      for (int32_t i = 0; i < path->Count(); ++i)
        out << (i ? ", " : "") << "[" << path->Point(i)->X << ", " << path->Point(i)->Y << "]";
      out << "], \"length\": " << Fixed2(PathLength(*path));
    }
  }
  out << "}\n";
}

}  // namespace

int InspectRouteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TOptions o;
  std::string problem;
  if (!ParseArgs(args, o, problem)) {
    err << "tarnix-inspect: " << problem << "\nusage: tarnix-inspect " << INSPECT_ROUTE_USAGE << "\n";
    return 2;
  }
  TGraph g;
  if (!LoadRouteFile(g, o.File)) {
    err << "tarnix-inspect: cannot read route file " << o.File << "\n";
    return 2;
  }
  int64_t links = 0;
  // Counts neighbour entries. The halving when printing takes an edge as listed at both its ends:
  // a triangle has 6 links and 3 edges.
  for (const auto& s : g.Sommets) links += static_cast<int64_t>(s->Aretes.size());
  const std::vector<TPart> parts = ConnectedParts(g);
  std::unique_ptr<TPath> path;
  // An empty graph has no vertex to start from, and d and e are dereferenced below. The path then
  // stays null and the exit code is 1.
  if (o.WithPath && g.Count() > 0) {
    const TGraphSommet* d = FindNearestSommet(g, o.From);
    const TGraphSommet* e = FindNearestSommet(g, o.To);
    auto tree = GrowDijkstraTree(g, *d, *e);
    path = ReadPathFromTree(*tree, *d, *e, o.From, o.To);
  }
  if (o.Json) PrintJson(out, g, links / 2, parts, o, path.get());
  else PrintText(out, g, links / 2, parts, o, path.get());
  return (o.WithPath && !path) ? 1 : 0;
}
