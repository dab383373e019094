/*
 * Draws the current flavour's artwork as a three by three grid of stretched slices, then the title
 * over it. LoadFlavor fills the bitmap caches, and Draw picks from them by flavour and dual switch
 * without loading anything itself. A flavour must therefore be loaded before it can appear; until
 * then Draw leaves the area empty.
 */
#include "plugin/editor/PersonalityIllustration.h"

#include <cmath>

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/VantrelUI.h"

using namespace iplug::igraphics;

namespace {

constexpr int kSlicesPerAxis = 3;
constexpr double kDualOn = 0.5;

// The switch of a flavour's dual mode; -1 for a flavour without one.
int DualSwitchOf(int f) {
  if (f == fe::kFlavorTwin) return fe::kTwinDual;
  if (f == fe::kFlavorScream) return fe::kScreamDual;
  return -1;
}

}  // namespace

PersonalityIllustration::PersonalityIllustration(Vantrel* plug, const IRECT& bounds) : IControl(bounds), mPlug(plug) {
  SetIgnoreMouse(true);
}

void PersonalityIllustration::OnInit() { LoadFlavor(vantrel_ui::ThemeFlavor(mPlug)); }

// Normal artwork is cached by the slot kArtIndex gives, dual artwork by the flavour itself. The
// validity checks let repeated calls skip what is already loaded.
void PersonalityIllustration::LoadFlavor(int f) {
  if (!GetUI()) return;
  const int slot = kArtIndex[static_cast<size_t>(f)];
  IBitmap& art = mArt[static_cast<size_t>(slot)];
  if (!art.IsValid()) art = GetUI()->LoadBitmap(vantrel_ui::kArtworkFiles[static_cast<size_t>(slot)], 1, false, 1.f);
  // Loaded with the flavour whatever its DUAL switch says, so flipping DUAL never waits on a file.
  const char* dualFile = vantrel_ui::kDualArtworkFiles[static_cast<size_t>(f)];
  IBitmap& dualArt = mDualArt[static_cast<size_t>(f)];
  if (dualFile && !dualArt.IsValid()) dualArt = GetUI()->LoadBitmap(dualFile, 1, false, 1.f);
}

void PersonalityIllustration::Draw(IGraphics& g) {
  const int f = vantrel_ui::ThemeFlavor(mPlug);
  const int slot = kArtIndex[static_cast<size_t>(f)];
  if (!mArt[static_cast<size_t>(slot)].IsValid()) return;  // no artwork: no title either
  const IBitmap& dualArt = mDualArt[static_cast<size_t>(f)];
  const int dualSwitch = DualSwitchOf(f);
  // A flavour without a switch has -1, which must be ruled out before it is used as a parameter
  // index. If the dual bitmap failed to load, the normal artwork is drawn instead.
  const bool dual = dualSwitch >= 0 && mPlug && mPlug->GetParam(dualSwitch)->Value() >= kDualOn && dualArt.IsValid();
  const EditorGeometry geometry{g.Width(), g.Height()};
  g.PathTransformSave();
  // Moves the origin by the panel's offset in the window, so the slice stops and the title box can
  // stay in fixed panel coordinates.
  g.PathTransformTranslate(geometry.OffsetX(), geometry.OffsetY());
  DrawSlices(g, dual ? dualArt : mArt[static_cast<size_t>(slot)], vantrel_ui::kSlices[static_cast<size_t>(slot)]);
  g.DrawText(IText(52.f, vantrel_ui::themes[static_cast<size_t>(f)].ink, "Rancho-Regular"), "Tawny Lark",
             IRECT(24, 43, 436, 89));
  g.PathTransformRestore();
}

void PersonalityIllustration::DrawSlices(IGraphics& g, const IBitmap& art, const vantrel_ui::SliceStops& stops) {
  const float bw = static_cast<float>(art.W()), bh = static_cast<float>(art.H());
  const auto sourceX = [&](int c) {
    // Stops are given for the nominal artwork width and scaled to the real bitmap: a stop at half
    // the width of a 1001-pixel bitmap lands on 501. Neighbouring slices round the same stop, so
    // their source edges meet exactly.
    return std::lroundf(stops.srcX[static_cast<size_t>(c)] * bw / vantrel_ui::kArtworkWidth);
  };
  const auto sourceY = [&](int r) {
    return std::lroundf(stops.srcY[static_cast<size_t>(r)] * bh / vantrel_ui::kArtworkHeight);
  };
  for (int r = 0; r < kSlicesPerAxis; ++r)
    for (int c = 0; c < kSlicesPerAxis; ++c) {
      const long x0 = sourceX(c), x1 = sourceX(c + 1), y0 = sourceY(r), y1 = sourceY(r + 1);
      const long w = x1 - x0, h = y1 - y0;
      if (w <= 0 || h <= 0) continue;  // a slice rounded away: nothing to stretch
      const float dx0 = stops.dstX[static_cast<size_t>(c)], dx1 = stops.dstX[static_cast<size_t>(c + 1)];
      const float dy0 = stops.dstY[static_cast<size_t>(r)], dy1 = stops.dstY[static_cast<size_t>(r + 1)];
      g.PathTransformSave();
      g.PathTransformTranslate(dx0, dy0);
      // A source slice 100 pixels wide with a 150-unit destination is scaled by 1.5. The
      // translation comes first, so the destination corner is not scaled itself.
      g.PathTransformScale((dx1 - dx0) / w, (dy1 - dy0) / h);
      g.DrawBitmap(art, IRECT(0, 0, static_cast<float>(w), static_cast<float>(h)), static_cast<int>(x0),
                   static_cast<int>(y0));
      g.PathTransformRestore();
    }
}
