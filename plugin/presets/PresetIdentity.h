#pragma once
#include <array>

#include "FilterEngine/Params.h"

class Vantrel;

// Comparing the plug-in's settings with stored presets, for the name the preset bar shows and
// the items its menu checks. PING and the performance parameters are momentary, so they never
// make settings differ. Main thread only.

// Plain values in fe::PParam order.
using PresetValues = std::array<double, fe::kNumParams>;

// Whether a current value equals a stored one: within a millionth of the stored value (of 1 for
// values below 1 in size). A value that is not a number equals nothing.
bool SameValue(double current, double stored);

// Whether the plug-in's settings equal values.
bool SettingsEqual(const Vantrel& plug, const double* values);

// The lowest index of a factory preset equal to the plug-in's settings, or -1.
int MatchingFactoryPreset(const Vantrel& plug);

// The settings as a saved state holds them: the current values, the performance parameters at
// their defaults.
PresetValues SettingsSnapshot(const Vantrel& plug);
