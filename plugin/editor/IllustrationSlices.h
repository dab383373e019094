#pragma once
// Where each flavour's printed illustration lands: the artwork (460 x 640 units) is cut into
// nine pieces by two inner stops on each axis, and each piece is stretched onto its place on the
// 460 x 652 panel so the picture's fixed parts stay beside the front controls. The editor draws
// through this table and the art generator draws the artwork through its inverse.
#include <array>

#include "FilterEngine/Params.h"

namespace vantrel_ui {

inline constexpr float kArtworkWidth = 460.f;
inline constexpr float kArtworkHeight = 640.f;
inline constexpr int kNumArtSlots = 11;

// The art slot of each flavour, in fe::FlavorId order.
inline constexpr auto kArtIndex = std::to_array({0, 1, 3, 4, 5, 6, 7, 2, 8, 9, 10});
static_assert(kArtIndex.size() == fe::kNumFlavors, "one art slot per flavour");

// The artwork file of each art slot.
inline constexpr auto kArtworkFiles = std::to_array<const char*>(
    {"cream-printed-v1.png", "acid-printed-v1.png", "twin-printed-v1.png", "sand-printed-v1.png",
     "scream-printed-v1.png", "liquid-printed-v1.png", "chaos-printed-v1.png", "gate-printed-v1.png",
     "comb-printed-v1.png", "wah-printed-v1.png", "chip-printed-v1.png"});
static_assert(kArtworkFiles.size() == kNumArtSlots, "one artwork per art slot");
// The artwork a flavour shows in dual mode, in fe::FlavorId order; null where the single one
// serves both. TWIN and SCREAM put their two cutoff knobs where the single print has its big
// dial's ring and its response plot, so each has a print laid out for its dual knobs.
inline constexpr auto kDualArtworkFiles =
    std::to_array<const char*>({nullptr, nullptr, nullptr, "scream-dual-printed-v1.png", nullptr, nullptr, nullptr,
                                "twin-dual-printed-v1.png", nullptr, nullptr, nullptr});
static_assert(kDualArtworkFiles.size() == fe::kNumFlavors, "one entry per flavour");

// Four stops per axis: first, two inner, last. Source stops in artwork units, destination stops
// in panel points.
struct SliceStops {
  std::array<float, 4> srcX, srcY, dstX, dstY;
};

inline constexpr std::array<SliceStops, kNumArtSlots> kSlices{{
    {{0, 1, 459, 460}, {0, 170, 615, 640}, {0, 1, 459, 460}, {0, 174, 597, 652}},
    {{0, 1, 459, 460}, {0, 140, 550, 640}, {0, 1, 459, 460}, {0, 179, 610, 652}},
    {{0, 70, 397, 460}, {0, 138, 561, 640}, {0, 190, 444, 460}, {0, 184, 598, 652}},
    {{0, 70, 390, 460}, {0, 120, 560, 640}, {0, 170, 436, 460}, {0, 214, 592, 652}},
    {{0, 1, 459, 460}, {0, 130, 600, 640}, {0, 1, 459, 460}, {0, 172, 592, 652}},
    {{0, 1, 459, 460}, {0, 490, 580, 640}, {0, 1, 459, 460}, {0, 557, 597, 652}},
    {{0, 1, 459, 460}, {0, 1, 639, 640}, {0, 1, 459, 460}, {0, 1, 651, 652}},
    {{0, 1, 459, 460}, {0, 60, 580, 640}, {0, 1, 459, 460}, {0, 172, 592, 652}},
    {{0, 1, 459, 460}, {0, 1, 639, 640}, {0, 1, 459, 460}, {0, 1, 651, 652}},
    {{0, 1, 459, 460}, {0, 1, 639, 640}, {0, 1, 459, 460}, {0, 1, 651, 652}},
    {{0, 1, 459, 460}, {0, 1, 639, 640}, {0, 1, 459, 460}, {0, 1, 651, 652}},
}};

}  // namespace vantrel_ui
