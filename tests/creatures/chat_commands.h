// Reads the chat-line commands a simulated game window received: each Enter, Ctrl+V, Enter
// sequence of its key log, with the clipboard text pasted by the V and the time of the first Enter.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_platform.h"

struct ChatCommand {
  uint64_t Time;  // the Enter that opens the chat line
  std::string Text;
  friend bool operator==(const ChatCommand&, const ChatCommand&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const ChatCommand& c) {
  return os << "{" << c.Time << ", \"" << c.Text << "\"}";
}

// Hooks the window: the clipboard is remembered at each V key-down, since it is overwritten by
// the next command.
class ChatRecorder {
 public:
  ChatRecorder(sim::SimPlatform& sim, plat::WindowHandle window) : FSim(sim), FWindow(window) {
    sim.Window(window)->OnKey = [this](const sim::KeyEvent& e) {
      if (e.Message == plat::WM_KEYDOWN_ && e.WParam == 86)
        FPasted[FSim.Window(FWindow)->KeyLog.size() - 1] = plat::Clipboard().GetText();
    };
  }

  // The complete command sequences in the key log, in order. A V press outside the exact
  // sequence is returned with the text "<malformed>" so that a test sees it.
  std::vector<ChatCommand> Commands() const {
    const std::vector<sim::KeyEvent>& log = FSim.Window(FWindow)->KeyLog;
    std::vector<ChatCommand> result;
    for (const auto& [index, text] : FPasted) {
      const bool framed =
          index >= 3 && index + 4 < log.size() && IsKey(log[index - 3], plat::WM_KEYDOWN_, plat::VK_RETURN_) &&
          IsKey(log[index - 2], plat::WM_KEYUP_, plat::VK_RETURN_) &&
          IsKey(log[index - 1], plat::WM_KEYDOWN_, plat::VK_CONTROL_) && IsKey(log[index + 1], plat::WM_KEYUP_, 86) &&
          IsKey(log[index + 2], plat::WM_KEYUP_, plat::VK_CONTROL_) &&
          IsKey(log[index + 3], plat::WM_KEYDOWN_, plat::VK_RETURN_) &&
          IsKey(log[index + 4], plat::WM_KEYUP_, plat::VK_RETURN_);
      result.push_back({framed ? log[index - 3].Time : log[index].Time, framed ? text : "<malformed>"});
    }
    return result;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const ChatCommand& c : Commands()) texts.push_back(c.Text);
    return texts;
  }

 private:
  static bool IsKey(const sim::KeyEvent& e, uint32_t message, uint64_t key) {
    return e.Message == message && e.WParam == key;
  }

  sim::SimPlatform& FSim;
  plat::WindowHandle FWindow;
  std::map<size_t, std::string> FPasted;
};
