#pragma once
#include <array>

#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IBitmap.h"
#include "platform/igraphics/core/IControl.h"
#include "plugin/editor/FlavorTheme.h"

class Vantrel;

// The editor's background, behind every other control: the flavour's paper, its plate on the
// 460 x 652 panel and the title; when the editor is larger than the panel, the margins around
// it (profiles continuing the plate's edges, a darkening away from it, the paper grain and the
// panel's drop shadow). On the back the margins turn to flat paper and the grain fades.
// Images are loaded per flavour on first need and kept. Main thread only.
class FlavorPanel : public iplug::igraphics::IControl, public FlavorArt {
 public:
  FlavorPanel(Vantrel* plug, const iplug::igraphics::IRECT& bounds);

  void OnInit() override;
  void LoadFlavor(int f) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  // The part of Draw around the panel whose top left corner is (ox, oy).
  void DrawMargins(iplug::igraphics::IGraphics& g, int f, float ox, float oy);

  // The drop shadow's blur for flavour f: wider under dark paper, where it shows less.
  static float ShadowBlur(int f);

 private:
  bool BackShown() const;
  void DrawProfiles(iplug::igraphics::IGraphics& g, int f, float ox, float oy, bool back);
  void DrawDarkening(iplug::igraphics::IGraphics& g, float ox, float oy);
  void DrawGrain(iplug::igraphics::IGraphics& g, int f, float ox, float oy, bool back);
  void DrawTitle(iplug::igraphics::IGraphics& g, int f, float ox, float oy, bool back);

  Vantrel* mPlug;
  std::array<iplug::igraphics::IBitmap, fe::kNumFlavors> mPlates;
  std::array<iplug::igraphics::IBitmap, fe::kNumFlavors> mGrains;
};
