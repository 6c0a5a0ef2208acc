// tarnix-inspect's command line: the input is the words after the program's name, one a line,
// dispatched to the subcommands as the program's main does. The files they may name are the
// small ones put in the working folder at the start (image.bmp, block.png, table.db, route.ini,
// strings.lua); a word with a path separator ends the input, so that nothing outside that folder
// is read.
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/routereport_unit.h"
#include "fuzz/fuzz_support.h"
#include "tools/blockreport.h"
#include "tools/tablereport.h"

namespace {

struct TSubcommand {
  const char* Name;
  int (*Run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

const TSubcommand kSubcommands[] = {
    {"route", InspectRouteCommand},
    {"block", InspectBlockCommand},
    {"table", InspectTableCommand},
};

void PutFixtures() {
  namespace fs = std::filesystem;
  const fs::path seeds = fs::path(TARNIX_FUZZ_CORPUS_DIR);
  const std::pair<const char*, const char*> files[] = {
      {"fuzz_image/small24.bmp", "image.bmp"},
      {"fuzz_image/block_1024x768.png", "block.png"},
      {"fuzz_table/persodb.db", "table.db"},
      {"fuzz_route/durotar.ini", "route.ini"},
      {"fuzz_saved_variables/orvane.lua", "strings.lua"},
  };
  std::error_code ec;
  for (const auto& [from, to] : files) fs::copy_file(seeds / from, to, fs::copy_options::overwrite_existing, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::WorkDir(), PutFixtures(), true);
  (void)ready;
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != '\n') {
      word += static_cast<char>(data[i]);
      continue;
    }
    if (word.find_first_of("/\\") != std::string::npos) return 0;
    words.push_back(word);
    word.clear();
  }
  if (words.empty()) return 0;
  std::ostringstream out, err;
  for (const TSubcommand& s : kSubcommands)
    if (words[0] == s.Name) {
      s.Run(std::vector<std::string>(words.begin() + 1, words.end()), out, err);
      break;
    }
  return 0;
}
