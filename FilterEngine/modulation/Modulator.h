#pragma once
#include <cstdint>

#include "FilterEngine/smoothing/Smoothing.h"

namespace fe {

// The engine's single modulation source, stepped once per engine-rate sample. SOURCE picks what
// drives the cutoff offset: the input's envelope (FOLLOW), a sine LFO (WAVE) or a MIDI-played
// envelope with key tracking (PLAY). Every mode also reports triggers that strike GATE and COMB.
// The engine owns it and sets it through its setters; the plug-in reaches its note state through
// the engine's NoteOn and NoteOff between sub-blocks, on the audio thread like everything else.
class Modulator {
 public:
  static constexpr int32_t kFollow = 0;
  static constexpr int32_t kWave = 1;

  // Rate-dependent coefficients (attack, slow follower) and those that follow SPEED.
  void SetRate(double sampleRate);
  // SPEED: follower release 20 ms..2 s, LFO 0.05..2000 Hz, note release 20 ms..4 s.
  void SetSpeed(double s);
  // PING SENSE: 0 switches onset detection off; 1 is the most sensitive.
  void SetPingSense(double s);
  // SOURCE: kFollow, kWave or anything else for PLAY.
  void SetMode(int32_t sourceMode) { mode = sourceMode; }
  // MOVE, -1..1: how far and which way the source moves the cutoff.
  void SetMove(double amount) { move = amount; }
  // KEY TRACK, 0..1: how much of the played note's distance from middle C the cutoff follows.
  void SetKeyTrack(double amount) { keyTrack = amount; }

  void NoteOn(int noteNumber, double noteVelocity);
  // Only the held note releases the envelope; there is no note stack.
  void NoteOff(int noteNumber);

  // Clears the followers, LFO, note envelope and pending trigger. The last note's number,
  // velocity and attack phase stay.
  void Reset();

  // One engine-rate sample: returns the cutoff offset in octaves and sets trigger to 0 or 0..1.
  double Next(double inL, double inR, double& trigger);

  double Rate() const { return fs; }
  int32_t Mode() const { return mode; }
  double LfoHz() const { return lfoInc * fs; }
  // The MIDI note state the last note-on and note-off left.
  int32_t Note() const { return note; }
  double KeyOffset() const { return keyOffset; }
  double Velocity() const { return velocity; }
  bool Held() const { return held; }

 private:
  // Settings.
  double fs = 48000.0;
  int32_t mode = kFollow;  // 0 FOLLOW, 1 WAVE, any other value PLAY
  double move = 0.0;       // -1..1
  double speed = 0.4;      // 0..1, kept for reference; the coefficients below carry it
  double keyTrack = 1.0;   // 0..1
  double threshold = 0.2;  // onset threshold of the follower
  double attackCoef = 0.0;
  double releaseCoef = 0.0;
  double playReleaseCoef = 0.0;
  double lfoInc = 0.0;

  // Running state.
  OnePole<double> fastEnv;  // attacks and releases toward the input level
  OnePole<double> slowEnv;  // follows fastEnv more slowly
  double lfoPhase = 0.0;
  bool armed = false;  // an onset fired; waits for the slow follower to overtake before re-arming
  OnePole<double> playEnv;
  double keyOffset = 0.0;  // octaves from middle C of the last note-on
  double velocity = 0.0;
  double pendingTrigger = 0.0;  // a note-on's trigger, delivered by the next Next
  int32_t note = -1;
  bool attacking = false;
  bool held = false;

  double Follow(double inL, double inR, double& trigger);
  double Wave(double& trigger);
  double Play();
};

}  // namespace fe
