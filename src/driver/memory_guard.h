// Running out of memory is the one failure that travels as an exception; the driver ends it here.
#pragma once

#include <new>
#include <stdexcept>

namespace zq {

// The result of `work`, or that of `onShortage` when the work asked for more memory than there is.
template <typename Work, typename OnShortage>
auto GuardMemory(Work work, OnShortage onShortage) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return onShortage();
  } catch (const std::length_error&) {
    return onShortage();
  }
}

}  // namespace zq
