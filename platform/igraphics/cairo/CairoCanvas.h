#pragma once

#include "platform/igraphics/cairo/ResourceCache.h"
#include "platform/igraphics/cairo/TextMasks.h"
#include "platform/igraphics/core/ICanvas.h"

#include <cairo.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iplug::igraphics {

// The Cairo drawing back end: every draw lands in one Cairo ARGB32 image surface of the context's
// size times its draw scale. A draw under a degenerate transform is skipped so that it never puts
// the Cairo context into its permanent error state. Each override is final, so the canvas's calls
// among its own draws stay direct.
class CairoCanvas : public virtual ICanvas {
 public:
  CairoCanvas(int width, int height, float scale);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  cairo_surface_t* GetSurface() const { return mSurface; }
  bool SurfaceReady() const final;
  int SurfacePixelWidth() const final;
  int SurfacePixelHeight() const final;
  bool WritePNG(const std::string& path) const final;
  bool HasOneColour() const final;

  IBitmap ReadBitmap(const std::string& name, int frames = 1, bool framesAreHorizontal = false,
                     float targetScale = 1.f) final;
  IBitmap ReadBitmap(const std::string& name, const void* bytes, size_t size, int frames = 1,
                     bool framesAreHorizontal = false, float targetScale = 1.f) final;
  bool LoadFont(const std::string& id, const std::string& fileName) final;
  ResourceCache& GetResources() { return mResources; }

  void FillRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr) final;
  void DrawRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr, float thickness = 1.f) final;
  void FillRoundRect(const IColor& color, const IRECT& r, float cornerRadius = 5.f,
                     const IBlend* blend = nullptr) final;
  void DrawRoundRect(const IColor& color, const IRECT& r, float cornerRadius = 5.f, const IBlend* blend = nullptr,
                     float thickness = 1.f) final;
  void FillCircle(const IColor& color, float cx, float cy, float radius, const IBlend* blend = nullptr) final;
  void DrawCircle(const IColor& color, float cx, float cy, float radius, const IBlend* blend = nullptr,
                  float thickness = 1.f) final;
  void DrawArc(const IColor& color, float cx, float cy, float radius, float fromDeg, float toDeg,
               const IBlend* blend = nullptr, float thickness = 1.f) final;
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                float thickness = 1.f) final;
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                    const IBlend* blend = nullptr) final;

  void PathClear() final;
  void PathRect(const IRECT& r) final;
  void PathRoundRect(const IRECT& r, float cornerRadius) final;
  void PathCircle(float cx, float cy, float radius) final;
  void PathArc(float cx, float cy, float radius, float fromDeg, float toDeg) final;
  void PathFill(const IPattern& pattern, const IBlend* blend = nullptr) final;

  void PathTransformSave() final;
  void PathTransformRestore() final;
  void PathTransformTranslate(float x, float y) final;
  void PathTransformScale(float scale) final;
  void PathTransformScale(float sx, float sy) final;
  void PathTransformRotate(float degrees) final;

  void DrawBitmap(const IBitmap& bitmap, const IRECT& r, int srcX, int srcY, const IBlend* blend = nullptr) final;
  void DrawFittedBitmap(const IBitmap& bitmap, const IRECT& r, const IBlend* blend = nullptr) final;
  void DrawFastDropShadow(const IRECT& inner, const IRECT& outer, float xyDrop = 5.f, float roundness = 0.f,
                          float blur = 10.f, const IBlend* blend = nullptr) final;

  void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend = nullptr) final;
  float MeasureText(const IText& text, const char* str, IRECT& bounds) final;
  std::vector<float> CaretStops(const IText& text, const char* str) final;

 protected:
  // A fresh Cairo context per frame, so no earlier error can leak into it.
  void BeginFrame() final;
  void EndFrame() final;
  void BeginClip(const IRECT& r) final;
  void EndClip() final;
  void ResizeSurface(int width, int height, float scale) final;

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
  // Points per font unit for fallback's characters set in text of face own at ownScale.
  static float FallbackScale(const FontFace& own, float ownScale, const FontFace& fallback);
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
