/*
 * Puts messages and questions on the terminal in force and turns typed lines into buttons, list
 * places or paths. Each question passes through AskText, which shows the prompt, reads one line
 * and records whether the input had ended; its callers loop until a line makes sense to them, and
 * stop when it returns nothing. Texts and prompts go through the free Write, which first wipes a
 * progress line still on screen. The terminal in force and both flags are plain globals, so calls
 * from several threads must not overlap.
 */
#include "platform/user_interface.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <utility>

#include "platform/file_system.h"
#include "platform/interrupt.h"

namespace zq::platform {
namespace {

class ProcessTerminal final : public Terminal {
 public:
  void Write(std::string_view text) override {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stderr);
  }

  // Reads a byte at a time, so that input behind the answer is left for the host.
  std::optional<std::string> ReadLine() override {
    std::string line;
    while (!InterruptRequested()) {
      char byte = 0;
      const ssize_t count = ::read(STDIN_FILENO, &byte, 1);
      // A signal can cut the read short. Going back to the loop's test ends the wait after an
      // interrupt and reads on after any other signal.
      if (count < 0 && errno == EINTR) continue;
      // End of input or a read error gives nothing only when no byte came before it; an unfinished
      // last line still counts as an answer.
      if (count <= 0 && line.empty()) break;
      if (count <= 0 || byte == '\n') {
        if (line.ends_with('\r')) line.pop_back();
        // Only a terminal echoes the line end that closes the prompt.
        if (::isatty(STDIN_FILENO) == 0) Write("\n");
        return line;
      }
      line.push_back(byte);
    }
    return std::nullopt;
  }

  bool IsInteractive() override { return ::isatty(STDERR_FILENO) != 0; }
};

Terminal* replacedTerminal = nullptr;
bool progressOnScreen = false;
bool lastQuestionUnanswered = false;

void EraseProgress() {
  // The flag is cleared as it is tested, so a progress line is wiped once: back to the first
  // column, then erase to the line's end.
  if (std::exchange(progressOnScreen, false)) CurrentTerminal().Write("\r\033[K");
}

void Write(std::string_view text) {
  EraseProgress();
  CurrentTerminal().Write(text);
}

std::string Trimmed(std::string text) {
  // For text of blanks alone the search gives npos, and npos + 1 is 0, so everything is erased.
  text.erase(text.find_last_not_of(" \t") + 1);
  text.erase(0, text.find_first_not_of(" \t"));
  return text;
}

const char* NameOf(Button button) {
  // The order must follow that of Button, whose value is the index.
  constexpr const char* kNames[] = {"OK", "Cancel", "Retry", "Yes", "No", "Help"};
  return kNames[static_cast<int>(button)];
}

bool Names(const std::string& answer, Button button) {
  // One letter is compared with the first of the name, so "y" is Yes; "ye" fits neither rule, and
  // an empty answer names no button.
  return answer.size() == 1 ? ::strncasecmp(answer.c_str(), NameOf(button), 1) == 0
                            : ::strcasecmp(answer.c_str(), NameOf(button)) == 0;
}

// An empty line presses `preset` when there is one.
Button AskAmong(std::string_view prompt, std::initializer_list<Button> buttons,
                std::optional<Button> preset) {
  std::string question(prompt);
  if (!question.empty()) question += ' ';
  const char* separator = "[";
  for (const Button button : buttons) {
    question.append(std::exchange(separator, "/")).append(NameOf(button));
  }
  question += ']';

  while (const std::optional<std::string> line = AskText(question)) {
    const std::string answer = Trimmed(*line);
    if (answer.empty() && preset) return *preset;
    for (const Button button : buttons) {
      if (Names(answer, button)) return button;
    }
  }
  return std::ranges::count(buttons, Button::Cancel) > 0 ? Button::Cancel : Button::No;
}

std::string CompleteFileName(const FileDialog& dialog, std::string name) {
  std::ranges::replace(name, '\\', '/');
  if (!name.starts_with('/') && !dialog.folder.empty()) {
    name = dialog.folder + (dialog.folder.ends_with('/') ? "" : "/") + name;
  }
  // The search starts behind the last slash, or at 0 without one, so the point in the folder of
  // "v1.2/run" is not taken for an extension.
  const bool hasExtension = name.find('.', name.rfind('/') + 1) != name.npos;
  if (hasExtension || dialog.defaultExtension.empty()) return name;

  // A file that really has no extension can still be opened.
  const std::string extended = name + '.' + dialog.defaultExtension;
  const bool opening = dialog.purpose == FileDialog::Purpose::Open;
  // The bare name wins only for opening, and only if it exists while the extended one does not.
  // When both are missing, the extended path is returned.
  return opening && !Files().Exists(extended) && Files().Exists(name) ? name : extended;
}

}  // namespace

Terminal& CurrentTerminal() {
  static ProcessTerminal processTerminal;
  return replacedTerminal ? *replacedTerminal : processTerminal;
}

Terminal* ReplaceTerminal(Terminal* replacement) {
  return std::exchange(replacedTerminal, replacement);
}

Button ShowBox(std::string_view title, std::string_view text, BoxType type) {
  if (!title.empty()) ShowLine(std::string(title) + ':');
  ShowLine(text);
  switch (type) {
    case BoxType::OkCancel:
      return AskButton("", {Button::Ok, Button::Cancel});
    case BoxType::RetryCancel:
      return AskButton("", {Button::Retry, Button::Cancel});
    case BoxType::YesNo:
      return AskButton("", {Button::Yes, Button::No});
    case BoxType::YesNoDefaultNo:
      // AskButton has no preset and would ask again on an empty line, so this goes to AskAmong
      // directly.
      return AskAmong("", {Button::Yes, Button::No}, Button::No);
    case BoxType::YesNoCancel:
      return AskButton("", {Button::Yes, Button::No, Button::Cancel});
    case BoxType::Ok:
      break;
  }
  return Button::Ok;
}

bool LastQuestionUnanswered() { return lastQuestionUnanswered; }

void ShowLine(std::string_view text) { Write(std::string(text) + '\n'); }

Button AskButton(std::string_view prompt, std::initializer_list<Button> buttons) {
  return AskAmong(prompt, buttons, std::nullopt);
}

std::optional<std::string> AskText(std::string_view prompt) {
  Write(std::string(prompt) + (prompt.empty() || prompt.ends_with(' ') ? "" : " "));
  std::optional<std::string> line = CurrentTerminal().ReadLine();
  // An interrupt also leaves no line, but it does not count as unanswered.
  lastQuestionUnanswered = !line && !InterruptRequested();
  if (!line) Write("(no answer)\n");
  return line;
}

std::optional<std::size_t> AskChoice(std::string_view prompt, std::span<const std::string> choices,
                                     std::optional<std::size_t> preset) {
  ShowLine(prompt);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    ShowLine((preset == i ? "* " : "  ") + std::to_string(i + 1) + ". " + choices[i]);
  }
  while (const std::optional<std::string> line = AskText("Number, or Cancel:")) {
    const std::string answer = Trimmed(*line);
    if (answer.empty() && preset) return preset;
    if (Names(answer, Button::Cancel)) break;

    std::size_t number = 0;
    const char* end = answer.data() + answer.size();
    // The whole answer must be a number: "3" gives place 2, "3x" asks again. An empty or
    // overflowing answer leaves the number at 0, which the range test turns down.
    const bool isNumber = std::from_chars(answer.data(), end, number).ptr == end;
    if (isNumber && number >= 1 && number <= choices.size()) return number - 1;
  }
  return std::nullopt;
}

bool MayWriteFile(const std::string& path) {
  return !Files().Exists(path) ||
         AskButton(path + " already exists. Replace it?", {Button::Yes, Button::No}) == Button::Yes;
}

std::optional<std::string> AskFileName(const FileDialog& dialog) {
  ShowLine(dialog.title);
  if (!dialog.filter.empty()) ShowLine("  " + dialog.filter);
  const std::string prompt =
      dialog.startName.empty() ? "File name:" : "File name [" + dialog.startName + "]:";

  while (const std::optional<std::string> line = AskText(prompt)) {
    std::string answer = Trimmed(*line);
    // Only the full word cancels here, as a single "c" may be a file name.
    if (::strcasecmp(answer.c_str(), NameOf(Button::Cancel)) == 0) break;
    if (answer.empty()) answer = dialog.startName;
    if (answer.empty()) break;

    const std::string path = CompleteFileName(dialog, answer);
    // Save looks up the folder part, up to and including the last slash; for a bare name that part
    // is empty and is not looked up. Refusing to overwrite leads back to the prompt for another
    // name.
    if (dialog.purpose == FileDialog::Purpose::Open) {
      if (Files().Exists(path)) return path;
      ShowLine(path + " was not found.");
    } else if (const std::string folder = path.substr(0, path.rfind('/') + 1);
               !folder.empty() && !Files().Exists(folder)) {
      ShowLine(folder + " was not found.");
    } else if (!dialog.asksToOverwrite || MayWriteFile(path)) {
      return path;
    }
  }
  return std::nullopt;
}

void Beep() {
  if (CurrentTerminal().IsInteractive()) CurrentTerminal().Write("\a");
}

ProgressLine::ProgressLine(std::string_view caption, std::string_view subject)
    : caption_(caption), subject_(subject) {}

ProgressLine::~ProgressLine() { EraseProgress(); }

void ProgressLine::Show(std::string_view status) {
  if (!CurrentTerminal().IsInteractive()) return;
  // Wrapping is switched off meanwhile: a line that wrapped could not be drawn over.
  Write("\033[?7l" + caption_ + ": " + std::string(status) + "  " + subject_ + "\033[?7h");
  // Must follow Write, which clears the flag when it wipes the line before.
  progressOnScreen = true;
}

}  // namespace zq::platform
