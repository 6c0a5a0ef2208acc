#include "app/tarnix_unit.h"

#include "diagnostics/ltrace_unit.h"

TTarnix_Form* Tarnix_Form = nullptr;

TTarnix_Form::TTarnix_Form() {
  FForm = plat::Toolkit().CreateForm();
  FForm->SetCaption("Tarnix");
  FForm->SetClientSize(401, 470);
  Tarnix_Form = this;
  FormCreate();
  FForm->Show();
}

TTarnix_Form::~TTarnix_Form() {
  if (Tarnix_Form == this) Tarnix_Form = nullptr;
}

void TTarnix_Form::FormCreate() {
  // Lost: the trace window does not exist yet.
  M.Mess("TForm1.FormCreate");
  const plat::TPoint screen = plat::Screen().ScreenSize();
  FForm->SetPosition(screen.X - FForm->OuterSize().X - 15, 15);
}
