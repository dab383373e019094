/*
 * Compares the plug-in's current plain values with stored sets in parameter order, stopping at the
 * first difference, and copies them out for saving.
 */
#include "plugin/presets/PresetIdentity.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/FactoryPresets.h"
#include "plugin/Vantrel.h"

namespace {

constexpr double kRelativeTolerance = 1e-6;

bool IsCompared(int paramIdx) { return paramIdx != fe::kPing && paramIdx < fe::kFirstPerfParam; }

}  // namespace

bool SameValue(double current, double stored) {
  // A stored 20000 accepts a difference of 0.02, a stored 0 one of 0.000001. With NaN the
  // comparison is false.
  return std::abs(current - stored) <= std::max(std::abs(stored), 1.0) * kRelativeTolerance;
}

bool SettingsEqual(const Vantrel& plug, const double* values) {
  for (int i = 0; i < fe::kFirstPerfParam; ++i)
    if (IsCompared(i) && !SameValue(plug.GetParam(i)->Value(), values[i])) return false;
  return true;
}

int MatchingFactoryPreset(const Vantrel& plug) {
  const auto& bank = fe::FactoryPresets();
  for (int i = 0; i < fe::kNumFactoryPresets; ++i)
    if (SettingsEqual(plug, bank[i].values)) return i;
  return -1;
}

PresetValues SettingsSnapshot(const Vantrel& plug) {
  PresetValues values{};
  // PING, though skipped when comparing, is copied at its current value.
  for (int i = 0; i < fe::kNumParams; ++i)
    values[i] = i >= fe::kFirstPerfParam ? fe::kPSpecs[i].def : plug.GetParam(i)->Value();
  return values;
}
