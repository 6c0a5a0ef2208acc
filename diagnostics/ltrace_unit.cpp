/*
 * Turns values into text lines and hands each to the trace window's memo, then to standard output
 * when the echo is on. With no trace window a line is dropped, echo included. Warnings and errors
 * also save the log at once, so the file holds them even if the program stops soon after. A save
 * appends the lines noted since the last one when memo and file still match what that save
 * recorded; otherwise it rewrites the file from the memo.
 */
#include "diagnostics/ltrace_unit.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/platform.h"
#include "platform/toolkit.h"

TMessenger M;
TTrace_Form* Trace_Form = nullptr;

std::string TTraceValue::FormatReal(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", v);
  std::string s(buf);
  // "1.5E-05" -> "1.5E-5", "1E+20" -> "1E20": the exponent without sign padding.
  const size_t e = s.find('E');
  if (e != std::string::npos) {
    std::string mantissa = s.substr(0, e);
    std::string exponent = s.substr(e + 1);
    bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    s = mantissa + "E" + (negative ? "-" : "") + exponent;
  }
  // Lines can be built before a platform is installed; the point then stays as it is.
  const char sep = plat::HasPlatform() ? plat::System().DecimalSeparator() : '.';
  for (char& c : s)
    if (c == '.') c = sep;
  return s;
}

std::string TMessenger::BuildLine(const std::vector<TTraceValue>& values) {
  // An empty first value still counts: "", "a" gives " a", whereas "a", "", "b" gives "a b".
  std::string line = values.empty() ? std::string() : values[0].Text();
  for (size_t i = 1; i < values.size(); ++i) {
    if (values[i].Text().empty()) continue;
    line += ' ';
    line += values[i].Text();
  }
  return line;
}

void TMessenger::MessLine(const std::string& line) {
  if (!Trace_Form) return;
  Trace_Form->Trace_Memo().AddLine(line);
  // Goes with every AddLine: CanAppend compares the memo's line count with the lines noted here,
  // and a line missed would force a rewrite.
  Trace_Form->NoteLine(line);
  if (!EchoToStdout) return;
  // With no console the write simply fails; nothing depends on it.
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

void TMessenger::Mess(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) MessLine(l);
}

void TMessenger::Mess(plat::TPoint p) { Mess("x : ", p.X, "y : ", p.Y); }

void TMessenger::WarningLine(const std::string& line) {
  MessLine("---Warning---");
  MessLine(line);
  Save();
}

void TMessenger::ErrorLine(const std::string& line) {
  MessLine("");
  MessLine("----------ERROR----------");
  MessLine(line);
  Save();
}

// A channel outside 1 to 10 sets no label, but the form is still repainted.
void TMessenger::SuiviLine(int32_t channel, const std::string& line) {
  if (!Trace_Form) return;
  if (channel >= 1 && channel <= 10) {
    Trace_Form->Label(channel).SetCaption(line);
    if (channel == 1) Trace_Form->Label(1).Repaint();
  }
  Trace_Form->Form().Repaint();
}

void TMessenger::SuiviSetColor(int32_t channel, plat::TColor color) {
  if (!Trace_Form || channel < 1 || channel > 10) return;
  Trace_Form->Label(channel).SetFontColor(color);
}

plat::TColor TMessenger::SuiviGetColor(int32_t channel) {
  if (!Trace_Form || channel < 1 || channel > 10) return 0;
  return Trace_Form->Label(channel).FontColor();
}

void TMessenger::Refresh() {
  if (Trace_Form) Trace_Form->Trace_Memo().Repaint();
}

void TMessenger::Save() {
  if (Trace_Form) Trace_Form->SaveLog(CONST_TRACE_FILENAME);
}

void TTrace_Form::NoteLine(const std::string& line) {
  // With no valid save to append to, the next one reads the whole memo, so keeping the line here
  // too would only cost memory.
  if (!FSaveValid) return;
  FUnsaved += line;
  FUnsaved += "\r\n";
  ++FUnsavedLines;
}

// The file keeps the old lines until the next save, which rewrites it because FSaveValid is now
// false.
void TTrace_Form::ClearLog() {
  FMemo->Clear();
  FSaveValid = false;
  FUnsaved.clear();
  FUnsavedLines = 0;
}

bool TTrace_Form::CanAppend(const std::string& path) const {
  if (!FSaveValid || path != FSavedPath) return false;
  // With 10 lines saved and 3 noted the memo must hold 13; another count means that it changed by
  // some other way.
  if (FMemo->LineCount() != FSavedLineCount + FUnsavedLines) return false;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  return !ec && size == FSavedBytes;
}

void TTrace_Form::SaveLog(const char* FileName) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(FileName, ec);
  // Compared as an absolute path, since "./trace.txt" names another file once the current
  // directory changes.
  const std::string path = ec ? std::string(FileName) : absolute.string();
  const bool append = !ec && CanAppend(path);
  std::string text;
  int64_t lineCount = 0;
  if (append) {
    // Takes the pending text without copying it; the line count must be read before it is reset
    // below.
    text.swap(FUnsaved);
    lineCount = FUnsavedLines;
  } else {
    for (const std::string& l : FMemo->Lines()) text += l + "\r\n", ++lineCount;
  }
  // Stays false until the write has succeeded, so a failure at any point below makes the next save
  // a full rewrite.
  FSaveValid = false;
  const uint64_t bytes = text.size();
  FUnsaved.clear();
  FUnsaved.shrink_to_fit();
  FUnsavedLines = 0;
  // Read-only folder, locked file or a write that failed half-way: a rewrite leaves the old file
  // whole, and a half-written tail is cut off again.
  const bool written = append ? plat::WriteFileData(FileName, text, true) : plat::ReplaceFile(FileName, text);
  // The failure is reported with MessLine, because Error would save again and come back here.
  if (!written) {
    std::error_code cut;
    // FSavedBytes is still the size before this append, which is where the file must end.
    if (append) std::filesystem::resize_file(FileName, FSavedBytes, cut);
    // Said in the log itself, which keeps every line; the next save rewrites the file whole.
    M.MessLine(std::string("TTrace_Form.SaveLog : impossible d'ecrire le fichier ") + FileName);
    return;
  }
  if (ec) return;
  // After 500 saved bytes, an append of 20 gives 520, the size CanAppend will expect next time.
  FSavedBytes = append ? FSavedBytes + bytes : bytes;
  FSavedLineCount = append ? FSavedLineCount + lineCount : lineCount;
  FSavedPath = path;
  FSaveValid = true;
}

TTrace_Form::TTrace_Form() {
  plat::IToolkit& tk = plat::Toolkit();
  FForm = tk.CreateForm();
  FForm->SetCaption("Trace");
  FForm->SetClientSize(481, 280);
  for (int32_t n = 1; n <= 10; ++n) {
    auto label = tk.CreateLabel(*FForm);
    // Four labels to a row: label 6 gets row 1, column 1, so it stands at 99, 20.
    const int32_t row = (n - 1) / 4, col = (n - 1) % 4;
    label->SetBounds(4 + col * 95, 2 + row * 18, 93, 16);
    label->SetCaption("Label" + std::to_string(n));
    label->SetFontColor(0);
    FLabels.push_back(std::move(label));
  }
  FButton1 = tk.CreateButton(*FForm);
  FButton1->SetBounds(400, 0, 75, 22);
  FButton1->SetCaption("clear");
  FButton1->SetOnClick([this] { ClearLog(); });
  FMemo = tk.CreateMemo(*FForm);
  FMemo->SetBounds(4, 60, 472, 216);
  FForm->SetOnClose([this] {
    // A secondary window only hides: it keeps its log and keeps collecting lines.
    M.Mess("1");
    FForm->Hide();
    return false;
  });
  // Set only now that the labels and the memo exist, since the messenger uses them as soon as it
  // sees a window.
  Trace_Form = this;
  FForm->Show();
}

TTrace_Form::~TTrace_Form() {
  // Cleared first, so that a line written during the teardown is dropped instead of reaching a
  // destroyed memo; the controls then go before the form they were created on.
  if (Trace_Form == this) Trace_Form = nullptr;
  FMemo.reset();
  FButton1.reset();
  FLabels.clear();
  FForm.reset();
}
