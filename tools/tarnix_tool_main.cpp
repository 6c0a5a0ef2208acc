// tarnix-inspect SUBCOMMAND ...: looks into the program's files the way the program reads them.
// Each subcommand is one entry of the table below.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "core/routereport_unit.h"
#include "tools/blockreport.h"
#include "tools/routepicture.h"
#include "tools/tablereport.h"

namespace {

struct TSubcommand {
  const char* Name;
  const char* Usage;
  int (*Run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

const TSubcommand kSubcommands[] = {
    {"route", INSPECT_ROUTE_PICTURE_USAGE, InspectRoutePictureCommand},
    {"block", INSPECT_BLOCK_USAGE, InspectBlockCommand},
    {"table", INSPECT_TABLE_USAGE, InspectTableCommand},
};

int Usage() {
  std::fputs("usage:\n", stderr);
  for (const TSubcommand& s : kSubcommands) std::fprintf(stderr, "  tarnix-inspect %s\n", s.Usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const TSubcommand& s : kSubcommands)
    if (std::strcmp(argv[1], s.Name) == 0)
      return s.Run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
  std::fprintf(stderr, "tarnix-inspect: unknown subcommand %s\n", argv[1]);
  return Usage();
}
