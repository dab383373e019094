/*
 * Shared set-up for filter models, plus the default virtual methods a model inherits when it does
 * not override them.
 */
#include "FilterEngine/Flavor.h"

#include <numbers>

namespace fe {

double Prewarp(double freq, double fs) {
  // The ceiling keeps the tangent's argument below pi/2, where it would turn negative; at 48000 Hz
  // it is 23520 Hz.
  const double f = freq < 1.0 ? 1.0 : std::min(freq, 0.49 * fs);
  return std::tan(std::numbers::pi * f / fs);
}

void PrepareFlavor(Flavor& flavor, double rate, int interval) {
  flavor.fs = rate;
  flavor.OnInit();
  flavor.Reset();
  flavor.coeffInterval = interval;
  flavor.OnCoeffInterval();
}

Flavor::~Flavor() = default;
void Flavor::SetChannel(int) {}
void Flavor::SetExtra(PParam, double) {}
void Flavor::Ping(double) {}
double Flavor::DriveShape(double x) const { return PadeTanh(x); }
bool Flavor::CanSelfOscillate() const { return true; }
void Flavor::OnInit() {}
void Flavor::OnCoeffInterval() {}

}  // namespace fe
