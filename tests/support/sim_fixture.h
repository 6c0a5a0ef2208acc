// The fixture of logic tests: a fresh simulated platform installed for the test, a trace window
// whose lines the test can read, and a private working folder for the files the program writes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diagnostics/ltrace_unit.h"
#include "platform/sim/sim_platform.h"

class SimTest : public ::testing::Test {
 protected:
  SimTest();
  ~SimTest() override;

  sim::SimPlatform& Sim() { return FSim; }
  // The lines of the trace window, first to last.
  std::vector<std::string> TraceLines() const;
  // The working folder of this test (also the current directory while it runs).
  const std::string& WorkDir() const { return FWorkDir; }
  // Reads a whole file; "" when it cannot be read.
  static std::string ReadFile(const std::string& path);
  static void WriteFile(const std::string& path, const std::string& content);

 private:
  std::string FPreviousDir;
  std::string FWorkDir;
  sim::SimPlatform FSim;
  plat::PlatformGuard FGuard;

 protected:
  std::unique_ptr<TTrace_Form> FTrace;
};
