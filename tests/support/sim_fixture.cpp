/*
 * Runs each logic test in its own temporary current directory with a simulated platform and trace
 * window, and undoes this afterwards.
 */
#include "support/sim_fixture.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {
// A new, empty folder of this test alone (the test removes it with everything in it afterwards).
std::string MakeWorkDir() {
  std::random_device random;
  // Any creation error merely costs an attempt; after a hundred the fixture throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path dir = fs::temp_directory_path() / ("tarnix-test-" + std::to_string(random()));
    std::error_code ec;
    if (fs::create_directory(dir, ec)) return dir.string();  // false when it existed already
  }
  throw std::runtime_error("no working folder could be made under " + fs::temp_directory_path().string());
}
}  // namespace

SimTest::SimTest() : FPreviousDir(fs::current_path().string()), FWorkDir(MakeWorkDir()), FSim(1), FGuard(FSim) {
  fs::current_path(FWorkDir);
  // Made last, once the platform is installed and the private folder is current.
  FTrace = std::make_unique<TTrace_Form>();
}

SimTest::~SimTest() {
  // Must go while that platform and folder are still in place.
  FTrace.reset();
  std::error_code ec;
  // Leaves the folder before deleting it, since some systems refuse to remove a current directory.
  fs::current_path(FPreviousDir, ec);
  fs::remove_all(FWorkDir, ec);
}

std::vector<std::string> SimTest::TraceLines() const {
  return FTrace ? FTrace->Trace_Memo().Lines() : std::vector<std::string>{};
}

std::string SimTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void SimTest::WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}
