// Keeps the C library's number formats independent of whatever locale the host has chosen.
#pragma once

#include <memory>

namespace zq::platform {

// While this lives, the calling thread uses the plain "C" locale.
class PlainLocaleScope {
 public:
  PlainLocaleScope();
  ~PlainLocaleScope();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zq::platform
