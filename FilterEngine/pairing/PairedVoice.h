#pragma once
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/dsp/Shapers.h"
#include "FilterEngine/flavors/Flavor.h"

namespace fe {

// Every flavour's model also runs both channels side by side: it names the voice type that
// holds its state and ramped coefficients for a LanePair, and lists the same fields on its
// one-channel instances through Fields(). At each coefficient update the left instance's
// Coeffs() retarget the pair. A flavour that smooths a control of its own per update does that
// in AdvanceControls(), run on both instances first, and gives PairCoeffs(left, right), since
// its channels' controls may then differ.
template <class F>
concept HasPairVoice = requires {
  typename F::PairVoice;
};

namespace paired_voice_detail {
template <class Fn, std::size_t... I>
void ForEachIndex(Fn&& fn, std::index_sequence<I...>) {
  (fn(std::integral_constant<std::size_t, I>{}), ...);
}
}  // namespace paired_voice_detail

// Loads the left and right instances' fields into the lanes of `pair`. A voice whose channels
// keep storage of their own (delay lines) binds to the instances' storage instead.
template <class PairV, class F>
void ZipChannels(PairV& pair, F& left, F& right) {
  if constexpr (requires { pair.Bind(left, right); }) pair.Bind(left, right);
  auto p = pair.Fields();
  auto l = left.Fields();
  auto r = right.Fields();
  constexpr std::size_t kCount = std::tuple_size_v<decltype(p)>;
  static_assert(kCount == std::tuple_size_v<decltype(l)>);
  paired_voice_detail::ForEachIndex([&](auto i) { std::get<i>(p) = LanePair(std::get<i>(l), std::get<i>(r)); },
                                    std::make_index_sequence<kCount>{});
}

// Stores the lanes of `pair` back into the left and right instances.
template <class PairV, class F>
void UnzipChannels(PairV& pair, F& left, F& right) {
  auto p = pair.Fields();
  auto l = left.Fields();
  auto r = right.Fields();
  constexpr std::size_t kCount = std::tuple_size_v<decltype(p)>;
  paired_voice_detail::ForEachIndex(
      [&](auto i) {
        std::get<i>(l) = std::get<i>(p).Left();
        std::get<i>(r) = std::get<i>(p).Right();
      },
      std::make_index_sequence<kCount>{});
}

// The drive shaper of flavour F on both lanes: its own paired form (given both instances when
// it reads their controls), or the default tanh.
template <class F>
LanePair PairDriveShape(const F& left, const F& right, LanePair x) {
  if constexpr (requires { left.DriveShapeOf(right, x); }) {
    return left.DriveShapeOf(right, x);
  } else if constexpr (requires { F::DriveShapeOf(x); }) {
    return F::DriveShapeOf(x);
  } else {
    static_assert(std::is_same_v<decltype(&F::DriveShape), decltype(&Flavor::DriveShape)>,
                  "a flavour with its own drive shaper gives its templated form as DriveShapeOf");
    return PadeTanh(x);
  }
}

}  // namespace fe
