#include "plugin/editor/FlavorImages.h"

#include "FilterEngine/Params.h"
#include "plugin/editor/FlavorPalette.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/editor/IllustrationSlices.h"

namespace vantrel_ui {

std::string KnobBaseFile(const std::string& sheet) {
  constexpr size_t kExtensionLength = 4;  // ".png"
  return sheet.substr(0, sheet.size() - kExtensionLength) + "-base.png";
}

std::string GrainFile(int f) { return std::string(kPalettes[static_cast<size_t>(f)].slug) + "-grain.png"; }

std::vector<std::string> FlavorImageFiles(int f, bool margins) {
  const FlavorTheme& theme = themes[static_cast<size_t>(f)];
  std::vector<std::string> files;
  for (const char* sheet : {theme.art, theme.small})
    if (sheet) {
      files.emplace_back(sheet);
      files.push_back(KnobBaseFile(sheet));
    }
  if (theme.plate) files.emplace_back(theme.plate);
  files.emplace_back(kArtworkFiles[static_cast<size_t>(kArtIndex[static_cast<size_t>(f)])]);
  if (const char* dual = kDualArtworkFiles[static_cast<size_t>(f)]) files.emplace_back(dual);
  if (margins) files.push_back(GrainFile(f));
  return files;
}

std::vector<std::string> ImageFilesInVisitOrder(int current, bool margins) {
  std::vector<std::string> files = FlavorImageFiles(current, margins);
  for (int distance = 1; distance < fe::kNumFlavors; ++distance)
    for (int f : {current + distance, current - distance})
      if (f >= 0 && f < fe::kNumFlavors)
        for (std::string& file : FlavorImageFiles(f, margins)) files.push_back(std::move(file));
  return files;
}

}  // namespace vantrel_ui
