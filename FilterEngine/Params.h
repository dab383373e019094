#pragma once

namespace fe {

// Index of every parameter: plug-in parameter index, table row, state-chunk slot and
// preset value slot all at once. 33..41 are the performance parameters, never stored.
enum PParam : int {
  kFlavor = 0,
  kCutoff,
  kPeak,
  kType,
  kDrive,
  kSource,
  kMove,
  kSpeed,
  kMix,
  kPing,
  kProcessing,
  kKeyTrack,
  kPingSense,
  kTwinDual,
  kTwinCutoffA,
  kTwinCutoffB,
  kTwinResA,
  kTwinResB,
  kTwinTypeA,
  kTwinTypeB,
  kTwinBalance,
  kTwinLink,
  kScreamDual,
  kScreamHpCutoff,
  kScreamLpCutoff,
  kScreamHpRes,
  kScreamLpRes,
  kGateTail,
  kGateStrike,
  kOutput,
  kStereoSpread,
  kGateShape,
  kChaosBite,
  kPerfXY,
  kPerfX,
  kPerfY,
  kPerfWah,
  kPerfWahPos,
  kPerfKill,
  kPerfRise,
  kPerfDry,
  kPerfStrike,
};

constexpr int kNumParams = 42;
constexpr int kFirstPerfParam = kPerfXY;

// One row of the parameter table, in the parameter's own unit (Hz, dB, entry index, 0..1).
struct PSpec {
  const char* name;
  double min;
  double max;
  double def;
};

// Internal linkage on purpose: each unit holds its own identical, never-written copy.
constexpr PSpec kPSpecs[kNumParams] = {
    {"FLAVOR", 0, 10, 0},
    {"CUTOFF", 20, 20000, 1200},
    {"PEAK", 0, 1, 0.35},
    {"TYPE", 0, 1, 0},
    {"DRIVE", 0, 1, 0.1},
    {"SOURCE", 0, 2, 0},
    {"MOVE", -1, 1, 0},
    {"SPEED", 0, 1, 0.4},
    {"MIX", 0, 1, 1},
    {"PING", 0, 1, 0},
    {"PROCESSING", 0, 1, 1},
    {"KEY TRACK", 0, 1, 1},
    {"PING SENSE", 0, 1, 0.5},
    {"TWIN DUAL", 0, 1, 1},
    {"TWIN CUTOFF A", 20, 20000, 600},
    {"TWIN CUTOFF B", 20, 20000, 1800},
    {"TWIN RES A", 0, 1, 0.35},
    {"TWIN RES B", 0, 1, 0.35},
    {"TWIN TYPE A", 0, 1, 0},
    {"TWIN TYPE B", 0, 1, 0},
    {"TWIN BALANCE", 0, 1, 0.5},
    {"TWIN LINK", 0, 1, 0},
    {"SCREAM DUAL", 0, 1, 0},
    {"SCREAM HP CUTOFF", 20, 20000, 200},
    {"SCREAM LP CUTOFF", 20, 20000, 2000},
    {"SCREAM HP RES", 0, 1, 0.35},
    {"SCREAM LP RES", 0, 1, 0.35},
    {"GATE TAIL", 0.25, 4, 1},
    {"GATE STRIKE", 0, 1, 1},
    {"OUTPUT", -24, 12, 0},
    {"STEREO SPREAD", 0, 1, 1},
    {"GATE SHAPE", 0, 1, 0},
    {"CHAOS BITE", 0, 1, 0},
    {"PERF XY", 0, 1, 0},
    {"PERF X", 0, 1, 0.5},
    {"PERF Y", 0, 1, 0.35},
    {"PERF WAH", 0, 1, 0},
    {"PERF WAH POS", 0, 1, 0.5},
    {"PERF KILL", 0, 1, 0},
    {"PERF RISE", 0, 1, 0},
    {"PERF DRY", 0, 1, 0},
    {"PERF STRIKE", 0, 1, 0},
};

// The value of the FLAVOR parameter and the index of every per-flavour table.
enum FlavorId : int {
  kFlavorCream = 0,
  kFlavorAcid,
  kFlavorSand,
  kFlavorScream,
  kFlavorLiquid,
  kFlavorChaos,
  kFlavorGate,
  kFlavorTwin,
  kFlavorComb,
  kFlavorWah,
  kFlavorChip,
};

constexpr int kNumFlavors = 11;
constexpr int kNumSources = 3;

// Entries of the enumerated parameters, by value.
constexpr const char* kFlavorTexts[kNumFlavors] = {"CREAM", "ACID", "SAND", "SCREAM", "LIQUID", "CHAOS",
                                                   "GATE",  "TWIN", "COMB", "WAH",    "CHIP"};
constexpr const char* kSourceTexts[kNumSources] = {"FOLLOW", "WAVE", "PLAY"};

// Display name of a flavour; "?" for an id outside 0..10.
const char* FlavorName(FlavorId flavor);

}  // namespace fe
