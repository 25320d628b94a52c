// Boxes, dialogs and the progress line, in terminal form: texts and prompts go to standard error,
// answers come from standard input, one a line. At the end of input every question is cancelled,
// so an unattended run never waits. What a dialog asks, and in which order, is its subsystem's.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zq::platform {

// The seam: a test replaces it to script the answers and read what was shown. All text is UTF-8.
struct Terminal {
  virtual ~Terminal() = default;
  virtual void Write(std::string_view text) = 0;
  // The next line without its line end; nothing at the end of input or after an interrupt.
  virtual std::optional<std::string> ReadLine() = 0;
  // True when a person is watching, so that a line can be redrawn in place.
  virtual bool IsInteractive() = 0;
};

Terminal& CurrentTerminal();

// Puts another terminal in force (null: the process's own) and returns the one it replaces.
Terminal* ReplaceTerminal(Terminal* replacement);

enum class Button { Ok, Cancel, Retry, Yes, No, Help };

enum class BoxType { Ok, OkCancel, RetryCancel, YesNo, YesNoDefaultNo, YesNoCancel };

// A box with only OK does not wait. At the end of input the answer is Cancel, or No without it.
Button ShowBox(std::string_view title, std::string_view text, BoxType type);

// True when the latest question went without an answer because the input had ended: nobody chose
// its Cancel or No.
bool LastQuestionUnanswered();

// Shows one line of a dialog or of the display window.
void ShowLine(std::string_view text);

// Asks until one of the buttons is named, in full or by its first letter. At the end of input the
// answer is Cancel, or No when Cancel is not offered.
Button AskButton(std::string_view prompt, std::initializer_list<Button> buttons);

// The line typed; nothing at the end of input.
std::optional<std::string> AskText(std::string_view prompt);

// Shows a numbered list and asks until a number of it is typed; returns the 0-based choice. An
// empty line takes `preset` when there is one. Nothing for Cancel and at the end of input.
std::optional<std::size_t> AskChoice(std::string_view prompt, std::span<const std::string> choices,
                                     std::optional<std::size_t> preset = std::nullopt);

struct FileDialog {
  enum class Purpose { Open, Save };  // Open insists on an existing file, Save on its folder.
  Purpose purpose = Purpose::Open;
  std::string title;
  std::string folder;            // Relative answers are taken from here.
  std::string startName;         // Taken by an empty answer; without one that answer cancels.
  std::string filter;            // The kinds of file wanted, in words.
  std::string defaultExtension;  // Without its point; added to an answer that has none.
  bool asksToOverwrite = true;   // False when the caller asks in its own words.
};

// True when there is no such file, or the user agrees to replace it.
bool MayWriteFile(const std::string& path);

// The full path chosen; nothing for Cancel and at the end of input.
std::optional<std::string> AskFileName(const FileDialog& dialog);

void Beep();

// The progress dialog. It is gone when this is destroyed.
class ProgressLine {
 public:
  ProgressLine(std::string_view caption, std::string_view subject);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Draws nothing unless a person is watching.
  void Show(std::string_view status);

 private:
  std::string caption_;
  std::string subject_;
};

}  // namespace zq::platform
