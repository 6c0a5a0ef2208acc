// Small helpers the main window and its tabs share to create a control where it belongs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/toolkit.h"

namespace ui {

// These helpers create a control through the current toolkit, give it its bounds and caption, and
// hand it back to the caller. Place does the common part: it takes ownership of a fresh control,
// sets it up and returns that ownership, leaving the caption untouched when none is given. The
// label, button and group makers are thin layers over it that differ in the toolkit call and the
// way they take their size.
template <typename T>
std::unique_ptr<T> Place(std::unique_ptr<T> control, int32_t left, int32_t top, int32_t width, int32_t height,
                         const std::string& caption = "") {
  control->SetBounds(left, top, width, height);
  if (!caption.empty()) control->SetCaption(caption);
  return control;
}

inline std::unique_ptr<plat::ILabel> MakeLabel(plat::IControl& parent, int32_t left, int32_t top, int32_t width,
                                               const std::string& caption) {
  return Place(plat::Toolkit().CreateLabel(parent), left, top, width, 16, caption);
}

inline std::unique_ptr<plat::IButton> MakeButton(plat::IControl& parent, plat::TRect r, const std::string& caption) {
  return Place(plat::Toolkit().CreateButton(parent), r.Left, r.Top, r.Width(), r.Height(), caption);
}

inline std::unique_ptr<plat::IPanel> MakeGroup(plat::IControl& parent, plat::TRect r, const std::string& caption) {
  return Place(plat::Toolkit().CreateGroupBox(parent), r.Left, r.Top, r.Width(), r.Height(), caption);
}

// An up-down with the edit that shows its position.
inline void MakeSpinner(plat::IControl& parent, int32_t left, int32_t top, int32_t min, int32_t max, int32_t position,
                        std::unique_ptr<plat::IEdit>& edit, std::unique_ptr<plat::IUpDown>& updown) {
  edit = Place(plat::Toolkit().CreateEdit(parent), left, top, 40, 21);
  // Starts at left + 40, just where the 40-wide edit ends, so the pair fills 57 by 21.
  updown = Place(plat::Toolkit().CreateUpDown(parent), left + 40, top, 17, 21);
  // Range, then edit, then position: the starting value arrives once its limits and its display
  // are in place.
  updown->SetRange(min, max);
  updown->SetAssociate(edit.get());
  updown->SetPosition(position);
}

}  // namespace ui
