/*
 * Turns a JobBundle into a string and back. Each content is preceded by its length, so it may hold
 * line ends or any other bytes without escapes.
 */
#include "support/job_bundle.h"

#include "framework/text/numbers.h"

namespace zq::test {
namespace {

// These names share one space with the file names; the colon sets them apart.
constexpr std::string_view kScript = ":script";
constexpr std::string_view kParameters = ":parameters";
constexpr std::string_view kAnswer = ":answer";

std::string_view TakeLine(std::string_view& bytes) {
  const std::string_view line = bytes.substr(0, bytes.find('\n'));
  // The line end is removed too. The last line may lack one, and the minimum then keeps the count
  // within the bytes left.
  bytes.remove_prefix(std::min(bytes.size(), line.size() + 1));
  return line;
}

}  // namespace

std::string PackBundle(const JobBundle& bundle) {
  std::string bytes;
  const auto add = [&](std::string_view name, const std::string& content) {
    // The answer "yes" becomes ":answer", "3" and "yes", each with a line end.
    bytes += std::string(name) + '\n' + std::to_string(content.size()) + '\n' + content + '\n';
  };
  add(kScript, bundle.script);
  add(kParameters, bundle.parameters);
  for (const std::string& answer : bundle.answers) add(kAnswer, answer);
  for (const auto& [name, content] : bundle.files) add(name, content);
  return bytes;
}

JobBundle UnpackBundle(std::string_view bytes) {
  JobBundle bundle;
  while (!bytes.empty()) {
    const std::string_view name = TakeLine(bytes);
    const auto length = static_cast<std::size_t>(LeadingInteger(TakeLine(bytes)));
    // Equality stops as well, because a line end must follow the content. A negative length
    // becomes huge when cast and also ends here, with the earlier entries kept.
    if (length >= bytes.size()) break;
    const std::string content(bytes.substr(0, length));
    bytes.remove_prefix(length + 1);
    if (name == kScript) {
      bundle.script = content;
    } else if (name == kParameters) {
      bundle.parameters = content;
    } else if (name == kAnswer) {
      bundle.answers.push_back(content);
    } else {
      bundle.files[std::string(name)] = content;
    }
  }
  return bundle;
}

}  // namespace zq::test
