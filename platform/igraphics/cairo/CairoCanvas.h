#pragma once

#include "platform/igraphics/cairo/IBitmap.h"
#include "platform/igraphics/cairo/ResourceCache.h"
#include "platform/igraphics/cairo/TextMasks.h"
#include "platform/igraphics/core/IColor.h"
#include "platform/igraphics/core/IPattern.h"
#include "platform/igraphics/core/IRECT.h"
#include "platform/igraphics/core/IText.h"

#include <cairo.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iplug::igraphics {

// The drawing back end: every draw lands in one Cairo ARGB32 image surface of the context's size
// times its draw scale. Coordinates are points; angles are degrees, 0 at twelve o'clock and
// growing clockwise on screen. A draw made under a degenerate transform (a zero or non-finite
// scale, a non-finite offset or angle) is skipped until the matching PathTransformRestore, so it
// never puts the Cairo context into its permanent error state.
class CairoCanvas {
 public:
  CairoCanvas(int width, int height, float scale);
  virtual ~CairoCanvas();
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  cairo_surface_t* GetSurface() const { return mSurface; }
  // The surface exists and Cairo has not put it into an error state.
  bool SurfaceReady() const;
  int SurfacePixelWidth() const;
  int SurfacePixelHeight() const;
  // Replaces path with the surface as a PNG through a temporary file in the same folder, so a
  // reader never sees a part-written image; on failure any existing file is left as it was.
  bool WritePNG(const std::string& path) const;
  // Every pixel is the same: nothing is drawn yet, so a capture of it would show nothing.
  bool HasOneColour() const;

  // Resources. Without a usable surface a bitmap is not loaded (an empty one comes back).
  IBitmap LoadBitmap(const std::string& name, int frames = 1, bool framesAreHorizontal = false,
                     float targetScale = 1.f);
  IBitmap LoadBitmap(const std::string& name, const void* bytes, size_t size, int frames = 1,
                     bool framesAreHorizontal = false, float targetScale = 1.f);
  bool LoadFont(const std::string& id, const std::string& fileName);
  ResourceCache& GetResources() { return mResources; }

  // Shapes
  void FillRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr);
  void DrawRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr, float thickness = 1.f);
  void FillRoundRect(const IColor& color, const IRECT& r, float cornerRadius = 5.f, const IBlend* blend = nullptr);
  void DrawRoundRect(const IColor& color, const IRECT& r, float cornerRadius = 5.f, const IBlend* blend = nullptr,
                     float thickness = 1.f);
  void FillCircle(const IColor& color, float cx, float cy, float radius, const IBlend* blend = nullptr);
  void DrawCircle(const IColor& color, float cx, float cy, float radius, const IBlend* blend = nullptr,
                  float thickness = 1.f);
  void DrawArc(const IColor& color, float cx, float cy, float radius, float fromDeg, float toDeg,
               const IBlend* blend = nullptr, float thickness = 1.f);
  // Butt caps: the line ends exactly at its end points.
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                float thickness = 1.f);
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                    const IBlend* blend = nullptr);

  // Paths: build, then fill (which clears the path)
  void PathClear();
  void PathRect(const IRECT& r);
  void PathRoundRect(const IRECT& r, float cornerRadius);
  void PathCircle(float cx, float cy, float radius);
  void PathArc(float cx, float cy, float radius, float fromDeg, float toDeg);
  void PathFill(const IPattern& pattern, const IBlend* blend = nullptr);

  // Transforms (each save is closed by one restore)
  void PathTransformSave();
  void PathTransformRestore();
  void PathTransformTranslate(float x, float y);
  void PathTransformScale(float scale);
  void PathTransformScale(float sx, float sy);
  void PathTransformRotate(float degrees);

  // Bitmaps. DrawBitmap shows the bitmap's pixels from (srcX, srcY) on at r.L, r.T, cut to r,
  // taking them from a copy of just that cell so that scaling never blends in a neighbouring frame.
  void DrawBitmap(const IBitmap& bitmap, const IRECT& r, int srcX, int srcY, const IBlend* blend = nullptr);
  // Stretches the whole bitmap over r (non-uniformly).
  void DrawFittedBitmap(const IBitmap& bitmap, const IRECT& r, const IBlend* blend = nullptr);
  // Black at alpha 128 × weight over inner moved by xyDrop, fading linearly to nothing over blur
  // beyond each edge; painted only within outer. Corners are square (roundness is kept for callers).
  void DrawFastDropShadow(const IRECT& inner, const IRECT& outer, float xyDrop = 5.f, float roundness = 0.f,
                          float blur = 10.f, const IBlend* blend = nullptr);

  // Text. The size is the ascent-to-descent height; vertical centring puts that box in the middle.
  void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend = nullptr);
  // Width of str in points; bounds becomes the box DrawText would fill inside it.
  float MeasureText(const IText& text, const char* str, IRECT& bounds);
  // The x positions of the caret stops of str (one per code point and one at the end), from 0.
  std::vector<float> CaretStops(const IText& text, const char* str);

 protected:
  // The frame: a fresh Cairo context (so no earlier error can leak into it), cleared.
  void BeginFrame();
  void EndFrame();
  // Draws between the two calls land only in r and cannot leak transforms or paths.
  void BeginClip(const IRECT& r);
  void EndClip();
  void ResizeSurface(int width, int height, float scale);

 private:
  struct TextRun;
  TextRun Layout(const IText& text, const char* str);
  // Where run, set in text, lies in bounds by the text's alignment: its box, as tall as the size.
  static IRECT Place(const IText& text, const TextRun& run, const IRECT& bounds);
  void AppendTextPath(const IText& text, const TextRun& run, const IRECT& box, float baseline);
  std::optional<TextMasks::Mask> MakeTextMask(double pixelX, double pixelY);
  // The face that draws cp in text set in face.
  FontFace* FaceFor(FontFace& face, char32_t cp);
  // Appends a piece of text drawn by one face (its first character at index first of the text)
  // at pen; returns the pen after it.
  float PlaceShaped(TextRun& run, FontFace& face, std::u32string_view piece, size_t first, float pen);
  float PlaceReplacements(TextRun& run, size_t count, size_t first, float size, float pen);
  bool CanDraw() const;
  void SetSourceColor(const IColor& color, const IBlend* blend);
  void StrokeCurrent(const IColor& color, const IBlend* blend, float thickness);
  void FillCurrent(const IColor& color, const IBlend* blend);
  void RecoverIfBroken();

  ResourceCache mResources;
  cairo_surface_t* mSurface = nullptr;
  cairo_t* mCtx = nullptr;
  float mScale = 1.f;
  // One flag per open transform save: whether the transform is still usable.
  std::vector<bool> mTransformStack;
  bool mTransformValid = true;

  // The last two drop shadows' masks, newest first: the editor draws the same shadow under its
  // panel every frame, blurred one of two ways (light or dark paper), and building a mask is most
  // of a shadow's cost.
  struct ShadowKey {
    int width = 0, height = 0;
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f, fade = 0.f, peak = 0.f;
    bool operator==(const ShadowKey&) const = default;
  };
  struct Shadow {
    ShadowKey key;
    cairo_surface_t* mask = nullptr;
  };
  cairo_surface_t* ShadowMask(const ShadowKey& key);
  static cairo_surface_t* BuildShadowMask(const ShadowKey& key);
  std::array<Shadow, 2> mShadows;
  TextMasks mTextMasks;
};

}  // namespace iplug::igraphics
