#pragma once

#include "platform/igraphics/core/IBitmap.h"
#include "platform/igraphics/core/IColor.h"
#include "platform/igraphics/core/IPattern.h"
#include "platform/igraphics/core/IRECT.h"
#include "platform/igraphics/core/IText.h"

#include <cstddef>
#include <string>
#include <vector>

namespace iplug::igraphics {

// What the context draws on: one picture of the context's size times its draw scale, made by a
// drawing back end the context does not know. Coordinates are points; angles are degrees, 0 at
// twelve o'clock and growing clockwise on screen. A draw made under a degenerate transform (a
// zero or non-finite scale, a non-finite offset or angle) is skipped until the matching
// PathTransformRestore. Each call is one draw, so a back end is reached once per draw, never
// per pixel.
class ICanvas {
 public:
  virtual ~ICanvas() = default;

  // The picture exists and the back end can draw on it.
  virtual bool SurfaceReady() const = 0;
  virtual int SurfacePixelWidth() const = 0;
  virtual int SurfacePixelHeight() const = 0;
  // Replaces path with the picture as a PNG through a temporary file in the same folder, so a
  // reader never sees a part-written image; on failure any existing file is left as it was.
  virtual bool WritePNG(const std::string& path) const = 0;
  // Every pixel is the same: nothing is drawn yet, so a capture of it would show nothing.
  virtual bool HasOneColour() const = 0;

  // Resources, read into the back end's cache; the context's LoadBitmap reaches them. Without a
  // usable picture a bitmap is not read (an empty one comes back).
  virtual IBitmap ReadBitmap(const std::string& name, int frames = 1, bool framesAreHorizontal = false,
                             float targetScale = 1.f) = 0;
  // The same from an encoded image in memory (a PNG's bytes), cached under name.
  virtual IBitmap ReadBitmap(const std::string& name, const void* bytes, size_t size, int frames = 1,
                             bool framesAreHorizontal = false, float targetScale = 1.f) = 0;
  virtual bool LoadFont(const std::string& id, const std::string& fileName) = 0;

  // Shapes
  virtual void FillRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr) = 0;
  virtual void DrawRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr, float thickness = 1.f) = 0;
  virtual void FillRoundRect(const IColor& color, const IRECT& r, float cornerRadius = 5.f,
                             const IBlend* blend = nullptr) = 0;
  virtual void DrawRoundRect(const IColor& color, const IRECT& r, float cornerRadius = 5.f,
                             const IBlend* blend = nullptr, float thickness = 1.f) = 0;
  virtual void FillCircle(const IColor& color, float cx, float cy, float radius, const IBlend* blend = nullptr) = 0;
  virtual void DrawCircle(const IColor& color, float cx, float cy, float radius, const IBlend* blend = nullptr,
                          float thickness = 1.f) = 0;
  virtual void DrawArc(const IColor& color, float cx, float cy, float radius, float fromDeg, float toDeg,
                       const IBlend* blend = nullptr, float thickness = 1.f) = 0;
  // Butt caps: the line ends exactly at its end points.
  virtual void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                        float thickness = 1.f) = 0;
  virtual void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                            const IBlend* blend = nullptr) = 0;

  // Paths: build, then fill (which clears the path)
  virtual void PathClear() = 0;
  virtual void PathRect(const IRECT& r) = 0;
  virtual void PathRoundRect(const IRECT& r, float cornerRadius) = 0;
  virtual void PathCircle(float cx, float cy, float radius) = 0;
  virtual void PathArc(float cx, float cy, float radius, float fromDeg, float toDeg) = 0;
  virtual void PathFill(const IPattern& pattern, const IBlend* blend = nullptr) = 0;

  // Transforms (each save is closed by one restore)
  virtual void PathTransformSave() = 0;
  virtual void PathTransformRestore() = 0;
  virtual void PathTransformTranslate(float x, float y) = 0;
  virtual void PathTransformScale(float scale) = 0;
  virtual void PathTransformScale(float sx, float sy) = 0;
  virtual void PathTransformRotate(float degrees) = 0;

  // Bitmaps. DrawBitmap shows the bitmap's pixels from (srcX, srcY) on at r.L, r.T, cut to r,
  // taking them from a copy of just that cell so that scaling never blends in a neighbouring frame.
  virtual void DrawBitmap(const IBitmap& bitmap, const IRECT& r, int srcX, int srcY, const IBlend* blend = nullptr) = 0;
  // Stretches the whole bitmap over r (non-uniformly).
  virtual void DrawFittedBitmap(const IBitmap& bitmap, const IRECT& r, const IBlend* blend = nullptr) = 0;
  // Black at alpha 128 × weight over inner moved by xyDrop, fading linearly to nothing over blur
  // beyond each edge; painted only within outer. Corners are square (roundness is kept for callers).
  virtual void DrawFastDropShadow(const IRECT& inner, const IRECT& outer, float xyDrop = 5.f, float roundness = 0.f,
                                  float blur = 10.f, const IBlend* blend = nullptr) = 0;

  // Text. The size is the ascent-to-descent height; vertical centring puts that box in the middle.
  virtual void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend = nullptr) = 0;
  // Width of str in points; bounds becomes the box DrawText would fill inside it.
  virtual float MeasureText(const IText& text, const char* str, IRECT& bounds) = 0;
  // The x positions of the caret stops of str (one per code point and one at the end), from 0.
  virtual std::vector<float> CaretStops(const IText& text, const char* str) = 0;

 protected:
  // The frame: a fresh drawing state (so no earlier error can leak into it), cleared.
  virtual void BeginFrame() = 0;
  virtual void EndFrame() = 0;
  // Draws between the two calls land only in r and cannot leak transforms or paths.
  virtual void BeginClip(const IRECT& r) = 0;
  virtual void EndClip() = 0;
  virtual void ResizeSurface(int width, int height, float scale) = 0;
};

}  // namespace iplug::igraphics
