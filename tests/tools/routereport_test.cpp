// tarnix-inspect route: counts, connected parts, the path and its exit codes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/routereport_unit.h"
#include "support/sim_fixture.h"

namespace {

class InspectRouteTest : public SimTest {
 protected:
  InspectRouteTest() {
    // A-B-C in line, and a separate pair D-E: a route with a gap.
    WriteFile("route.ini", Edge(1, 0, 0, 300, 400) + Edge(2, 300, 400, 300, 1000) + Edge(3, 5000, 5000, 6000, 5000) +
                               Edge(4, 300, 400, 0, 0));
  }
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
  EXPECT_EQ(FOut.str(),
            "vertices: 5\nedges: 4\ncomponents: 2\n"
            "  part 1: 3 vertices, first at 0,0\n"
            "  part 2: 2 vertices, first at 5000,5000\n"
            "path:\n-10,0\n0,0\n300,400\n300,1000\n300,1100\nlength: 1210.00\n");
}

TEST_F(InspectRouteTest, JsonGivesTheSameFacts) {
  EXPECT_EQ(Run({"--json", "route.ini", "--path", "0,0", "300,1000"}), 0);
  EXPECT_EQ(FOut.str(),
            "{\"vertices\": 5, \"edges\": 4, \"components\": [{\"vertices\": 3, \"first\": [0, 0]}, "
            "{\"vertices\": 2, \"first\": [5000, 5000]}], \"path\": [[0, 0], [300, 400], [300, 1000]], "
            "\"length\": 1100.00}\n");
}

TEST_F(InspectRouteTest, AnEndAcrossTheGapCannotBeReached) {
  EXPECT_EQ(Run({"route.ini", "--path", "0,0", "6000,5000"}), 1);
  EXPECT_NE(FOut.str().find("path: none\n"), std::string::npos);
  EXPECT_EQ(Run({"route.ini", "--json", "--path", "0,0", "6000,5000"}), 1);
  EXPECT_NE(FOut.str().find("\"path\": null, \"length\": null}"), std::string::npos);
  // An empty route has nothing to walk.
  WriteFile("empty.ini", "");
  EXPECT_EQ(Run({"empty.ini", "--path", "0,0", "1,1"}), 1);
}

TEST_F(InspectRouteTest, UsageAndFileErrorsExitWithTwo) {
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
    EXPECT_TRUE(FOut.str().empty()) << ::testing::PrintToString(args);
  }
}
