/*
 * Builds the factory presets once and hands out one shared, read-only bank. Each record starts as
 * a full copy of the defaults in kPSpecs, and a short list of settings then overwrites some of
 * them, so a record has a value for every parameter. A parameter that a record leaves out follows
 * its default, so changing a default in kPSpecs also changes the presets that do not set it.
 */
#include "FilterEngine/FactoryPresets.h"

#include <initializer_list>

namespace fe {
namespace {

struct Setting {
  PParam param;
  // Whole numbers such as 350 fit in the rows because they are constants that a double holds
  // exactly; a run-time int inside the braces would be a narrowing conversion and not compile.
  double value;
};

// Nothing here clamps a value or checks its range, so a row must already hold valid ones. The two
// texts are kept as pointers, not copied: BuildBank passes string literals, which live as long as
// the program.
FactoryPreset MakePreset(const char* name, const char* useWith, std::initializer_list<Setting> settings) {
  FactoryPreset preset{name, useWith, {}};
  // Must run before the settings are applied, or the defaults would wipe them out. One index
  // serves both arrays, so kPSpecs has to be in PParam order.
  for (int i = 0; i < kNumParams; ++i) preset.values[i] = kPSpecs[i].def;
  // In CREAM - Velvet Ladder this replaces seven defaults, among them kCutoff with 350 and kPeak
  // with 0.25, while kType, kSource and kMix keep theirs. If a row names a parameter twice, the
  // later entry wins.
  for (const Setting& s : settings) preset.values[s.param] = s.value;
  return preset;
}

// SPEED values are written to 17 significant digits: they pin the stored doubles exactly.
std::array<FactoryPreset, kNumFactoryPresets> BuildBank() {
  // The number of rows must match kNumFactoryPresets: 1 for Init plus 2 for each of 11 flavours
  // makes 23. A row too many does not compile, but a row too few does, and leaves a last record
  // with null texts and zero values. Init and the CREAM rows set no kFlavor, so they run on
  // whichever flavour kPSpecs has as the default.
  return {{
      MakePreset("Init", "Any audio", {}),
      MakePreset("CREAM - Velvet Ladder", "Saw/sub bass",
                 {{kCutoff, 350}, {kPeak, 0.25}, {kDrive, 0.2}, {kMove, 0.25}, {kSpeed, 0.42254902000712835},
                  {kKeyTrack, 0}, {kOutput, 2.8}}),
      MakePreset("CREAM - Rubber Funk", "Plucked bass or muted guitar",
                 {{kCutoff, 550}, {kPeak, 0.55}, {kType, 0.5}, {kDrive, 0.15}, {kMove, 0.35},
                  {kSpeed, 0.3494850021680094}, {kKeyTrack, 0}, {kOutput, -3.5}}),
      MakePreset("ACID - Warehouse Squelch", "Saw bass sequence plus MIDI",
                 {{kFlavor, 1}, {kCutoff, 250}, {kPeak, 0.8}, {kType, 0.05}, {kDrive, 0.35}, {kSource, 2},
                  {kMove, 0.6}, {kSpeed, 0.41470233384070704}, {kKeyTrack, 0}, {kOutput, -3.5}}),
      MakePreset("ACID - Silver Wire", "Square bass sequence plus MIDI",
                 {{kFlavor, 1}, {kCutoff, 750}, {kPeak, 0.9}, {kType, 0.55}, {kDrive, 0.45}, {kSource, 2},
                  {kMove, 0.35}, {kSpeed, 0.28387831319289425}, {kKeyTrack, 0}, {kOutput, -0.5}}),
      MakePreset("SAND - Wasp Nest", "Saw bass or drum loop",
                 {{kFlavor, 2}, {kCutoff, 800}, {kPeak, 0.75}, {kDrive, 0.55}, {kMove, 0.2},
                  {kSpeed, 0.30102999566398114}, {kKeyTrack, 0}, {kOutput, -6.7}}),
      MakePreset("SAND - Hollow Rotor", "Sustained chord or noise",
                 {{kFlavor, 2}, {kPeak, 0.45}, {kType, 0.5}, {kDrive, 0.25}, {kSource, 1}, {kMove, 0.2},
                  {kSpeed, 0.16908759378408314}, {kKeyTrack, 0}, {kOutput, -4.9}}),
      MakePreset("SCREAM - Twin Peaks Growl", "Saw bass",
                 {{kFlavor, 3}, {kDrive, 0.5}, {kMove, 0.2}, {kSpeed, 0.38907562519182176}, {kKeyTrack, 0},
                  {kScreamDual, 1}, {kScreamHpCutoff, 120}, {kScreamLpCutoff, 1200}, {kScreamHpRes, 0.65},
                  {kScreamLpRes, 0.75}, {kOutput, -3.2}}),
      MakePreset("SCREAM - Broken Radio", "Vocal or drum loop",
                 {{kFlavor, 3}, {kDrive, 0.6}, {kKeyTrack, 0}, {kScreamDual, 1}, {kScreamHpCutoff, 600},
                  {kScreamLpCutoff, 2400}, {kScreamLpRes, 0.55}, {kOutput, 6}}),
      MakePreset("LIQUID - Silk Sweep", "Saw chord pad",
                 {{kFlavor, 4}, {kCutoff, 1500}, {kPeak, 0.3}, {kSource, 1}, {kMove, 0.15},
                  {kSpeed, 0.08261761959384908}, {kKeyTrack, 0}, {kOutput, -3.7}}),
      MakePreset("LIQUID - Dub Glass", "Short chord stabs",
                 {{kFlavor, 4}, {kCutoff, 550}, {kPeak, 0.65}, {kDrive, 0.15}, {kMove, 0.25},
                  {kSpeed, 0.5484550065040282}, {kKeyTrack, 0}, {kOutput, -10.9}}),
      MakePreset("CHAOS - Railed Bass", "Low saw or square riff",
                 {{kFlavor, 5}, {kCutoff, 300}, {kPeak, 0.88}, {kDrive, 0.45}, {kMove, 0.2},
                  {kSpeed, 0.3494850021680094}, {kKeyTrack, 0}, {kOutput, -14.6}, {kChaosBite, 0.65}}),
      MakePreset("CHAOS - Factory Siren", "Sustained synth or noise",
                 {{kFlavor, 5}, {kPeak, 0.95}, {kType, 1}, {kDrive, 0.35}, {kSource, 1}, {kMove, 0.12},
                  {kSpeed, 0.24904673946840777}, {kKeyTrack, 0}, {kOutput, -12.1}, {kChaosBite, 0.85}}),
      MakePreset("GATE - Wooden Steps", "Continuous triangle/sine plus MIDI",
                 {{kFlavor, 6}, {kCutoff, 4000}, {kPeak, 0.15}, {kType, 0.5}, {kDrive, 0}, {kSource, 2},
                  {kKeyTrack, 0}, {kGateTail, 0.5}, {kGateStrike, 0.8}, {kOutput, 6}, {kGateShape, 0.8}}),
      MakePreset("GATE - Felt Lantern", "Sustained soft chord/noise plus MIDI",
                 {{kFlavor, 6}, {kCutoff, 2500}, {kPeak, 0.1}, {kType, 0.5}, {kDrive, 0}, {kSource, 2},
                  {kKeyTrack, 0}, {kGateTail, 1.8}, {kGateStrike, 0.65}, {kOutput, 6}, {kGateShape, 0.1}}),
      MakePreset("TWIN - Stereo Vowels", "Bright sustained chord",
                 {{kFlavor, 7}, {kSource, 1}, {kMove, 0.15}, {kSpeed, 0.13082402064781276}, {kKeyTrack, 0},
                  {kTwinResA, 0.65}, {kTwinResB, 0.65}, {kOutput, -4.7}}),
      MakePreset("TWIN - Crossed Air", "Pad or room/overhead loop",
                 {{kFlavor, 7}, {kKeyTrack, 0}, {kTwinCutoffA, 900}, {kTwinCutoffB, 900}, {kTwinResA, 0.25},
                  {kTwinResB, 0.25}, {kTwinTypeB, 1}, {kOutput, -1.3}}),
      MakePreset("COMB - Struck Strings", "Drum loop or percussion plus MIDI",
                 {{kFlavor, 8}, {kCutoff, 261.63}, {kPeak, 0.88}, {kDrive, 0.15}, {kSource, 2}, {kMix, 0.8},
                  {kOutput, 6}}),
      MakePreset("COMB - Jet Stream", "Pad, guitar or drum bus",
                 {{kFlavor, 8}, {kCutoff, 700}, {kPeak, 0.6}, {kType, 1}, {kSource, 1}, {kMove, 0.55},
                  {kSpeed, 0.04435404645757872}, {kKeyTrack, 0}, {kOutput, 1.2}}),
      MakePreset("WAH - Envelope Clav", "Clean funk guitar or clav",
                 {{kFlavor, 9}, {kCutoff, 380}, {kPeak, 0.75}, {kType, 1}, {kDrive, 0.2}, {kMove, 0.75},
                  {kSpeed, 0.3266062568876718}, {kKeyTrack, 0}, {kOutput, 5.1}}),
      MakePreset("WAH - Rocking Pedal", "Driven guitar or saw bass",
                 {{kFlavor, 9}, {kCutoff, 850}, {kPeak, 0.7}, {kDrive, 0.45}, {kSource, 1}, {kMove, 0.45},
                  {kSpeed, 0.27276317724425986}, {kKeyTrack, 0}, {kOutput, 0.6}}),
      MakePreset("CHIP - Breadbin Bass", "Saw or square bass",
                 {{kFlavor, 10}, {kCutoff, 420}, {kPeak, 0.65}, {kDrive, 0.4}, {kMove, 0.45},
                  {kSpeed, 0.4515449934959717}, {kKeyTrack, 0}, {kOutput, -0.8}}),
      MakePreset("CHIP - Notch Arcade", "Chord stabs or arpeggio",
                 {{kFlavor, 10}, {kCutoff, 1400}, {kPeak, 0.5}, {kType, 1}, {kDrive, 0.25}, {kSource, 1},
                  {kMove, 0.5}, {kSpeed, 0.4517935989460363}, {kKeyTrack, 0}, {kOutput, 0.3}}),
  }};
}

}  // namespace

const std::array<FactoryPreset, kNumFactoryPresets>& FactoryPresets() {
  // The language runs this initialisation once even if several threads make the first call
  // together; the others wait until the bank is complete.
  static const std::array<FactoryPreset, kNumFactoryPresets> bank = BuildBank();
  return bank;
}

}  // namespace fe
