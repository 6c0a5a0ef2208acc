// The trace messenger M and the trace window: the program's only log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/platform.h"

namespace plat {
class IButton;
class IForm;
class ILabel;
class IMemo;
}  // namespace plat

// One value of a trace line: text, whole number, real number or truth value.
class TTraceValue {
 public:
  TTraceValue() = default;  // a value not given: empty text
  TTraceValue(const std::string& s) : FText(s) {}
  TTraceValue(std::string_view s) : FText(s) {}
  TTraceValue(const char* s) : FText(s ? s : "") {}
  TTraceValue(char c) : FText(1, c) {}
  TTraceValue(bool b) : FText(b ? "True" : "False") {}
  template <typename T,
            std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>, int> = 0>
  TTraceValue(T v) : FText(std::to_string(v)) {}
  template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  TTraceValue(T v) : FText(FormatReal(static_cast<double>(v))) {}

  const std::string& Text() const { return FText; }
  // General format, up to 15 significant digits, the user's decimal separator.
  static std::string FormatReal(double v);

 private:
  std::string FText;
};

class TTrace_Form;

class TMessenger {
 public:
  // Each line is also written to standard output; tools whose output is their result turn it off.
  bool EchoToStdout = true;

  // Joins the values: the first as it is, each later non-empty one after a single space.
  static std::string BuildLine(const std::vector<TTraceValue>& values);

  template <typename... Ts>
  void Mess(const Ts&... values) {
    static_assert(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 9, "one to nine values");
    MessLine(BuildLine({TTraceValue(values)...}));
  }
  // Each string of the list as its own line.
  void Mess(const std::vector<std::string>& lines);
  void Mess(plat::TPoint p);

  template <typename... Ts>
  void Warning(const Ts&... values) {
    static_assert(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 9, "one to nine values");
    WarningLine(BuildLine({TTraceValue(values)...}));
  }
  template <typename... Ts>
  void Error(const Ts&... values) {
    static_assert(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 9, "one to nine values");
    ErrorLine(BuildLine({TTraceValue(values)...}));
  }
  template <typename... Ts>
  void Suivi(int32_t channel, const Ts&... values) {
    static_assert(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 9, "one to nine values");
    // One value is the line as it stands (every acquisition says where it is on channel 1).
    if constexpr (sizeof...(Ts) == 1) SuiviLine(channel, TTraceValue(values...).Text());
    else SuiviLine(channel, BuildLine({TTraceValue(values)...}));
  }
  void SuiviSetColor(int32_t channel, plat::TColor color);
  plat::TColor SuiviGetColor(int32_t channel);
  void Refresh();
  // Writes the whole log to "./trace.txt", CR LF line ends; a file that cannot be written is skipped.
  void Save();

  // Appends one built line: to the window when it exists, and to standard output when one is open.
  void MessLine(const std::string& line);
  void WarningLine(const std::string& line);
  void ErrorLine(const std::string& line);
  void SuiviLine(int32_t channel, const std::string& line);
};

// The messenger, created before any window.
extern TMessenger M;

inline constexpr const char* CONST_TRACE_FILENAME = "./trace.txt";

// The trace window: ten follow-up labels, a "clear" button and the log memo.
class TTrace_Form {
 public:
  TTrace_Form();
  ~TTrace_Form();
  TTrace_Form(const TTrace_Form&) = delete;
  TTrace_Form& operator=(const TTrace_Form&) = delete;

  plat::IForm& Form() { return *FForm; }
  plat::IMemo& Trace_Memo() { return *FMemo; }
  // Channel label n, 1 to 10.
  plat::ILabel& Label(int32_t n) { return *FLabels.at(static_cast<size_t>(n - 1)); }
  plat::IButton& Button1() { return *FButton1; }

  // A line was added to the memo (kept for the next save while the file can be appended to).
  void NoteLine(const std::string& line);
  // Makes FileName hold every line of the memo, CR LF ends. When the memo only grew since the
  // last save to that same file and the file is as that save left it, the new lines are appended;
  // otherwise the file is rewritten. Same bytes either way. A file that cannot be written is skipped.
  void SaveLog(const char* FileName);

 private:
  void ClearLog();
  bool CanAppend(const std::string& path) const;

  // What the last save left in the file: which file, how many memo lines, how many bytes; only
  // meaningful while FSaveValid. FUnsaved holds the lines added since.
  bool FSaveValid = false;
  std::string FSavedPath;
  int64_t FSavedLineCount = 0;
  uint64_t FSavedBytes = 0;
  // As they will be appended to the file, each ended by CR LF (one buffer: a day without a warning
  // gathers hundreds of thousands of lines).
  std::string FUnsaved;
  int64_t FUnsavedLines = 0;

  std::unique_ptr<plat::IForm> FForm;
  std::vector<std::unique_ptr<plat::ILabel>> FLabels;
  std::unique_ptr<plat::IButton> FButton1;
  std::unique_ptr<plat::IMemo> FMemo;
};

// The trace window while it exists; nullptr before it is created and after it is destroyed.
extern TTrace_Form* Trace_Form;
