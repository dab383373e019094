/*
 * Prepares a model by calling its virtual hooks in a fixed order, and gives the optional hooks
 * their defaults.
 */
#include "FilterEngine/flavors/Flavor.h"

#include "FilterEngine/dsp/Shapers.h"

namespace fe {

void PrepareFlavor(Flavor& flavor, double rate, int interval) {
  flavor.fs = rate;
  flavor.OnInit();
  flavor.Reset();
  // OnInit and Reset have run with the old interval; OnCoeffInterval, called next, reads the new
  // one.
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
