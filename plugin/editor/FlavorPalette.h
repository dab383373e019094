#pragma once
// The paper and ink of every flavour, in fe::FlavorId order, as plain bytes. The editor's theme
// table and the build-time art generator both read this one table, so the drawn art and the
// editor's own colours can never drift apart. Depends on nothing, so the generator can use it.
#include <array>
#include <cstdint>

namespace vantrel_ui {

struct Rgb {
  uint8_t r, g, b;
  constexpr bool operator==(const Rgb&) const = default;
};

struct FlavorPalette {
  const char* slug;  // lower-case flavour name: the stem of every image file of the flavour
  Rgb paper;
  Rgb ink;
};

inline constexpr int kNumPalettes = 11;

inline constexpr std::array<FlavorPalette, kNumPalettes> kPalettes{{
    {"cream", {220, 213, 192}, {40, 35, 27}},
    {"acid", {230, 232, 225}, {37, 48, 30}},
    {"sand", {31, 33, 29}, {235, 204, 71}},
    {"scream", {25, 28, 27}, {230, 232, 213}},
    {"liquid", {26, 65, 77}, {220, 235, 232}},
    {"chaos", {41, 79, 103}, {233, 227, 214}},
    {"gate", {231, 227, 209}, {40, 64, 73}},
    {"twin", {196, 202, 203}, {33, 40, 36}},
    {"comb", {150, 163, 135}, {36, 44, 30}},
    {"wah", {92, 33, 36}, {240, 226, 198}},
    {"chip", {62, 50, 128}, {226, 222, 252}},
}};

}  // namespace vantrel_ui
