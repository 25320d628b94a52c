// Whether the shortcuts are used, and how a sweep counts.
#pragma once

#include <cstddef>

namespace zq::engine {

// On unless turned off. Tests turn them off for a while, to hold every file that a job writes with
// them to what the plain instructions write.
bool ShortcutsEnabled();
void EnableShortcuts(bool enabled);

// How a sweep counts: with the processor's wider registers when it has them (on by default where it
// does), and how many bytes of cells it lays side by side at once. Tests narrow both, to hold the
// other ways of counting to the plain instructions too.
bool WideRegistersEnabled();
void EnableWideRegisters(bool enabled);
std::size_t SideBySideBytes();
void SetSideBySideBytes(std::size_t bytes);

}  // namespace zq::engine
