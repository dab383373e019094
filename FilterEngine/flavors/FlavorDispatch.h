#pragma once
#include "FilterEngine/Params.h"
#include "FilterEngine/flavors/AcidFilter.h"
#include "FilterEngine/flavors/ChaosFilter.h"
#include "FilterEngine/flavors/ChipFilter.h"
#include "FilterEngine/flavors/CombFilter.h"
#include "FilterEngine/flavors/CreamFilter.h"
#include "FilterEngine/flavors/GateFilter.h"
#include "FilterEngine/flavors/LiquidFilter.h"
#include "FilterEngine/flavors/SandFilter.h"
#include "FilterEngine/flavors/ScreamFilter.h"
#include "FilterEngine/flavors/TwinFilter.h"
#include "FilterEngine/flavors/WahFilter.h"

namespace fe {

// Calls fn.template operator()<Class>() with the class of flavour `id`; CREAM for any id
// outside 0..10. Instances (Make) and the signal path (ProcessBlock) both come from here,
// so the path always drives an instance of the class it was compiled for.
template <typename Fn>
decltype(auto) WithFlavorClass(int id, Fn&& fn) {
  switch (id) {
    case kFlavorAcid:
      return fn.template operator()<AcidFilter>();
    case kFlavorSand:
      return fn.template operator()<SandFilter>();
    case kFlavorScream:
      return fn.template operator()<ScreamFilter>();
    case kFlavorLiquid:
      return fn.template operator()<LiquidFilter>();
    case kFlavorChaos:
      return fn.template operator()<ChaosFilter>();
    case kFlavorGate:
      return fn.template operator()<GateFilter>();
    case kFlavorTwin:
      return fn.template operator()<TwinFilter>();
    case kFlavorComb:
      return fn.template operator()<CombFilter>();
    case kFlavorWah:
      return fn.template operator()<WahFilter>();
    case kFlavorChip:
      return fn.template operator()<ChipFilter>();
    default:
      return fn.template operator()<CreamFilter>();
  }
}

}  // namespace fe
