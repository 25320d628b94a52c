// Numbers in a statement. "U" is the undefined value, except to rtint16.
#pragma once

#include <cstdint>
#include <optional>

namespace zq::compiler {

struct COMRTI;

std::optional<double> rtreal(COMRTI& rt);
std::optional<int> rtint16(COMRTI& rt);
std::optional<std::int32_t> rtint32(COMRTI& rt);
std::optional<std::int64_t> rtint64(COMRTI& rt);

}  // namespace zq::compiler
