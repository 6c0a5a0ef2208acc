#include "app/tarnix_project.h"

#include "app/tarnix_unit.h"
#include "diagnostics/ltrace_unit.h"

int TarnixMain() {
  TTarnix_Form mainForm;
  TTrace_Form traceForm;
  plat::Toolkit().Run(mainForm.Form());
  return 0;
}
