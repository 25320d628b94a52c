// Data errors and warnings that the execution engine logs in a line of their own, without a message
// number. A host that reads the log tells them from the subject of the message below them by these
// words.
#pragma once

#include <string_view>

namespace zq {

// "Value 123.0 too big for $10-11"
inline constexpr std::string_view kValueNotice = "Value ";
inline constexpr std::string_view kTooBigNotice = " too big for $";
// "No room left for value 4 in $63-64*1"
inline constexpr std::string_view kNoRoomNotice = "No room left for value ";

// "Warning: wave1.csv has no column for $age"
inline constexpr std::string_view kWarningNotice = "Warning: ";
inline constexpr std::string_view kNoColumnNotice = " has no column for $";

inline bool IsDataErrorNotice(std::string_view line) {
  return (line.starts_with(kValueNotice) && line.find(kTooBigNotice) != line.npos) ||
         line.starts_with(kNoRoomNotice);
}

inline bool IsNoticeOfItsOwn(std::string_view line) {
  return IsDataErrorNotice(line) ||
         (line.starts_with(kWarningNotice) && line.find(kNoColumnNotice) != line.npos);
}

}  // namespace zq
