/*
 * Holds three process-wide settings in atomics; relaxed order suffices because each stands alone
 * and publishes no other data.
 */
#include "engine/shortcuts/shortcut_switch.h"

#include <atomic>

namespace zq::engine {
namespace {

std::atomic<bool> shortcutsEnabled{true};

bool ProcessorHasWideRegisters() {
#if defined(__x86_64__) || defined(__i386__)
  // Needed before the check below, as this first runs during static initialization.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}

std::atomic<bool> wideRegistersEnabled{ProcessorHasWideRegisters()};

// A few megabytes: more than the tables of most jobs, little beside the records of a batch.
constexpr std::size_t kDefaultSideBySideBytes = std::size_t{8} << 20;
std::atomic<std::size_t> sideBySideBytes{kDefaultSideBySideBytes};

}  // namespace

bool ShortcutsEnabled() { return shortcutsEnabled.load(std::memory_order_relaxed); }

void EnableShortcuts(bool enabled) { shortcutsEnabled.store(enabled, std::memory_order_relaxed); }

bool WideRegistersEnabled() { return wideRegistersEnabled.load(std::memory_order_relaxed); }

void EnableWideRegisters(bool enabled) {
  // On a processor without AVX2 this stores false even when asked to enable, so RunSweep never
  // enters code it cannot execute.
  wideRegistersEnabled.store(enabled && ProcessorHasWideRegisters(), std::memory_order_relaxed);
}

std::size_t SideBySideBytes() { return sideBySideBytes.load(std::memory_order_relaxed); }

// With 0, no table that has cells fits a turn, so CountSweep counts each where it lies.
void SetSideBySideBytes(std::size_t bytes) {
  sideBySideBytes.store(bytes, std::memory_order_relaxed);
}

}  // namespace zq::engine
