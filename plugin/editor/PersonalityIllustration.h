#pragma once
#include <array>

#include "platform/igraphics/core/IBitmap.h"
#include "platform/igraphics/core/IControl.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/editor/IllustrationSlices.h"

class Vantrel;

// The flavour's printed illustration over the front panel, behind the controls, and the title
// over it. The artwork is cut into nine slices that stretch independently (the slice table), so
// its fixed parts stay beside the controls. TWIN and SCREAM in dual mode have artworks of their own. It
// ignores the mouse. Main thread only.
class PersonalityIllustration : public iplug::igraphics::IControl, public FlavorArt {
 public:
  static constexpr const auto& kArtIndex = vantrel_ui::kArtIndex;

  PersonalityIllustration(Vantrel* plug, const iplug::igraphics::IRECT& bounds);

  void OnInit() override;
  void LoadFlavor(int f) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

 private:
  void DrawSlices(iplug::igraphics::IGraphics& g, const iplug::igraphics::IBitmap& art,
                  const vantrel_ui::SliceStops& stops);

  Vantrel* mPlug;
  std::array<iplug::igraphics::IBitmap, vantrel_ui::kNumArtSlots> mArt;                  // by art slot
  std::array<iplug::igraphics::IBitmap, vantrel_ui::kDualArtworkFiles.size()> mDualArt;  // by flavour
};
