// tarnix-sim: hours of play in seconds, with the figures a player cares about.
#include <iostream>
#include <string>
#include <vector>

#include "tools/simrun.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return simrun::SimMain(args, std::cout, std::cerr);
}
