#pragma once
#include <array>

#include "plugin/perform/LatchedPad.h"
#include "plugin/perform/PerformShared.h"

// The two-dimensional sweep pad: while a pointer holds it, PERF XY is on and PERF X / PERF Y
// follow the pointer (x a logarithmic cutoff sweep, y resonance). It can be latched on, and SET
// commits its position into the flavour's own cutoff and resonance. It draws its well, the ghost
// of the current filter settings, a fading trail and the marker. Main thread only; a commit
// reaches the audio thread only through the plug-in's atomic commit request.
class PerfXYPad : public LatchedPad {
 public:
  static constexpr int kXIdx = 1;  // PERF X; PERF XY is kEngageIdx
  static constexpr int kYIdx = 2;  // PERF Y
  static constexpr int kTrailSize = 6;
  static constexpr double kGlideMs = 250.0;
  static constexpr double kTrailLifeMs = 400.0;

  PerfXYPad(Vantrel* plug, const iplug::igraphics::IRECT& bounds);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::igraphics::IMouseMod& mod) override;
  void OnTouchCancelled(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  bool IsDirty() override;

  // Moves the pad to a pointer position in editor coordinates.
  void Place(float x, float y);
  // Switches PERF XY off and leaves the engaged state; keepGhost starts the glide to the ghost.
  void Release(bool keepGhost);
  // The LATCH chip's operation.
  void SetLatched(bool on);
  // The SET chip's operation: writes the position into the flavour's cutoff and resonance.
  void Commit();
  // The normalised position of the current filter settings on the pad's axes.
  void Ghost(float& x, float& y) const;

  bool IsSuppressed() const { return mSuppressed; }
  bool IsFading() const { return mFading; }
  int TrailCount() const { return mTrailCount; }

 private:
  struct TrailPoint {
    float x = 0.f, y = 0.f;
    PerfClock::time_point t{};
  };

  void PushTrail(float nx, float ny);
  bool TrailVisible() const;
  // Stops the glide to the ghost and clears the trail.
  void ForgetGesture() override;
  // Also the press a commit consumed, until its pointer lifts.
  bool HoldsPress() const override { return mActive || mSuppressed; }
  // The flavour's cutoff and resonance parameters the pad commits into and shows as its ghost.
  fe::PParam CutoffTarget() const;
  fe::PParam ResonanceTarget() const;
  double Plain(fe::PParam param) const;
  void DrawLabels(iplug::igraphics::IGraphics& g, const iplug::igraphics::IColor& ink);
  void DrawGhostRing(iplug::igraphics::IGraphics& g, const iplug::igraphics::IColor& ink);
  void DrawTrail(iplug::igraphics::IGraphics& g, PerfClock::time_point now);
  void DrawMarker(iplug::igraphics::IGraphics& g, PerfClock::time_point now);
  float PixelX(float nx) const { return mRECT.L + mRECT.W() * nx; }
  float PixelY(float ny) const { return mRECT.T + mRECT.H() * (1.f - ny); }

  bool mSuppressed = false;  // the owning pointer was consumed by a commit; ignored until it lifts
  bool mFading = false;
  float mFadeFromX = 0.f, mFadeFromY = 0.f;
  PerfClock::time_point mFadeStart{};
  std::array<TrailPoint, kTrailSize> mTrail{};
  int mTrailCount = 0;
  int mTrailHead = 0;  // the slot written next
};
