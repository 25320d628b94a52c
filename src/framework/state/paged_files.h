// The numbered file units and the shared pool of their page buffers, whose layout only the paged
// file layer knows.
#pragma once

#include <memory>

namespace zq {

// The units and their page buffers.
class PagedFiles {
 public:
  PagedFiles();
  ~PagedFiles();

  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zq
