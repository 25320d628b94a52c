// For `for (auto& item : Reversed(items))`. The standard library's views would do, but the clang
// that builds the fuzzer cannot compile them.
#pragma once

#include <span>

namespace zq {

template <typename T>
struct ReversedItems {
  std::span<T> items;

  auto begin() const { return items.rbegin(); }
  auto end() const { return items.rend(); }
};

// The items must outlive the loop.
template <typename Items>
auto Reversed(Items&& items) {
  const std::span all(items.data(), items.size());
  return ReversedItems<typename decltype(all)::element_type>{all};
}

}  // namespace zq
