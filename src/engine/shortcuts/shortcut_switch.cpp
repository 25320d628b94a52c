#include <atomic>

#include "engine/shortcuts/shortcuts.h"

namespace zq::engine {
namespace {

std::atomic<bool> shortcutsEnabled{true};

}  // namespace

bool ShortcutsEnabled() { return shortcutsEnabled.load(std::memory_order_relaxed); }

void EnableShortcuts(bool enabled) { shortcutsEnabled.store(enabled, std::memory_order_relaxed); }

}  // namespace zq::engine
