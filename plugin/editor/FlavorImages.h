#pragma once
// The image files each flavour's editor shows, for decoding them ahead of need.
#include <string>
#include <vector>

namespace vantrel_ui {

// The still base drawn under a knob sheet's turning cap: "cream.png" -> "cream-base.png".
std::string KnobBaseFile(const std::string& sheet);

// The grain of flavour f's margins.
std::string GrainFile(int f);

// The files flavour f shows in the editor: both knob sheets and their bases, the plate and the
// printed artwork (and its dual one, where the flavour has one), and with margins their grain.
std::vector<std::string> FlavorImageFiles(int f, bool margins);

// Every flavour's files, flavour current first, then the others nearest to it first: a player
// stepping through the flavours finds the next ones ready soonest.
std::vector<std::string> ImageFilesInVisitOrder(int current, bool margins);

}  // namespace vantrel_ui
