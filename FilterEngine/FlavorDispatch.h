#pragma once
#include "FilterEngine/Params.h"
#include "FilterEngine/flavors/AcidFilter.h"
#include "FilterEngine/flavors/ChipFilter.h"
#include "FilterEngine/flavors/CreamFilter.h"
#include "FilterEngine/flavors/GateFilter.h"
#include "FilterEngine/flavors/LiquidFilter.h"
#include "FilterEngine/flavors/SandFilter.h"
#include "FilterEngine/flavors/ScreamFilter.h"
#include "FilterEngine/flavors/TwinFilter.h"
#include "FilterEngine/flavors/WahFilter.h"

namespace fe {

// The class that runs each flavour. A flavour whose model is not built yet runs as CREAM.
template <int Id>
struct FlavorClass {
  using type = CreamFilter;
};
template <>
struct FlavorClass<kFlavorAcid> {
  using type = AcidFilter;
};
template <>
struct FlavorClass<kFlavorSand> {
  using type = SandFilter;
};
template <>
struct FlavorClass<kFlavorScream> {
  using type = ScreamFilter;
};
template <>
struct FlavorClass<kFlavorLiquid> {
  using type = LiquidFilter;
};
template <>
struct FlavorClass<kFlavorGate> {
  using type = GateFilter;
};
template <>
struct FlavorClass<kFlavorTwin> {
  using type = TwinFilter;
};
template <>
struct FlavorClass<kFlavorWah> {
  using type = WahFilter;
};
template <>
struct FlavorClass<kFlavorChip> {
  using type = ChipFilter;
};

// Calls fn.template operator()<Class>() with the class of flavour `id`; CREAM for any id
// outside 0..10. Instances (Make) and the signal path (ProcessBlock) both come from here,
// so the path always drives an instance of the class it was compiled for.
template <typename Fn>
decltype(auto) WithFlavorClass(int id, Fn&& fn) {
  switch (id) {
    case kFlavorAcid: return fn.template operator()<FlavorClass<kFlavorAcid>::type>();
    case kFlavorSand: return fn.template operator()<FlavorClass<kFlavorSand>::type>();
    case kFlavorScream: return fn.template operator()<FlavorClass<kFlavorScream>::type>();
    case kFlavorLiquid: return fn.template operator()<FlavorClass<kFlavorLiquid>::type>();
    case kFlavorChaos: return fn.template operator()<FlavorClass<kFlavorChaos>::type>();
    case kFlavorGate: return fn.template operator()<FlavorClass<kFlavorGate>::type>();
    case kFlavorTwin: return fn.template operator()<FlavorClass<kFlavorTwin>::type>();
    case kFlavorComb: return fn.template operator()<FlavorClass<kFlavorComb>::type>();
    case kFlavorWah: return fn.template operator()<FlavorClass<kFlavorWah>::type>();
    case kFlavorChip: return fn.template operator()<FlavorClass<kFlavorChip>::type>();
    default: return fn.template operator()<CreamFilter>();
  }
}

}  // namespace fe
