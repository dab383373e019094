// vantrel_art <folder>: draws every image the editor loads, for each flavour: the knob sprite
// sheets (big and small) with their bases, the panel plate, the paper grain tile and the printed
// illustration (plus the dual ones of TWIN and SCREAM). Everything comes from fixed numbers and the tables the
// editor itself reads, so every build draws the same pixels and the art matches the editor.
#include <cstdio>
#include <filesystem>
#include <string>

#include "plugin/editor/FlavorPalette.h"
#include "plugin/editor/IllustrationSlices.h"
#include "tools/art/ArtCommon.h"
#include "tools/art/KnobArt.h"
#include "tools/art/PlateArt.h"
#include "tools/art/PrintedArt.h"

namespace {

constexpr int kTwin = 7;

bool DrawFlavour(int f, const std::filesystem::path& out) {
  const vantrel_ui::FlavorPalette& palette = vantrel_ui::kPalettes[static_cast<size_t>(f)];
  const std::string name = palette.slug;
  bool ok = true;
  for (const auto& [suffix, cell] : {std::pair<std::string, int>{"", art::kBigCell}, {"-small", art::kSmallCell}}) {
    ok &= art::Save(art::DrawKnobSheet(palette, cell), out / (name + suffix + ".png"));
    ok &= art::Save(art::DrawKnobBase(palette, cell), out / (name + suffix + "-base.png"));
  }
  cairo_surface_t* grain = art::DrawGrain(f);
  ok &= art::Save(art::DrawPlate(f, grain), out / (name + "-plate.png"));
  ok &= art::Save(grain, out / (name + "-grain.png"));
  const int slot = vantrel_ui::kArtIndex[static_cast<size_t>(f)];
  ok &= art::Save(art::DrawPrinted(f, false), out / vantrel_ui::kArtworkFiles[static_cast<size_t>(slot)]);
  if (const char* dualFile = vantrel_ui::kDualArtworkFiles[static_cast<size_t>(f)])
    ok &= art::Save(art::DrawPrinted(f, true), out / dualFile);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vantrel_art <folder>\n");
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  bool ok = true;
  for (int f = 0; f < vantrel_ui::kNumPalettes; ++f) ok &= DrawFlavour(f, out);
  return ok ? 0 : 1;
}
