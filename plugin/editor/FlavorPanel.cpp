/*
 * Paints the editor's background from back to front: flat paper, then the margins if there are
 * any, then the plate over the panel, then the title. Draw reads the flavour anew each time and
 * uses it as the index into the themes and both image caches; ThemeFlavor clamps it, so the index
 * stays in range. Plates arrive through LoadFlavor, which Draw does not call, while a grain is
 * loaded by the first Draw that needs it. The flip button's value decides between front and back.
 */
#include "plugin/editor/FlavorPanel.h"

#include <cmath>
#include <string>

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorImages.h"
#include "plugin/editor/GrainTiles.h"
#include "plugin/editor/MarginProfiles.h"
#include "plugin/editor/VantrelUI.h"

using namespace iplug::igraphics;

namespace {

constexpr float kPanelW = EditorGeometry::kPanelWidth;
constexpr float kPanelH = EditorGeometry::kPanelHeight;
// A band is the gradient between two neighbouring stops, so there is one band fewer than there are
// stops.
constexpr int kProfileBands = TawnyLark::kProfileStops - 1;

// The darkening: transparent at the panel's edge, black at alpha 28 (28.05 rounded) this far away.
constexpr float kDarkeningReach = 360.f;
constexpr int kDarkeningAlpha = 28;

constexpr float kDarkPaperLuminance = 90.f;
constexpr float kShadowBlurOnDark = 52.f;
constexpr float kShadowBlurOnLight = 36.f;
// Equal to kShadowDrop: moving the shadow's box left by this much cancels the sideways part of the
// drop, so the shadow falls straight down.
constexpr float kShadowInset = 3.f;
constexpr float kShadowDrop = 3.f;
constexpr float kShadowWeight = 0.9f;

constexpr float kFrontGrainWeight = 1.f;
constexpr float kBackGrainWeight = 0.4f;

IColor Opaque(const vantrel_ui::Rgb& c) { return {255, c.r, c.g, c.b}; }

// A linear gradient over r from `from` at (x1, y1) to `to` at (x2, y2); empty rectangles are skipped.
void FillGradient(IGraphics& g, const IRECT& r, float x1, float y1, const IColor& from, float x2, float y2,
                  const IColor& to) {
  if (r.Empty()) return;
  g.PathRect(r);
  g.PathFill(IPattern::CreateLinearGradient(x1, y1, x2, y2, {{from, 0.f}, {to, 1.f}}));
}

void FillSolid(IGraphics& g, const IRECT& r, const IColor& c) {
  if (!r.Empty()) g.FillRect(c, r);
}

}  // namespace

FlavorPanel::FlavorPanel(Vantrel* plug, const IRECT& bounds) : IControl(bounds), mPlug(plug) { SetIgnoreMouse(true); }

void FlavorPanel::OnInit() { LoadFlavor(vantrel_ui::ThemeFlavor(mPlug)); }

void FlavorPanel::LoadFlavor(int f) {
  const char* plate = vantrel_ui::themes[static_cast<size_t>(f)].plate;
  // A valid plate is not loaded again. Before the control has a UI nothing happens, and a later
  // call can still load it.
  if (plate && !mPlates[static_cast<size_t>(f)].IsValid() && GetUI())
    mPlates[static_cast<size_t>(f)] = GetUI()->LoadBitmap(plate, 1, false, 1.f);
}

float FlavorPanel::ShadowBlur(int f) {
  const IColor& paper = vantrel_ui::themes[static_cast<size_t>(f)].paper;
  // Perceived brightness on a 0 to 255 scale. SAND's paper (31, 33, 29) gives about 32, below 90,
  // so the blur is 52; CREAM's (220, 213, 192) gives about 213, so it is 36.
  const float luminance = 0.299f * paper.R + 0.587f * paper.G + 0.114f * paper.B;
  return luminance < kDarkPaperLuminance ? kShadowBlurOnDark : kShadowBlurOnLight;
}

bool FlavorPanel::BackShown() const {
  // Without a UI or a flip button the front counts as shown.
  const IControl* flip = GetUI() ? GetUI()->GetControlWithTag(kTagFlip) : nullptr;
  return flip && flip->GetValue() > 0.5;
}

void FlavorPanel::Draw(IGraphics& g) {
  const int f = vantrel_ui::ThemeFlavor(mPlug);
  const EditorGeometry geometry{g.Width(), g.Height()};
  const float ox = geometry.OffsetX(), oy = geometry.OffsetY();
  g.FillRect(vantrel_ui::themes[static_cast<size_t>(f)].paper, mRECT);
  if (geometry.HasMargins()) DrawMargins(g, f, ox, oy);
  // Until LoadFlavor has brought in the plate, the paper filled above shows in its place. Drawn
  // after the margins, the plate covers whatever grain and shadow reach into the panel.
  if (mPlates[static_cast<size_t>(f)].IsValid())
    g.DrawFittedBitmap(mPlates[static_cast<size_t>(f)], IRECT(ox, oy, ox + kPanelW, oy + kPanelH));
  DrawTitle(g, f, ox, oy, BackShown());
}

void FlavorPanel::DrawMargins(IGraphics& g, int f, float ox, float oy) {
  const bool back = BackShown();
  // The order matters: the darkening tints the profiles, the grain lies over both, and the shadow
  // falls on the finished paper.
  DrawProfiles(g, f, ox, oy, back);
  DrawDarkening(g, ox, oy);
  DrawGrain(g, f, ox, oy, back);
  const float blur = ShadowBlur(f);
  const IBlend shadowBlend(EBlend::Default, kShadowWeight);
  // The outer rectangle is the panel grown by the blur on every side, which leaves the soft edge
  // room to fade out.
  g.DrawFastDropShadow(IRECT(ox - kShadowInset, oy, ox + kPanelW - kShadowInset, oy + kPanelH),
                       IRECT(ox - blur, oy - blur, ox + kPanelW + blur, oy + kPanelH + blur), kShadowDrop, 0.f, blur,
                       &shadowBlend);
}

// The side columns run the whole height of the window, holding their end colours above and below
// the panel. The rows span only the panel's width, so the window's corners belong to the columns.
void FlavorPanel::DrawProfiles(IGraphics& g, int f, float ox, float oy, bool back) {
  const float W = static_cast<float>(g.Width()), H = static_cast<float>(g.Height());
  // A single spare point makes no top margin: H = 653 gives floor(0.5) = 0, while H = 654 gives 1.
  const bool above = std::floor((H - kPanelH) / 2.f) > 0.f;
  const IColor& paper = vantrel_ui::themes[static_cast<size_t>(f)].paper;
  const auto colour = [&](TawnyLark::ProfileSide side, int k) {
    return back ? paper : Opaque(TawnyLark::MarginColour(f, side, k));
  };
  const auto column = [&](float x0, float x1, TawnyLark::ProfileSide side) {
    FillSolid(g, IRECT(x0, 0, x1, oy + 1), colour(side, 0));
    for (int i = 0; i < kProfileBands; ++i) {
      const float y0 = oy + i * kPanelH / kProfileBands, y1 = oy + (i + 1) * kPanelH / kProfileBands;
      // A band runs one point into the next, which paints over it, so no seam opens at a
      // fractional boundary. The last band runs on to H, and the solid fill after the loop covers
      // its tail.
      const float bottom = i == kProfileBands - 1 ? H : y1 + 1;
      FillGradient(g, IRECT(x0, y0, x1, bottom), x0, y0, colour(side, i), x0, y1, colour(side, i + 1));
    }
    FillSolid(g, IRECT(x0, oy + kPanelH - 1, x1, H), colour(side, kProfileBands));
  };
  const auto row = [&](float y0, float y1, TawnyLark::ProfileSide side) {
    for (int i = 0; i < kProfileBands; ++i) {
      const float x0 = ox + i * kPanelW / kProfileBands, x1 = ox + (i + 1) * kPanelW / kProfileBands;
      FillGradient(g, IRECT(x0, y0, x1 + 1, y1), x0, y0, colour(side, i), x1, y0, colour(side, i + 1));
    }
  };
  if (ox > 0) column(0, ox, TawnyLark::kProfileLeft);
  if (W > ox + kPanelW) column(ox + kPanelW, W, TawnyLark::kProfileRight);
  if (above) row(0, oy, TawnyLark::kProfileTop);
  if (H > oy + kPanelH) row(oy + kPanelH, H, TawnyLark::kProfileBottom);
}

void FlavorPanel::DrawDarkening(IGraphics& g, float ox, float oy) {
  const float W = static_cast<float>(g.Width()), H = static_cast<float>(g.Height());
  const bool above = std::floor((H - kPanelH) / 2.f) > 0.f;
  const bool left = ox > 0, right = W > ox + kPanelW, below = H > oy + kPanelH;
  const IColor clear(0, 0, 0, 0), dark(kDarkeningAlpha, 0, 0, 0);
  const float panelR = ox + kPanelW, panelB = oy + kPanelH;
  // The strips stop at the panel's own extent and leave the corners to the radial fills, so no
  // area is darkened twice. A left margin 180 points wide reaches half of kDarkeningAlpha, 14, at
  // the window's edge.
  if (left) FillGradient(g, IRECT(0, oy, ox, panelB), ox, 0, clear, ox - kDarkeningReach, 0, dark);
  if (right) FillGradient(g, IRECT(panelR, oy, W, panelB), panelR, 0, clear, panelR + kDarkeningReach, 0, dark);
  if (above) FillGradient(g, IRECT(ox, 0, panelR, oy), 0, oy, clear, 0, oy - kDarkeningReach, dark);
  if (below) FillGradient(g, IRECT(ox, panelB, panelR, H), 0, panelB, clear, 0, panelB + kDarkeningReach, dark);
  // Centred on the panel's corner with the same reach as the strips, so both have the same alpha
  // where they meet.
  const auto corner = [&](const IRECT& r, float cx, float cy) {
    g.PathRect(r);
    g.PathFill(IPattern::CreateRadialGradient(cx, cy, kDarkeningReach, {{clear, 0.f}, {dark, 1.f}}));
  };
  if (left && above) corner(IRECT(0, 0, ox, oy), ox, oy);
  if (right && above) corner(IRECT(panelR, 0, W, oy), panelR, oy);
  if (left && below) corner(IRECT(0, panelB, ox, H), ox, panelB);
  if (right && below) corner(IRECT(panelR, panelB, W, H), panelR, panelB);
}

void FlavorPanel::DrawGrain(IGraphics& g, int f, float ox, float oy, bool back) {
  IBitmap& grain = mGrains[static_cast<size_t>(f)];
  // Loaded here and not in LoadFlavor, so an editor without margins loads no grain. A failed load
  // leaves the bitmap invalid and is tried again at the next Draw.
  if (!grain.IsValid()) grain = g.LoadBitmap(vantrel_ui::GrainFile(f), 1, false, 1.f);
  if (!grain.IsValid()) return;
  const float tile = vantrel_ui::kGrainTileSize;
  const IBlend blend(EBlend::Default, back ? kBackGrainWeight : kFrontGrainWeight);
  const int x0 = static_cast<int>(ox), y0 = static_cast<int>(oy);
  for (const vantrel_ui::GrainTile& t : vantrel_ui::GrainTiles(g.Width(), g.Height(), x0, y0, f)) {
    g.PathTransformSave();
    g.PathTransformTranslate(ox + tile * t.i, oy + tile * t.j);
    if (t.mirrorX) {
      // Flipping about the origin would throw the tile out of its square; the shift by one tile
      // first brings it back, so x = 0 lands on 320 and x = 320 on 0.
      g.PathTransformTranslate(tile, 0);
      g.PathTransformScale(-1.f, 1.f);
    }
    if (t.mirrorY) {
      g.PathTransformTranslate(0, tile);
      g.PathTransformScale(1.f, -1.f);
    }
    g.DrawFittedBitmap(grain, IRECT(0, 0, tile, tile), &blend);
    g.PathTransformRestore();
  }
}

void FlavorPanel::DrawTitle(IGraphics& g, int f, float ox, float oy, bool back) {
  // Perform mode hides the title only on the front and only when the editor has a perform control;
  // the back keeps its heading.
  const bool performing = g.GetControlWithTag(kTagPerform) && mPlug && mPlug->PerformMode() && !back;
  if (performing) return;
  const IColor& ink = vantrel_ui::themes[static_cast<size_t>(f)].ink;
  g.PathTransformSave();
  // From here on the text rectangles are in panel coordinates.
  g.PathTransformTranslate(ox, oy);
  if (back)
    g.DrawText(IText(40.f, ink, "Rancho-Regular"), "Under the Hood", IRECT(24, 33, 436, 79));
  else
    g.DrawText(IText(52.f, ink, "Rancho-Regular"), "Tawny Lark", IRECT(24, 43, 436, 89));
  g.PathTransformRestore();
}
