/*
 * Produces one cutoff offset in octaves and one trigger value per sample. Next first hands over
 * any trigger left by NoteOn, then runs just the branch for the current mode, so the state of the
 * other modes stands still. SetRate must precede use, as the envelope coefficients and the LFO
 * increment start at zero.
 */
#include "FilterEngine/modulation/Modulator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "FilterEngine/smoothing/Smoothing.h"

namespace fe {
namespace {

// Below this rate every LFO cycle is slow enough to be heard as a separate strike.
constexpr double kMaxTriggeringLfoHz = 30.0;

// How far each source sweeps the cutoff at full MOVE.
constexpr double kFollowOctaves = 6.0;
constexpr double kWaveOctaves = 4.0;
constexpr double kPlayOctaves = 6.0;
// A threshold no level reaches: PING SENSE at 0 never pings.
constexpr double kNeverPings = 1e9;

// Ends a decaying envelope at exact zero. Negative values return 0 too, so it suits only levels
// that cannot go below zero.
double Flushed(double v) { return v < kFlushLevel ? 0.0 : v; }

}  // namespace

void Modulator::SetRate(double sampleRate) {
  fs = sampleRate;
  attackCoef = OnePoleCoef(0.002, fs);
  slowEnv.coef = OnePoleCoef(0.05, fs);
  // The release coefficients and LFO increment depend on the rate as well, so they are rebuilt
  // from the stored speed.
  SetSpeed(speed);
}

void Modulator::SetSpeed(double s) {
  speed = s;
  // At speed 0.5 the follower releases in 0.2 s, the LFO runs at 10 Hz and notes release in about
  // 0.28 s.
  releaseCoef = OnePoleCoef(std::pow(100.0, s) * 0.02, fs);
  lfoInc = 0.05 * std::pow(40000.0, s) / fs;
  playReleaseCoef = OnePoleCoef(std::pow(200.0, s) * 0.02, fs);
}

void Modulator::SetPingSense(double s) { threshold = s <= 0.0 ? kNeverPings : (1.0 - s) * 0.35 + 0.02; }

void Modulator::NoteOn(int noteNumber, double noteVelocity) {
  note = noteNumber;
  keyOffset = (noteNumber - 60) / 12.0;
  velocity = noteVelocity;
  // Each note attacks from zero, even when it interrupts another that is still sounding.
  playEnv.Snap(0.0);
  attacking = true;
  held = true;
  pendingTrigger = noteVelocity;
}

void Modulator::NoteOff(int noteNumber) {
  if (held && note == noteNumber) {
    held = false;
  }
}

void Modulator::Reset() {
  fastEnv.Snap(0.0);
  slowEnv.Snap(0.0);
  lfoPhase = 0.0;
  armed = false;
  playEnv.Snap(0.0);
  keyOffset = 0.0;
  pendingTrigger = 0.0;
  held = false;
}

double Modulator::Next(double inL, double inR, double& trigger) {
  // Cleared on delivery so a note strikes once, in whichever mode is active; Follow and Wave may
  // overwrite it with their own trigger.
  trigger = pendingTrigger;
  pendingTrigger = 0.0;
  switch (mode) {
    case kFollow:
      return Follow(inL, inR, trigger);
    case kWave:
      return Wave(trigger);
    default:
      return Play();
  }
}

double Modulator::Follow(double inL, double inR, double& trigger) {
  const double level = std::max(std::abs(inL), std::abs(inR));
  fastEnv.target = level;
  // Chosen before the step, by comparing with the envelope's previous value.
  fastEnv.coef = level > fastEnv.value ? attackCoef : releaseCoef;
  const double fast = fastEnv.value = Flushed(fastEnv.Step());
  slowEnv.target = fast;
  const double slow = slowEnv.value = Flushed(slowEnv.Step());
  if (fast - slow > threshold && !armed) {
    // A fast envelope of 0.25 strikes at 0.5; anything up to 0.15 strikes at the 0.3 floor.
    trigger = std::clamp(2.0 * fast, 0.3, 1.0);
    armed = true;
  }
  // Detection is released only when the level has dropped below its slower average, so one
  // sustained sound does not strike repeatedly.
  if (slow > fast) {
    armed = false;
  }
  return std::clamp(2.0 * fast, 0.0, 1.0) * kFollowOctaves * move;
}

double Modulator::Wave(double& trigger) {
  lfoPhase += lfoInc;
  if (lfoPhase >= 1.0) {
    lfoPhase -= 1.0;
    if (LfoHz() < kMaxTriggeringLfoHz) {
      trigger = 1.0;
    }
  }
  return std::sin(2.0 * std::numbers::pi * lfoPhase) * kWaveOctaves * move;
}

double Modulator::Play() {
  if (attacking) {
    playEnv.target = velocity;
    playEnv.coef = attackCoef;
    // The exponential approach would never quite arrive, so the last 0.001 is snapped. A note
    // released early still completes its attack.
    if (velocity - playEnv.Step() < 0.001) {
      playEnv.Snap(velocity);
      attacking = false;
    }
  } else {
    playEnv.target = held ? 0.5 * velocity : 0.0;
    playEnv.coef = playReleaseCoef;
    playEnv.value = Flushed(playEnv.Step());
  }
  // MOVE does not scale key tracking: note 72 at full tracking, with MOVE 0.5 and the envelope at
  // 0.5, gives 1 + 1.5 = 2.5 octaves.
  return keyTrack * keyOffset + kPlayOctaves * move * playEnv.value;
}

}  // namespace fe
