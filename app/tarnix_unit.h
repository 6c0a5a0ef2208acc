// The main window.
#pragma once

#include <memory>

#include "platform/platform.h"

class TTarnix_Form {
 public:
  TTarnix_Form();
  ~TTarnix_Form();
  TTarnix_Form(const TTarnix_Form&) = delete;
  TTarnix_Form& operator=(const TTarnix_Form&) = delete;

  plat::IForm& Form() { return *FForm; }

 private:
  void FormCreate();

  std::unique_ptr<plat::IForm> FForm;
};

extern TTarnix_Form* Tarnix_Form;
