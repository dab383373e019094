/*
 * Derives image file names from a knob sheet's name, whose last four characters are replaced, or
 * from a flavour's palette slug.
 */
#include "plugin/editor/FlavorImages.h"

#include "plugin/editor/FlavorPalette.h"

namespace vantrel_ui {

std::string KnobBaseFile(const std::string& sheet) {
  constexpr size_t kExtensionLength = 4;  // ".png"
  return sheet.substr(0, sheet.size() - kExtensionLength) + "-base.png";
}

std::string GrainFile(int f) { return std::string(kPalettes[static_cast<size_t>(f)].slug) + "-grain.png"; }

}  // namespace vantrel_ui
