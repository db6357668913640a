// The groups of symbol numbers that the program's rules name: which
// symbols carry which reference label or attribute text, and which form
// EDIT opens for them. One table, read by the renderer's labels and by the
// editor; the library's symbols are drawn to agree with it.
#pragma once

#include <span>

namespace vx::model {

// Symbols lo..hi, both included.
struct SymbolRange {
  int lo, hi;
};
using SymbolGroup = std::span<const SymbolRange>;

inline constexpr SymbolRange kCylinders[] = {{1, 5}};
// Motors, pumps, compressors, rotary actuators, vacuum and grippers.
inline constexpr SymbolRange kPowerUnits[] = {{6, 25}};
inline constexpr SymbolRange kAirPreparation[] = {{30, 35}};
inline constexpr SymbolRange kPressureValves[] = {{36, 40}};
// Flow and non-return valves.
inline constexpr SymbolRange kFlowValves[] = {{41, 50}, {111, 112}, {116, 117}, {120, 120}};
inline constexpr SymbolRange kDirectionalValves[] = {{51, 94}, {96, 99}, {101, 110}};
inline constexpr SymbolRange kIndicators[] = {{95, 95}, {100, 100}, {113, 115}, {118, 119}, {122, 124}};
inline constexpr SymbolRange kFluidLogic[] = {{129, 129}, {134, 134}, {139, 139}, {143, 144}, {148, 149}};
inline constexpr SymbolRange kElectronicLogic[] = {{130, 130}, {135, 135}, {140, 140}, {145, 145}, {150, 150}};
// Contacts, push buttons, switches, coils, lamps, solenoids, timers.
inline constexpr SymbolRange kElectricalDevices[] = {{151, 170}, {175, 177}, {179, 182},
                                                     {184, 189}, {191, 194}, {196, 199}};
// Wire and terminal tags.
inline constexpr SymbolRange kTerminalTags[] = {{178, 178}, {183, 183}, {190, 190}, {195, 195}};
// Step-chart steps with their step, condition and action texts; of them,
// those whose action text stands below the symbol and above it; and the
// step-chart action with its action text alone.
inline constexpr SymbolRange kStepChartSteps[] = {{127, 128}, {133, 133}, {138, 138}};
inline constexpr SymbolRange kStepsWithActionBelow[] = {{127, 128}};
inline constexpr SymbolRange kStepsWithActionAbove[] = {{138, 138}};
inline constexpr SymbolRange kStepChartActions[] = {{137, 137}};

constexpr bool inGroup(int symbol, SymbolGroup group) {
  for (const SymbolRange& r : group)
    if (symbol >= r.lo && symbol <= r.hi) return true;
  return false;
}

}  // namespace vx::model
