/*
 * Draws shapes, paths, bitmaps, shadows and text through Cairo into an image surface, taking
 * coordinates in points that mScale turns into pixels. BeginFrame creates the drawing context and
 * EndFrame destroys it; outside that span drawing calls have no effect. BeginClip and EndClip
 * bracket a piece of drawing, and transforms saved in between are unwound at its end. Measuring,
 * caret stops and drawing share one text layout, so they agree on where characters stand. Shadows
 * and most text are painted through cached coverage masks, which are coloured only when painted.
 */
#include "platform/igraphics/cairo/CairoCanvas.h"

#include "platform/igraphics/core/Utf8.h"
#include "platform/iplug/SafeFile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace iplug::igraphics {
namespace {

double Radians(float degrees) { return degrees * std::numbers::pi / 180.0; }
// Our angles start at twelve o'clock; Cairo's at three.
double ArcRadians(float degrees) { return Radians(degrees - 90.f); }

bool Finite(float v) { return std::isfinite(v); }

// The replacement character where no face has one: a diamond, as wide as a wide letter.
constexpr float kReplacementAdvance = 0.7f;  // of the text size
constexpr float kReplacementHalf = 0.3f;

// A zero scale cannot be inverted and would put the Cairo context into a lasting error state.
// Negative values pass, since they merely mirror.
bool UsableScale(float s) { return Finite(s) && s != 0.f; }

// The caller owns the returned pattern and must destroy it. The weight multiplies the alpha of
// each colour, so alpha 255 at weight 0.5 gives 0.5.
cairo_pattern_t* MakeCairoPattern(const IPattern& p, float weight) {
  cairo_pattern_t* pattern = nullptr;
  switch (p.mType) {
    case EPatternType::Solid: {
      const IColor& c = p.mStops.empty() ? COLOR_TRANSPARENT : p.mStops.front().mColor;
      return cairo_pattern_create_rgba(c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0 * weight);
    }
    case EPatternType::Linear:
      pattern = cairo_pattern_create_linear(p.mX1, p.mY1, p.mX2, p.mY2);
      break;
    case EPatternType::Radial:
      // The inner circle has radius 0, so offset 0 is the centre and offset 1 the rim.
      pattern = cairo_pattern_create_radial(p.mCX, p.mCY, 0.0, p.mCX, p.mCY, p.mRadius);
      break;
  }
  for (const IColorStop& stop : p.mStops) {
    const IColor& c = stop.mColor;
    cairo_pattern_add_color_stop_rgba(pattern, stop.mOffset, c.R / 255.0, c.G / 255.0, c.B / 255.0,
                                      c.A / 255.0 * weight);
  }
  // Beyond the first and last stop the end colours continue, so a shape larger than the gradient
  // is still filled.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  return pattern;
}

bool Rotated(cairo_t* ctx) {
  cairo_matrix_t m;
  cairo_get_matrix(ctx, &m);
  // Scaling and moving leave both terms at zero; rotation sets them. A quarter turn counts as
  // rotated too, although its rectangles stay upright.
  return m.xy != 0.0 || m.yx != 0.0;
}

void ClipTo(cairo_t* ctx, const IRECT& r) {
  cairo_new_path(ctx);
  cairo_rectangle(ctx, r.L, r.T, r.W(), r.H());
  cairo_clip(ctx);
}

// The whole pixels that r covers once transformed: a clip Cairo applies as one box, where a
// turned rectangle would make it composite each row apart (each at a fixed cost in pixman).
void ClipToDeviceBounds(cairo_t* ctx, const IRECT& r) {
  // Starting from the opposite extremes lets the first corner set all four bounds. All corners are
  // needed, because after a turn any of them can be the outermost.
  double left = std::numeric_limits<double>::max(), top = left;
  double right = std::numeric_limits<double>::lowest(), bottom = right;
  for (const auto& [x, y] : {std::pair{r.L, r.T}, std::pair{r.R, r.T}, std::pair{r.L, r.B}, std::pair{r.R, r.B}}) {
    double dx = x, dy = y;
    cairo_user_to_device(ctx, &dx, &dy);
    left = std::min(left, dx);
    right = std::max(right, dx);
    top = std::min(top, dy);
    bottom = std::max(bottom, dy);
  }
  // The rectangle is given in device pixels, so the transform is set aside while clipping and put
  // back after. The clip itself stays where it was set.
  cairo_matrix_t userSpace;
  cairo_get_matrix(ctx, &userSpace);
  cairo_identity_matrix(ctx);
  cairo_new_path(ctx);
  // Rounds outwards: a span from 10.3 to 20.2 becomes 10 to 21, so no partly covered pixel is cut
  // off.
  cairo_rectangle(ctx, std::floor(left), std::floor(top), std::ceil(right) - std::floor(left),
                  std::ceil(bottom) - std::floor(top));
  cairo_clip(ctx);
  cairo_set_matrix(ctx, &userSpace);
}

}  // namespace

// A laid-out string, measured from its own start so that it can be placed anywhere. One run may
// mix faces, which is why each glyph carries its own face and scale.
struct CairoCanvas::TextRun {
  struct Glyph {
    FontFace* face;  // the face that draws it, or null for a replacement character no face has
    int index;
    float x;      // from the start of the run, in points
    float y;      // above the baseline, in points
    float scale;  // font units to points
  };
  // The text's own face, which sets the baseline for all glyphs; null when the font was not found.
  FontFace* face = nullptr;
  float scale = 0.f;
  float width = 0.f;
  std::vector<Glyph> glyphs;
  std::vector<float> stops;  // caret positions: before each code point, then the end
};

CairoCanvas::CairoCanvas(int width, int height, float scale) { ResizeSurface(width, height, scale); }

CairoCanvas::~CairoCanvas() {
  if (mCtx) cairo_destroy(mCtx);
  for (Shadow& shadow : mShadows)
    if (shadow.mask) cairo_surface_destroy(shadow.mask);
  cairo_surface_destroy(mSurface);
}

// Call this between frames: an open context holds its own reference to the old surface and would
// go on drawing there. The old picture is not carried over.
void CairoCanvas::ResizeSurface(int width, int height, float scale) {
  mScale = UsableScale(scale) && scale > 0.f ? scale : 1.f;
  // A width of 300 points at scale 1.5 gives 450 pixels. Both sides are at least one pixel, so
  // HasOneColour can read a first pixel.
  const int w = std::max(1, static_cast<int>(std::lround(std::max(width, 1) * mScale)));
  const int h = std::max(1, static_cast<int>(std::lround(std::max(height, 1) * mScale)));
  if (mSurface) cairo_surface_destroy(mSurface);
  mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
}

// Cairo reports a failed creation through the status of the surface it returns, not through a null
// pointer, so both are checked.
bool CairoCanvas::SurfaceReady() const { return mSurface && cairo_surface_status(mSurface) == CAIRO_STATUS_SUCCESS; }

int CairoCanvas::SurfacePixelWidth() const { return cairo_image_surface_get_width(mSurface); }
int CairoCanvas::SurfacePixelHeight() const { return cairo_image_surface_get_height(mSurface); }

bool CairoCanvas::WritePNG(const std::string& path) const {
  if (!SurfaceReady()) return false;
  cairo_surface_flush(mSurface);
  std::vector<uint8_t> png;
  // Cairo hands over the PNG in several chunks. The lambda captures nothing so that it can serve
  // as a C callback, and the vector reaches it through the void pointer.
  const auto append = [](void* out, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(out);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  if (cairo_surface_write_to_png_stream(mSurface, append, &png) != CAIRO_STATUS_SUCCESS) return false;
  // The file is touched only once the whole image has been encoded, so an encoding error leaves an
  // existing file as it was.
  return ReplaceFileAtomically(path, png.data(), png.size());
}

bool CairoCanvas::HasOneColour() const {
  // A surface that could not be created counts as having one colour, since nothing can have been
  // drawn on it.
  if (!SurfaceReady()) return true;
  cairo_surface_flush(mSurface);
  const int width = SurfacePixelWidth();
  const int height = SurfacePixelHeight();
  const int stride = cairo_image_surface_get_stride(mSurface);
  const unsigned char* data = cairo_image_surface_get_data(mSurface);
  uint32_t first = 0;
  std::memcpy(&first, data, sizeof first);
  // Row by row: the padding at the end of a row is not part of the image.
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = data + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x) * sizeof pixel, sizeof pixel);
      // All four bytes are compared, so two pixels that differ only in alpha count as different.
      if (pixel != first) return false;
    }
  }
  return true;
}

IBitmap CairoCanvas::ReadBitmap(const std::string& name, int frames, bool framesAreHorizontal, float) {
  if (!SurfaceReady()) return {};
  return mResources.LoadBitmap(name, frames, framesAreHorizontal);
}

IBitmap CairoCanvas::ReadBitmap(const std::string& name, const void* bytes, size_t size, int frames,
                                bool framesAreHorizontal, float) {
  if (!SurfaceReady()) return {};
  return mResources.LoadBitmap(name, bytes, size, frames, framesAreHorizontal);
}

bool CairoCanvas::LoadFont(const std::string& id, const std::string& fileName) {
  return mResources.LoadFont(id, fileName);
}

// --- frame -------------------------------------------------------------------------------------

void CairoCanvas::BeginFrame() {
  // A context still open from a frame that was not ended is dropped here.
  if (mCtx) cairo_destroy(mCtx);
  mCtx = cairo_create(mSurface);
  // The clear operator wipes the surface to full transparency. Saving and restoring around it
  // keeps that operator from staying in force for the frame's real drawing.
  cairo_save(mCtx);
  cairo_set_operator(mCtx, CAIRO_OPERATOR_CLEAR);
  cairo_paint(mCtx);
  cairo_restore(mCtx);
  // From here on coordinates are in points; the wipe above needs no scale.
  cairo_scale(mCtx, mScale, mScale);
  mTransformStack.clear();
  mTransformValid = true;
}

void CairoCanvas::EndFrame() {
  if (!mCtx) return;
  cairo_destroy(mCtx);
  mCtx = nullptr;
  // Finishes pending drawing so that the surface's pixels can be read directly.
  cairo_surface_flush(mSurface);
}

void CairoCanvas::BeginClip(const IRECT& r) {
  if (!mCtx) return;
  cairo_save(mCtx);
  cairo_new_path(mCtx);
  cairo_rectangle(mCtx, r.L, r.T, r.W(), r.H());
  cairo_clip(mCtx);
  // The stack now counts only the saves made inside this clip, which is what EndClip unwinds.
  // Transforms saved earlier must be restored before this call, as their entries are dropped.
  mTransformStack.clear();
  mTransformValid = true;
}

void CairoCanvas::EndClip() {
  if (!mCtx) return;
  // A control that left saves open must not shift the next one.
  for (size_t i = 0; i < mTransformStack.size(); ++i) cairo_restore(mCtx);
  // If drawing saved three times and restored once, the loop has just undone the two left over.
  // The single restore below then matches the save in BeginClip.
  mTransformStack.clear();
  mTransformValid = true;
  // Cairo does not keep the path in its saved state, so a restore would leave an unfinished path
  // to join the next shape.
  cairo_new_path(mCtx);
  cairo_restore(mCtx);
  RecoverIfBroken();
}

// A Cairo context keeps its first error and ignores later drawing, so one bad call would blank the
// rest of the frame. The new context has no clip or saved state, which is why EndClip calls this
// after its last restore.
void CairoCanvas::RecoverIfBroken() {
  if (cairo_status(mCtx) == CAIRO_STATUS_SUCCESS) return;
  std::fprintf(stderr, "igraphics: drawing error (%s); drawing context renewed\n",
               cairo_status_to_string(cairo_status(mCtx)));
  cairo_destroy(mCtx);
  mCtx = cairo_create(mSurface);
  cairo_scale(mCtx, mScale, mScale);
}

// False between frames, and also after an unusable transform until the matching restore or the
// next clip or frame.
bool CairoCanvas::CanDraw() const { return mCtx && mTransformValid; }

void CairoCanvas::SetSourceColor(const IColor& c, const IBlend* blend) {
  cairo_set_source_rgba(mCtx, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0 * BlendWeight(blend));
}

// Filling and stroking both consume the current path, so nothing of it is left for the next shape.
void CairoCanvas::FillCurrent(const IColor& color, const IBlend* blend) {
  SetSourceColor(color, blend);
  cairo_fill(mCtx);
}

void CairoCanvas::StrokeCurrent(const IColor& color, const IBlend* blend, float thickness) {
  SetSourceColor(color, blend);
  // The width is in user units and follows the current transform: a thickness of 2 under a scale
  // of 3 strokes 6 points wide.
  cairo_set_line_width(mCtx, thickness);
  cairo_set_line_cap(mCtx, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(mCtx);
}

// --- shapes ------------------------------------------------------------------------------------

void CairoCanvas::FillRect(const IColor& color, const IRECT& r, const IBlend* blend) {
  if (!CanDraw()) return;
  // The context has a single current path, so a path being built with the Path methods is lost
  // when a shape is drawn in between.
  cairo_new_path(mCtx);
  cairo_rectangle(mCtx, r.L, r.T, r.W(), r.H());
  FillCurrent(color, blend);
}

void CairoCanvas::DrawRect(const IColor& color, const IRECT& r, const IBlend* blend, float thickness) {
  if (!CanDraw()) return;
  cairo_new_path(mCtx);
  cairo_rectangle(mCtx, r.L, r.T, r.W(), r.H());
  StrokeCurrent(color, blend, thickness);
}

void CairoCanvas::FillRoundRect(const IColor& color, const IRECT& r, float cornerRadius, const IBlend* blend) {
  if (!CanDraw()) return;
  PathClear();
  PathRoundRect(r, cornerRadius);
  FillCurrent(color, blend);
}

void CairoCanvas::DrawRoundRect(const IColor& color, const IRECT& r, float cornerRadius, const IBlend* blend,
                                float thickness) {
  if (!CanDraw()) return;
  PathClear();
  PathRoundRect(r, cornerRadius);
  StrokeCurrent(color, blend, thickness);
}

void CairoCanvas::FillCircle(const IColor& color, float cx, float cy, float radius, const IBlend* blend) {
  if (!CanDraw()) return;
  PathClear();
  PathCircle(cx, cy, radius);
  FillCurrent(color, blend);
}

void CairoCanvas::DrawCircle(const IColor& color, float cx, float cy, float radius, const IBlend* blend,
                             float thickness) {
  if (!CanDraw()) return;
  PathClear();
  PathCircle(cx, cy, radius);
  StrokeCurrent(color, blend, thickness);
}

void CairoCanvas::DrawArc(const IColor& color, float cx, float cy, float radius, float fromDeg, float toDeg,
                          const IBlend* blend, float thickness) {
  if (!CanDraw()) return;
  PathClear();
  PathArc(cx, cy, radius, fromDeg, toDeg);
  StrokeCurrent(color, blend, thickness);
}

void CairoCanvas::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend,
                           float thickness) {
  if (!CanDraw()) return;
  cairo_new_path(mCtx);
  cairo_move_to(mCtx, x1, y1);
  cairo_line_to(mCtx, x2, y2);
  StrokeCurrent(color, blend, thickness);
}

void CairoCanvas::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                               const IBlend* blend) {
  if (!CanDraw()) return;
  cairo_new_path(mCtx);
  cairo_move_to(mCtx, x1, y1);
  cairo_line_to(mCtx, x2, y2);
  cairo_line_to(mCtx, x3, y3);
  cairo_close_path(mCtx);
  FillCurrent(color, blend);
}

// --- paths -------------------------------------------------------------------------------------

void CairoCanvas::PathClear() {
  if (mCtx) cairo_new_path(mCtx);
}

void CairoCanvas::PathRect(const IRECT& r) {
  if (CanDraw()) cairo_rectangle(mCtx, r.L, r.T, r.W(), r.H());
}

void CairoCanvas::PathRoundRect(const IRECT& r, float cornerRadius) {
  if (!CanDraw()) return;
  // The radius is held to half the shorter side so that corners cannot overlap: a 100 by 20
  // rectangle asked for 15 gets 10, which makes its ends half circles.
  const double rad =
      std::clamp(static_cast<double>(cornerRadius), 0.0, 0.5 * std::min(std::fabs(r.W()), std::fabs(r.H())));
  if (rad <= 0.0) {
    cairo_rectangle(mCtx, r.L, r.T, r.W(), r.H());
    return;
  }
  constexpr double q = std::numbers::pi / 2.0;
  // A new sub-path keeps Cairo from drawing a line from the last point to the first corner.
  // Between the arcs that same joining line is wanted, as it forms the straight sides.
  cairo_new_sub_path(mCtx);
  cairo_arc(mCtx, r.R - rad, r.T + rad, rad, -q, 0.0);
  cairo_arc(mCtx, r.R - rad, r.B - rad, rad, 0.0, q);
  cairo_arc(mCtx, r.L + rad, r.B - rad, rad, q, 2.0 * q);
  cairo_arc(mCtx, r.L + rad, r.T + rad, rad, 2.0 * q, 3.0 * q);
  cairo_close_path(mCtx);
}

void CairoCanvas::PathCircle(float cx, float cy, float radius) {
  if (!CanDraw()) return;
  cairo_new_sub_path(mCtx);
  cairo_arc(mCtx, cx, cy, std::max(radius, 0.f), 0.0, 2.0 * std::numbers::pi);
  cairo_close_path(mCtx);
}

// Runs clockwise, and an end below the start wraps round: from 270 to 90 degrees passes through
// twelve o'clock. With a current point present, Cairo joins it to the arc by a line; DrawArc
// clears the path first and so gets the arc alone.
void CairoCanvas::PathArc(float cx, float cy, float radius, float fromDeg, float toDeg) {
  if (CanDraw()) cairo_arc(mCtx, cx, cy, std::max(radius, 0.f), ArcRadians(fromDeg), ArcRadians(toDeg));
}

void CairoCanvas::PathFill(const IPattern& pattern, const IBlend* blend) {
  // The path is dropped even when it cannot be drawn, or it would show up in the next path that is
  // filled.
  if (!CanDraw()) {
    PathClear();
    return;
  }
  cairo_pattern_t* source = MakeCairoPattern(pattern, BlendWeight(blend));
  cairo_set_source(mCtx, source);
  cairo_fill(mCtx);
  // The context holds its own reference to the source, so only ours is released.
  cairo_pattern_destroy(source);
}

// --- transforms --------------------------------------------------------------------------------

void CairoCanvas::PathTransformSave() {
  if (!mCtx) return;
  cairo_save(mCtx);
  // Validity is saved along with Cairo's state, so an unusable transform ends with its restore.
  // Saving works even while drawing is off, which keeps saves and restores paired.
  mTransformStack.push_back(mTransformValid);
}

void CairoCanvas::PathTransformRestore() {
  // A surplus restore is ignored; passed on, it would undo the save made by BeginClip and lift the
  // clip.
  if (!mCtx || mTransformStack.empty()) return;
  cairo_restore(mCtx);
  mTransformValid = mTransformStack.back();
  mTransformStack.pop_back();
}

void CairoCanvas::PathTransformTranslate(float x, float y) {
  if (!CanDraw()) return;
  // An infinite or undefined offset never reaches Cairo. It turns drawing off instead, so whatever
  // depends on this transform is left out.
  if (!Finite(x) || !Finite(y))
    mTransformValid = false;
  else
    cairo_translate(mCtx, x, y);
}

void CairoCanvas::PathTransformScale(float scale) { PathTransformScale(scale, scale); }

void CairoCanvas::PathTransformScale(float sx, float sy) {
  if (!CanDraw()) return;
  // A scale of 0, as from an animation that shrinks something to nothing, simply hides what
  // follows until the restore.
  if (!UsableScale(sx) || !UsableScale(sy))
    mTransformValid = false;
  else
    cairo_scale(mCtx, sx, sy);
}

void CairoCanvas::PathTransformRotate(float degrees) {
  if (!CanDraw()) return;
  if (!Finite(degrees))
    mTransformValid = false;
  else
    cairo_rotate(mCtx, Radians(degrees));
}

// --- bitmaps -----------------------------------------------------------------------------------

void CairoCanvas::DrawBitmap(const IBitmap& bitmap, const IRECT& r, int srcX, int srcY, const IBlend* blend) {
  if (!CanDraw() || !bitmap.IsValid() || r.Empty()) return;
  // The cell is requested in whole units, so a rectangle 39.6 wide asks for 40.
  const int w = static_cast<int>(std::lround(r.W()));
  const int h = static_cast<int>(std::lround(r.H()));
  cairo_surface_t* cell = bitmap.GetData()->Cell(srcX, srcY, w, h);
  if (!cell) return;
  cairo_save(mCtx);
  const bool rotated = Rotated(mCtx);
  if (rotated)
    ClipToDeviceBounds(mCtx, r);
  else
    ClipTo(mCtx, r);
  // A negative source offset shifts the cell: with srcX at -5 its left edge lands at r.L + 5. A
  // positive offset adds nothing here, having already been passed to Cell.
  cairo_set_source_surface(mCtx, cell, r.L + std::max(0, -srcX), r.T + std::max(0, -srcY));
  // Turned, the picture's own edge bounds it: a turned clip would be composited row by row.
  cairo_pattern_set_extend(cairo_get_source(mCtx), rotated ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
  cairo_paint_with_alpha(mCtx, BlendWeight(blend));
  cairo_restore(mCtx);
}

void CairoCanvas::DrawFittedBitmap(const IBitmap& bitmap, const IRECT& r, const IBlend* blend) {
  if (!CanDraw() || !bitmap.IsValid() || r.Empty()) return;
  cairo_save(mCtx);
  cairo_new_path(mCtx);
  cairo_rectangle(mCtx, r.L, r.T, r.W(), r.H());
  cairo_clip(mCtx);
  cairo_translate(mCtx, r.L, r.T);
  // Stretches each axis on its own, so proportions may change: a width of 200 in a rectangle 50
  // wide gives a factor of 0.25.
  cairo_scale(mCtx, r.W() / bitmap.W(), r.H() / bitmap.H());
  cairo_set_source_surface(mCtx, bitmap.GetData()->Surface(), 0, 0);
  // At the borders the scaling filter then reads repeated edge pixels instead of transparent ones,
  // which would soften the picture's outline.
  cairo_pattern_set_extend(cairo_get_source(mCtx), CAIRO_EXTEND_PAD);
  cairo_paint_with_alpha(mCtx, BlendWeight(blend));
  cairo_restore(mCtx);
}

// The shadow moves by xyDrop on both axes, and the unnamed argument has no effect. The blur is
// kept above zero because the mask divides by it. The blend weight is part of the key, so each new
// weight needs its own mask; weight 1 peaks at 128 of 255, about half black.
void CairoCanvas::DrawFastDropShadow(const IRECT& inner, const IRECT& outer, float xyDrop, float, float blur,
                                     const IBlend* blend) {
  if (!CanDraw() || outer.Empty()) return;
  const IRECT shadow = inner.GetTranslated(xyDrop, xyDrop);
  // The shadow's edges relative to the outer rectangle, so a moved shadow reuses its mask.
  const ShadowKey key{static_cast<int>(std::ceil(outer.W())),
                      static_cast<int>(std::ceil(outer.H())),
                      shadow.L - outer.L,
                      shadow.T - outer.T,
                      shadow.R - outer.L,
                      shadow.B - outer.T,
                      std::max(blur, 1e-3f),
                      128.f * BlendWeight(blend)};
  cairo_surface_t* mask = ShadowMask(key);
  if (!mask) return;
  cairo_save(mCtx);
  cairo_new_path(mCtx);
  cairo_rectangle(mCtx, outer.L, outer.T, outer.W(), outer.H());
  cairo_clip(mCtx);
  cairo_set_source_rgb(mCtx, 0, 0, 0);
  cairo_mask_surface(mCtx, mask, outer.L, outer.T);
  cairo_restore(mCtx);
}

// Keeps masks in order of last use. A hit moves to the front and those before it shift back one
// slot, so A B C becomes C A B when C is used. The cache owns the result, which a later call may
// destroy.
cairo_surface_t* CairoCanvas::ShadowMask(const ShadowKey& key) {
  const auto kept =
      std::find_if(mShadows.begin(), mShadows.end(), [&](const Shadow& s) { return s.mask && s.key == key; });
  if (kept != mShadows.end()) {
    std::rotate(mShadows.begin(), kept, kept + 1);
    return mShadows.front().mask;
  }
  // Built before anything is evicted, so a failure leaves the kept masks intact.
  cairo_surface_t* mask = BuildShadowMask(key);
  if (!mask) return nullptr;
  if (mShadows.back().mask) cairo_surface_destroy(mShadows.back().mask);
  // Brings the last slot, whose mask was just destroyed, to the front, where the new entry
  // overwrites it.
  std::rotate(mShadows.begin(), mShadows.end() - 1, mShadows.end());
  mShadows.front() = {key, mask};
  return mask;
}

cairo_surface_t* CairoCanvas::BuildShadowMask(const ShadowKey& key) {
  // Coverage along one axis at a pixel centre: 1 inside [lo, hi], linear to 0 over fade outside.
  const auto along = [fade = key.fade](float v, float lo, float hi) {
    // With a fade of 4, a pixel centre 1 outside the edge gets 0.75. The two axes are multiplied,
    // so a corner pixel 1 outside on both gets 0.5625, or 72 at a peak of 128.
    const float outside = v < lo ? lo - v : (v > hi ? v - hi : 0.f);
    return std::clamp(1.f - outside / fade, 0.f, 1.f);
  };
  std::vector<float> fx(static_cast<size_t>(key.width)), fy(static_cast<size_t>(key.height));
  for (int x = 0; x < key.width; ++x) fx[static_cast<size_t>(x)] = along(x + 0.5f, key.left, key.right);
  for (int y = 0; y < key.height; ++y) fy[static_cast<size_t>(y)] = along(y + 0.5f, key.top, key.bottom);

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, key.width, key.height);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return nullptr;
  }
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < key.height; ++y)
    for (int x = 0; x < key.width; ++x)
      data[y * stride + x] =
          static_cast<unsigned char>(key.peak * fx[static_cast<size_t>(x)] * fy[static_cast<size_t>(y)] + 0.5f);
  // The bytes were written behind Cairo's back, so it must be told before the mask is used.
  cairo_surface_mark_dirty(mask);
  return mask;
}

// --- text --------------------------------------------------------------------------------------

FontFace* CairoCanvas::FaceFor(FontFace& face, char32_t cp) {
  if (face.Draws(cp)) return &face;
  // Fallback faces are asked only for characters the text's own face lacks.
  if (FontFace* fallback = mResources.GetFallbackFace(cp, face)) return fallback;
  // No installed font has it: the replacement character is drawn as a diamond, anything else as
  // the face's own missing-glyph mark.
  return cp == kReplacementChar ? nullptr : &face;
}

CairoCanvas::TextRun CairoCanvas::Layout(const IText& text, const char* str) {
  TextRun run;
  run.face = mResources.GetFont(text.mFont);
  // An unusable font, string or size gives a run without glyphs or stops and with width 0. Writing
  // the size test as a negation also catches NaN.
  if (!run.face || !str || !(text.mSize > 0.f) || !Finite(text.mSize)) return run;
  run.scale = run.face->ScaleForSize(text.mSize);
  const std::u32string codePoints = DecodeUtf8(str);
  // NaN marks characters that shaping has not given a stop; they are filled in below.
  run.stops.assign(codePoints.size(), std::numeric_limits<float>::quiet_NaN());
  float pen = 0.f;
  // Runs of characters drawn by one face are shaped together.
  for (size_t start = 0, end = 0; start < codePoints.size(); start = end) {
    // Two letters, one character from a fallback face and another letter make three pieces. The
    // pen carries on from piece to piece.
    FontFace* face = FaceFor(*run.face, codePoints[start]);
    for (end = start + 1; end < codePoints.size() && FaceFor(*run.face, codePoints[end]) == face;) ++end;
    const std::u32string_view piece(codePoints.data() + start, end - start);
    pen = face ? PlaceShaped(run, *face, piece, start, pen)
               : PlaceReplacements(run, piece.size(), start, text.mSize, pen);
  }
  // Characters inside a cluster share the caret stop of its start.
  for (size_t i = 0; i < run.stops.size(); ++i)
    if (std::isnan(run.stops[i])) run.stops[i] = i > 0 ? run.stops[i - 1] : 0.f;
  // The end position makes one stop more than there are code points, so the caret can also stand
  // after the last character.
  run.stops.push_back(pen);
  run.width = pen;
  return run;
}

// Adds one face's glyphs to the run and returns the pen after them. Kerning is applied just before
// the next glyph, so that glyph's caret stop includes it: at scale 0.01, an advance of 500 and a
// kerning of -50 put the next glyph at 4.5, not 5.
float CairoCanvas::PlaceShaped(TextRun& run, FontFace& face, std::u32string_view piece, size_t first, float pen) {
  const float scale = &face == run.face ? run.scale : FallbackScale(*run.face, run.scale, face);
  int kerning = 0;  // owed to the glyph after the one placed last
  for (const FontFace::ShapedGlyph& shaped : face.Shape(piece)) {
    pen += kerning * scale;
    // Shaping counts from the start of the piece, so the piece's own position in the text is
    // added.
    float& stop = run.stops[first + static_cast<size_t>(shaped.firstCodePoint)];
    // When several glyphs belong to one cluster, the first one sets the stop and the others leave
    // it alone.
    if (std::isnan(stop)) stop = pen;
    run.glyphs.push_back({&face, shaped.index, pen + shaped.xOffset * scale, shaped.yOffset * scale, scale});
    pen += shaped.advance * scale;
    kerning = shaped.kerning;
  }
  return pen + kerning * scale;
}

// For example, an own x-height of 500 against 600 in the fallback turns a scale of 0.012 into
// 0.010.
float CairoCanvas::FallbackScale(const FontFace& own, float ownScale, const FontFace& fallback) {
  // Another face's characters are set so that its lowercase stands as tall as the text's own
  // face's: faces differ far more in how much of the em their letters fill than in their x,
  // so matching the em would make a fallback word tower over or shrink beside its neighbours.
  // A face without an x (a symbol font) is matched by its em instead.
  if (own.XHeight() > 0 && fallback.XHeight() > 0)
    return ownScale * static_cast<float>(own.XHeight()) / static_cast<float>(fallback.XHeight());
  return ownScale * static_cast<float>(own.UnitsPerEm()) / static_cast<float>(fallback.UnitsPerEm());
}

float CairoCanvas::PlaceReplacements(TextRun& run, size_t count, size_t first, float size, float pen) {
  for (size_t i = 0; i < count; ++i) {
    run.stops[first + i] = pen;
    // Only the position matters here: AppendTextPath sizes the diamond from the text size, so
    // index and scale stay zero.
    run.glyphs.push_back({nullptr, 0, pen, 0.f, 0.f});
    pen += kReplacementAdvance * size;
  }
  return pen;
}

float CairoCanvas::MeasureText(const IText& text, const char* str, IRECT& bounds) {
  const TextRun run = Layout(text, str);
  // The bounds go in as the box to align within and come back as the rectangle the text takes up.
  bounds = Place(text, run, bounds);
  return run.width;
}

IRECT CairoCanvas::Place(const IText& text, const TextRun& run, const IRECT& bounds) {
  // The height is the text size, whatever the glyphs reach, so vertical alignment does not shift
  // with the letters used. Centred in 0 to 100, a run 40 wide starts at 30.
  const float h = text.mSize;
  float x = bounds.L;
  if (text.mAlign == EAlign::Center)
    x = bounds.MW() - 0.5f * run.width;
  else if (text.mAlign == EAlign::Far)
    x = bounds.R - run.width;
  float y = bounds.T;
  if (text.mVAlign == EVAlign::Middle)
    y = bounds.MH() - 0.5f * h;
  else if (text.mVAlign == EVAlign::Bottom)
    y = bounds.B - h;
  return IRECT(x, y, x + run.width, y + h);
}

std::vector<float> CairoCanvas::CaretStops(const IText& text, const char* str) {
  TextRun run = Layout(text, str);
  // Callers get at least one stop, even for text that could not be laid out.
  if (run.stops.empty()) run.stops.push_back(0.f);
  return run.stops;
}

void CairoCanvas::DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend) {
  if (!CanDraw() || !str || !*str) return;
  const TextRun run = Layout(text, str);
  if (!run.face || run.glyphs.empty()) return;
  const IRECT box = Place(text, run, bounds);
  const float baseline = box.T + run.face->Ascent() * run.scale;

  cairo_save(mCtx);
  if (text.mAngle != 0.f && Finite(text.mAngle)) {
    // Moving to the centre, turning and moving back makes the text turn about the middle of its
    // bounds, not about the canvas origin.
    cairo_translate(mCtx, bounds.MW(), bounds.MH());
    cairo_rotate(mCtx, Radians(text.mAngle));
    cairo_translate(mCtx, -bounds.MW(), -bounds.MH());
  }
  // The text's coverage depends only on the transform's linear part and where its origin falls
  // within a pixel, so a mask made once serves wherever the same text lands the same way.
  cairo_matrix_t toDevice;
  cairo_get_matrix(mCtx, &toDevice);
  double originX = box.L, originY = baseline;
  cairo_user_to_device(mCtx, &originX, &originY);
  // Splits the origin into whole pixel and fraction: 12.25 and 40.25 share the fraction 0.25, so
  // the same text at either place can use one mask.
  const double pixelX = std::floor(originX), pixelY = std::floor(originY);
  const bool placed = std::isfinite(pixelX) && std::isfinite(pixelY);
  // The zero byte separates font name from text, so that different pairs cannot run together into
  // one key. Colour is left out because it is applied only when the mask is painted.
  std::string key = text.mFont;
  key += '\0';
  key += str;
  for (const double part : {static_cast<double>(text.mSize), toDevice.xx, toDevice.yx, toDevice.xy, toDevice.yy,
                            originX - pixelX, originY - pixelY})
    key.append(reinterpret_cast<const char*>(&part), sizeof part);
  const TextMasks::Mask* mask = placed ? mTextMasks.Find(key) : nullptr;
  if (!mask) {
    AppendTextPath(text, run, box, baseline);
    if (const std::optional<TextMasks::Mask> made = placed ? MakeTextMask(pixelX, pixelY) : std::nullopt)
      mask = &mTextMasks.Add(key, *made);
    else
      FillCurrent(text.mFGColor, blend);  // no mask for it: filled in place
    // Making a mask only copies the path, so the original must be cleared here or the next shape
    // would include it.
    cairo_new_path(mCtx);
  }
  if (mask) {
    // The mask is already in device pixels with scale and rotation drawn in; applying the
    // transform again would distort it. The final restore brings the transform back.
    cairo_identity_matrix(mCtx);
    SetSourceColor(text.mFGColor, blend);
    cairo_mask_surface(mCtx, mask->surface, pixelX + mask->left, pixelY + mask->top);
  }
  cairo_restore(mCtx);
}

void CairoCanvas::AppendTextPath(const IText& text, const TextRun& run, const IRECT& box, float baseline) {
  cairo_new_path(mCtx);
  for (const TextRun::Glyph& g : run.glyphs) {
    if (!g.face) {
      // At size 20 the diamond is 12 wide, centred in its advance of 14, which leaves 1 point free
      // on either side.
      const float half = kReplacementHalf * text.mSize;
      const float cx = box.L + g.x + 0.5f * kReplacementAdvance * text.mSize, cy = box.MH();
      cairo_move_to(mCtx, cx, cy - half);
      cairo_line_to(mCtx, cx + half, cy);
      cairo_line_to(mCtx, cx, cy + half);
      cairo_line_to(mCtx, cx - half, cy);
      cairo_close_path(mCtx);
      continue;
    }
    const cairo_path_t* path = g.face->GlyphPath(g.index);
    // A glyph without an outline adds nothing to the path, but its advance was already counted in
    // the layout.
    if (!path) continue;
    cairo_save(mCtx);
    cairo_translate(mCtx, box.L + g.x, baseline - g.y);
    // Font outlines have y pointing up and Cairo has it pointing down, hence the negative factor.
    // The restore afterwards undoes only the transform; the points already added stay put.
    cairo_scale(mCtx, g.scale, -g.scale);
    cairo_append_path(mCtx, path);
    cairo_restore(mCtx);
  }
}

// The current path filled into an A8 surface just large enough for it, moved by whole device
// pixels only, so its coverage is exactly what filling it in place gives. None for an empty path
// or one larger than any text the editor sets, which would cost more to keep than to fill.
std::optional<TextMasks::Mask> CairoCanvas::MakeTextMask(double pixelX, double pixelY) {
  cairo_matrix_t userSpace;
  cairo_get_matrix(mCtx, &userSpace);
  // Without a transform, both the extents and the copied path come out in device pixels.
  cairo_identity_matrix(mCtx);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_path_extents(mCtx, &x0, &y0, &x1, &y1);
  cairo_path_t* path = cairo_copy_path(mCtx);  // in device pixels
  cairo_set_matrix(mCtx, &userSpace);
  std::optional<TextMasks::Mask> mask;
  constexpr double kLargestMask = 1 << 22;  // pixels
  // The 3 allows for the margin and rounding added below. The limit is 4194304 pixels, the area of
  // a 2048 by 2048 square.
  if (x1 > x0 && y1 > y0 && (x1 - x0 + 3) * (y1 - y0 + 3) <= kLargestMask) {
    // Offsets are relative to the origin's pixel so that the mask can be painted elsewhere. With
    // pixelX at 12 and a path from 12.4 to 30.2, left is -1 and the width 21, which leaves a spare
    // pixel on both sides.
    const int left = static_cast<int>(std::floor(x0 - pixelX)) - 1, top = static_cast<int>(std::floor(y0 - pixelY)) - 1;
    const int width = static_cast<int>(std::ceil(x1 - pixelX)) + 1 - left;
    const int height = static_cast<int>(std::ceil(y1 - pixelY)) + 1 - top;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -(pixelX + left), -(pixelY + top));
    cairo_append_path(cr, path);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // On success the surface leaves with the returned mask; a failed one is still an object that
    // has to be destroyed here.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
      mask = TextMasks::Mask{surface, left, top};
    else
      cairo_surface_destroy(surface);
  }
  cairo_path_destroy(path);
  return mask;
}

}  // namespace iplug::igraphics
