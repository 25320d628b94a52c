/*
 * Chooses each conversion by the run's utf8Text flag: when it is set, the wide conversions use
 * UTF-8 and the 8-bit ones only copy; otherwise the text is converted from or to ANSI.
 */
#include "framework/text/run_text.h"

#include "framework/run_context.h"

namespace zq {

std::u16string TextToWide(const RunContext& run, std::string_view text) {
  return run.zqvars.utf8Text ? Utf8ToWide(text) : AnsiToWide(text);
}

std::string WideToText(const RunContext& run, std::u16string_view text) {
  return run.zqvars.utf8Text ? WideToUtf8(text) : WideToAnsi(text);
}

std::string TextToUtf8(const RunContext& run, std::string_view text) {
  return run.zqvars.utf8Text ? std::string(text) : LocaleStringToUTF8String(text);
}

std::string Utf8ToText(const RunContext& run, std::string_view text) {
  return run.zqvars.utf8Text ? std::string(text) : Utf8ToAnsi(text);
}

}  // namespace zq
