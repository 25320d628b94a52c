// An owned locale of the C library. For the platform layer's own use.
#pragma once

#include <locale.h>

namespace zq::platform {

class SystemLocale {
 public:
  // An empty name is the user's own locale. One that is not installed gives the "C" locale.
  SystemLocale(int categories, const char* name) : handle_(newlocale(categories, name, nullptr)) {
    if (!handle_) handle_ = newlocale(categories, "C", nullptr);
  }
  ~SystemLocale() { freelocale(handle_); }
  SystemLocale(const SystemLocale&) = delete;
  SystemLocale& operator=(const SystemLocale&) = delete;

  locale_t get() const { return handle_; }

 private:
  locale_t handle_;
};

}  // namespace zq::platform
