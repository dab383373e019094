#pragma once
// The names of the image files a flavour's editor shows beside its themed ones.
#include <string>

namespace vantrel_ui {

// The still base drawn under a knob sheet's turning cap: "cream.png" -> "cream-base.png".
std::string KnobBaseFile(const std::string& sheet);

// The grain of flavour f's margins.
std::string GrainFile(int f);

}  // namespace vantrel_ui
