// tarnix-inspect route: counts, connected parts, the path and its exit codes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/routereport_unit.h"
#include "support/sim_fixture.h"

namespace {

// Checks the route report and its picture by running the two commands in process on small edge
// files and comparing their text, exit codes and pixels. The fixture writes one graph with a gap,
// and the picture fixture inherits it, so both groups of tests can read the same file. A run
// empties both output streams before it calls the command, so what a test reads comes from its
// latest run alone. Exit code 0 goes with a full report, 1 with a path that cannot be found and 2
// with refused input. The picture tests are built only when TARNIX_SOURCE_DIR is defined.
class InspectRouteTest : public SimTest {
 protected:
  // Edge 4 is edge 1 in the opposite direction: it adds to the edge count but brings no new
  // vertex, so the four edges have five vertices between them.
  InspectRouteTest() {
    // A-B-C in line, and a separate pair D-E: a route with a gap.
    WriteFile("route.ini", Edge(1, 0, 0, 300, 400) + Edge(2, 300, 400, 300, 1000) + Edge(3, 5000, 5000, 6000, 5000) +
                               Edge(4, 300, 400, 0, 0));
  }
  // The result is a whole section closed by CRLF, so a route file is made by joining several
  // results with +.
  static std::string Edge(int n, int x1, int y1, int x2, int y2) {
    return "[arete-" + std::to_string(n) + "]\r\n   x1=" + std::to_string(x1) + "\r\n   y1=" + std::to_string(y1) +
           "\r\n   x2=" + std::to_string(x2) + "\r\n   y2=" + std::to_string(y2) + "\r\n";
  }
  int Run(const std::vector<std::string>& args) {
    FOut.str("");
    FErr.str("");
    return InspectRouteCommand(args, FOut, FErr);
  }
  std::ostringstream FOut, FErr;
};

}  // namespace

TEST_F(InspectRouteTest, CountsAndConnectedParts) {
  EXPECT_EQ(Run({"route.ini"}), 0);
  EXPECT_EQ(FOut.str(),
            "vertices: 5\nedges: 4\ncomponents: 2\n"
            "  part 1: 3 vertices, first at 0,0\n"
            "  part 2: 2 vertices, first at 5000,5000\n");
}

TEST_F(InspectRouteTest, PathAsTheProgramWouldWalkIt) {
  EXPECT_EQ(Run({"route.ini", "--path", "-10,0", "300,1100"}), 0);
  // Both ends lie off the graph, so a straight piece joins each one to a vertex and counts in the
  // length: 10 + 500 + 600 + 100 = 1210.
  EXPECT_EQ(FOut.str(),
            "vertices: 5\nedges: 4\ncomponents: 2\n"
            "  part 1: 3 vertices, first at 0,0\n"
            "  part 2: 2 vertices, first at 5000,5000\n"
            "path:\n-10,0\n0,0\n300,400\n300,1000\n300,1100\nlength: 1210.00\n");
}

TEST_F(InspectRouteTest, JsonGivesTheSameFacts) {
  EXPECT_EQ(Run({"--json", "route.ini", "--path", "0,0", "300,1000"}), 0);
  // Here both ends are vertices already, so neither is repeated in the path, and the length is 500
  // + 600 = 1100.
  EXPECT_EQ(FOut.str(),
            "{\"vertices\": 5, \"edges\": 4, \"components\": [{\"vertices\": 3, \"first\": [0, 0]}, "
            "{\"vertices\": 2, \"first\": [5000, 5000]}], \"path\": [[0, 0], [300, 400], [300, 1000]], "
            "\"length\": 1100.00}\n");
}

TEST_F(InspectRouteTest, AnEndAcrossTheGapCannotBeReached) {
  // The arguments are valid and only the path is missing, so the code is 1 and not 2: 0,0 is in
  // part 1, 6000,5000 is in part 2, and no edge joins them.
  EXPECT_EQ(Run({"route.ini", "--path", "0,0", "6000,5000"}), 1);
  EXPECT_NE(FOut.str().find("path: none\n"), std::string::npos);
  EXPECT_EQ(Run({"route.ini", "--json", "--path", "0,0", "6000,5000"}), 1);
  EXPECT_NE(FOut.str().find("\"path\": null, \"length\": null}"), std::string::npos);
  // An empty route has nothing to walk.
  WriteFile("empty.ini", "");
  EXPECT_EQ(Run({"empty.ini", "--path", "0,0", "1,1"}), 1);
}

TEST_F(InspectRouteTest, UsageAndFileErrorsExitWithTwo) {
  // Each case has one thing wrong: no file, an absent file, a path with one end, a wrong
  // separator, a coordinate that is not a number, a second file, an unknown option.
  const std::vector<std::vector<std::string>> bad{
      {},
      {"missing.ini"},
      {"route.ini", "--path", "0,0"},
      {"route.ini", "--path", "0;0", "1,1"},
      {"route.ini", "--path", "0,0", "1,x"},
      {"route.ini", "other.ini"},
      {"route.ini", "--verbose"},
  };
  for (const auto& args : bad) {
    EXPECT_EQ(Run(args), 2) << ::testing::PrintToString(args);
    EXPECT_FALSE(FErr.str().empty()) << ::testing::PrintToString(args);
    // Several cases name a readable route.ini, and even then no part of the report may come out
    // before the refusal.
    EXPECT_TRUE(FOut.str().empty()) << ::testing::PrintToString(args);
  }
}

// tarnix-inspect route --png: a picture of the graph with the chosen cycle and a path.
#ifdef TARNIX_SOURCE_DIR
#include <filesystem>
#include <regex>

#include "core/lutils_unit.h"
#include "common/ltypes_unit.h"
#include "tools/image_file.h"
#include "tools/routepicture.h"

namespace {

class RoutePictureTest : public InspectRouteTest {
 protected:
  int RunPicture(const std::vector<std::string>& args) {
    FOut.str("");
    FErr.str("");
    return InspectRoutePictureCommand(args, FOut, FErr);
  }
  // The map rectangle the picture shows, as its description line gives it.
  plat::TRect View() {
    // Reads the output of the last run, so it must be called before another run clears it. Without
    // a matching line it returns a default rectangle, which is why the Durotar test checks the
    // width before it maps any point.
    std::smatch m;
    // The matches in m point into this string, so it must be a named copy that lives as long as
    // they are used.
    const std::string text = FOut.str();
    if (!std::regex_search(text, m, std::regex("map (-?\\d+),(-?\\d+) to (-?\\d+),(-?\\d+)"))) return {};
    return plat::TRect{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
  }
  static std::string Shipped(const std::string& path) { return std::string(TARNIX_SOURCE_DIR) + "/" + path; }
};

}  // namespace

TEST_F(RoutePictureTest, TheShippedDurotarGraphIsDrawnWithItsCycleAndAPath) {
  const std::string durotar = Shipped("Data/Path/DUROTAR_PathFile.ini");
  ASSERT_EQ(RunPicture({durotar, "--png", "durotar.png", "--size", "512", "--cycle", Shipped("Data/Cycles.ini"),
                        "--level", "5", "--path", "535000,480000", "520000,465000"}),
            0)
      << FErr.str();
  EXPECT_NE(FOut.str().find("vertices: 25\n"), std::string::npos);  // the report comes first
  EXPECT_NE(FOut.str().find("cycle Cycle-1 (5 points)"), std::string::npos);
  plat::TBitmap pic;
  std::string error;
  ASSERT_TRUE(ReadImageFile("durotar.png", pic, error)) << error;
  ASSERT_EQ(pic.Width(), 512);
  const plat::TRect view = View();
  ASSERT_GT(view.Width(), 0);
  // Maps a point with the view the command itself reported, then shifts by dx, dy picture pixels
  // to probe beside the point instead of on it.
  auto pixel = [&](int64_t x, int64_t y, int dx = 0, int dy = 0) {
    const plat::TPoint p = WowCoordsToScreenCoord(view, plat::TRect{0, 0, 512, 512}, Int64Point(x, y));
    return pic.Pixel(p.X + dx, p.Y + dy);
  };
  EXPECT_EQ(pixel(583000, 535000, 1, -2), kRoutePicEdge);      // a vertex off the path and the cycle
  EXPECT_EQ(pixel(536000, 505000, 5, 5), kRoutePicCycle);      // the cycle's first point, drawn largest
  EXPECT_EQ(pixel(525303, 467196), kRoutePicPath);             // halfway along the path's last edge
  EXPECT_EQ(pixel(560000, 540000), kRoutePicBackground);       // away from everything
  EXPECT_EQ(pic.Pixel(3, 3), kRoutePicBackground);
  EXPECT_EQ(pic.Pixel(10, 512 - 12), kRoutePicScale);          // the scale bar's left end
}

TEST_F(RoutePictureTest, ALoneVertexAndAOneWayEdgeStandOut) {
  // An edge from a point to itself leaves its vertex without edges.
  WriteFile("lone.ini", Edge(1, 0, 0, 1000, 0) + Edge(2, 500, 800, 500, 800));
  ASSERT_EQ(RunPicture({"lone.ini", "--png", "lone.png", "--size", "100"}), 0) << FErr.str();
  plat::TBitmap pic;
  std::string error;
  ASSERT_TRUE(ReadImageFile("lone.png", pic, error)) << error;
  const plat::TPoint lone = WowCoordsToScreenCoord(View(), plat::TRect{0, 0, 100, 100}, Int64Point(500, 800));
  EXPECT_EQ(pic.Pixel(lone.X + 3, lone.Y - 3), kRoutePicLoneVertex);
  // Edge 1 runs from 0,0 to 1000,0 and no edge comes back, so 500,0 is the middle of a one-way
  // edge.
  const plat::TPoint mid = WowCoordsToScreenCoord(View(), plat::TRect{0, 0, 100, 100}, Int64Point(500, 0));
  EXPECT_EQ(pic.Pixel(mid.X, mid.Y), kRoutePicEdge);
}

TEST_F(RoutePictureTest, BadPictureOptionsExitWithTwoAndWriteNothing) {
  // A size of 10 is refused where the tests above accept 100 and 512, and --cycle is refused when
  // there is no --png.
  const std::vector<std::vector<std::string>> bad{
      {"route.ini", "--png"},
      {"route.ini", "--png", "out.png", "--size", "10"},
      {"route.ini", "--png", "out.png", "--size", "big"},
      {"route.ini", "--cycle", "cycles.ini"},
      {"route.ini", "--png", "out.png", "--cycle", "missing.ini"},
      {"route.ini", "--png", "no/such/folder/out.png"},
      {"missing.ini", "--png", "out.png"},
  };
  for (const auto& args : bad) {
    EXPECT_EQ(RunPicture(args), 2) << ::testing::PrintToString(args);
    EXPECT_FALSE(FErr.str().empty()) << ::testing::PrintToString(args);
    // Most cases share this file name, so a picture left behind by one would also fail the cases
    // after it.
    EXPECT_FALSE(std::filesystem::exists("out.png")) << ::testing::PrintToString(args);
  }
  // Without --png it is the plain report.
  EXPECT_EQ(RunPicture({"route.ini"}), 0);
  // The first line with its line end is exactly 12 characters long; the rest of the report is not
  // compared here.
  EXPECT_EQ(FOut.str().substr(0, 12), "vertices: 5\n");
}
#endif
