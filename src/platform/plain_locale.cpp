/*
 * Installs the locale on construction and restores the previous one before its own handle is
 * freed, since the destructor's body runs ahead of the members' destructors.
 */
#include "platform/plain_locale.h"

#include "platform/system_locale.h"

namespace zq::platform {

struct PlainLocaleScope::State {
  SystemLocale plain{LC_ALL_MASK, "C"};
  locale_t previous = uselocale(plain.get());
};

PlainLocaleScope::PlainLocaleScope() : state_(std::make_unique<State>()) {}

PlainLocaleScope::~PlainLocaleScope() { uselocale(state_->previous); }

}  // namespace zq::platform
