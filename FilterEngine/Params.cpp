/*
 * Range-checks a flavour id before it indexes the shared text table.
 */
#include "FilterEngine/Params.h"

namespace fe {

const char* FlavorName(FlavorId flavor) {
  if (flavor < 0 || flavor >= kNumFlavors) return "?";
  return kFlavorTexts[flavor];
}

}  // namespace fe
