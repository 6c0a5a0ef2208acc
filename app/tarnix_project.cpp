/*
 * Loads the settings, builds the main window before the trace window, then runs the event loop.
 */
#include "app/tarnix_project.h"

#include "app/settings_unit.h"
#include "app/tarnix_unit.h"
#include "diagnostics/ltrace_unit.h"

int TarnixMain() {
  const TTarnixSettings settings = LoadSettings();
  TTarnix_Form mainForm(settings);
  TTrace_Form traceForm;
  plat::Toolkit().Run(mainForm.Form());
  return 0;
}
