#include "support/sim_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string MakeWorkDir() {
  std::string pattern = (fs::temp_directory_path() / "tarnix-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return fs::temp_directory_path().string();
  return pattern;
}
}  // namespace

SimTest::SimTest()
    : FPreviousDir(fs::current_path().string()), FWorkDir(MakeWorkDir()), FSim(1), FGuard(FSim) {
  fs::current_path(FWorkDir);
  FTrace = std::make_unique<TTrace_Form>();
}

SimTest::~SimTest() {
  FTrace.reset();
  std::error_code ec;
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
