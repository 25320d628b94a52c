// The pre-processor's limits. Passing one is reported with the limit's name.
#pragma once

#include <cstddef>
#include <string_view>

namespace zq::preproc {

struct Limit {
  std::size_t most;
  std::string_view name;
};

inline constexpr Limit kMaxSources{1000, "ZQPPMAXSCRIPTS"};
inline constexpr Limit kMaxSourceNameBytes{20000, "ZQPPMAXALLNAMES"};
inline constexpr Limit kMaxSourceFrames{20, "ZQPPMAXINSLEVEL"};
inline constexpr Limit kMaxIndexes{10000, "ZQPPMAXINDEXES"};
inline constexpr Limit kMaxLoops{20, "ZQPPMAXLOOPLEVEL"};
inline constexpr Limit kMaxForValues{5000, "ZQPPMAXFORLIST"};
inline constexpr Limit kMaxPushLevels{20, "ZQPPMAXSTACKLEVEL"};
inline constexpr Limit kMaxItems{2'000'000, "ZQPPMAXDSITEMS"};
inline constexpr Limit kMaxParentheses{10, "ZQPPMAXPARENLEVEL"};
inline constexpr Limit kMaxTableColumns{256, "ZQPPMAXDBCOLS"};
inline constexpr Limit kMaxConstructDepth{100, "ZQPPMAXNESTLEVEL"};

// In bytes: the text of an index or an item, and the name of a file or a table.
inline constexpr std::size_t kMaxTextLength = 3000;
inline constexpr std::size_t kMaxFileNameLength = 779;

inline constexpr std::size_t kMaxIndexNameLength = 100;

}  // namespace zq::preproc
