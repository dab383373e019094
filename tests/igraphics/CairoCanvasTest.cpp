// Pixel probes of the Cairo back end: what lands in the surface, read back.
#include "PixelProbe.h"

#include "platform/igraphics/cairo/CairoCanvas.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace iplug::igraphics;
using igraphics_test::Near;
using igraphics_test::PixelAt;

namespace {

// A canvas with one frame open and one full-size clip, as the context draws a control.
class FrameCanvas : public CairoCanvas {
 public:
  // Opening the frame and the clip here lets a test draw straight away. The clip is given in
  // points, while the surface has w and h multiplied by the scale in pixels.
  FrameCanvas(int w, int h, float scale = 1.f) : CairoCanvas(w, h, scale) {
    BeginFrame();
    BeginClip(IRECT(0, 0, static_cast<float>(w), static_cast<float>(h)));
  }
  // Closes the clip before the frame, the reverse of the constructor's order. The tests call it
  // after their last canvas drawing and before they read pixels back.
  void Finish() {
    EndClip();
    EndFrame();
  }
  // Takes surface pixels, not points: on a canvas at scale 2, pixel 21 lies at point 10.5.
  igraphics_test::Pixel At(int x, int y) { return PixelAt(GetSurface(), x, y); }
};

// Bounds of the drawn pixels, all four inclusive, so a width is r - l + 1. The start values are
// inverted so that the first pixel found sets every side, and r stays at -1 when nothing was
// found.
struct InkBox {
  int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
  bool Empty() const { return r < 0; }
};

// Widens the box over every pixel with non-zero alpha, however faint. A background fill would
// count as ink too, so callers must leave the canvas unfilled apart from what they measure.
InkBox FindInk(cairo_surface_t* surface) {
  InkBox box;
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (PixelAt(surface, x, y).a > 0) {
        box.l = std::min(box.l, x);
        box.r = std::max(box.r, x);
        box.t = std::min(box.t, y);
        box.b = std::max(box.b, y);
      }
  return box;
}

}  // namespace

// Goes through a file and an independent decoder, so it checks channel order and edges as another
// program would see them, not as the surface stores them.
TEST(CairoCanvas, FilledRectangleReadBackFromPng) {
  FrameCanvas c(40, 30);
  // IColor takes alpha first: this is opaque with red 200, green 40 and blue 10, the order in
  // which the decoded bytes are checked below.
  c.FillRect(IColor(255, 200, 40, 10), IRECT(10, 5, 30, 25));
  c.Finish();
  igraphics_test::ScratchDir dir;
  const std::string png = (dir.Path() / "rect.png").string();
  ASSERT_TRUE(c.WritePNG(png));

  int w = 0, h = 0, n = 0;
  // The final 4 makes the decoder return four bytes per pixel whatever the file holds; n receives
  // the file's own channel count and is not used.
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  ASSERT_EQ(w, 40);
  ASSERT_EQ(h, 30);
  // Rows are packed without padding, so pixel (20, 15) starts at byte (15 * 40 + 20) * 4 = 2480.
  // The size checks above must pass first, or this index could leave the buffer.
  const auto rgba = [&](int x, int y) { return px + (y * w + x) * 4; };
  EXPECT_EQ(rgba(20, 15)[0], 200);
  EXPECT_EQ(rgba(20, 15)[1], 40);
  EXPECT_EQ(rgba(20, 15)[2], 10);
  EXPECT_EQ(rgba(20, 15)[3], 255);
  EXPECT_EQ(rgba(10, 5)[3], 255);  // the rectangle starts on its left/top edge
  EXPECT_EQ(rgba(30, 15)[3], 0);   // and ends before its right edge
  EXPECT_EQ(rgba(9, 15)[3], 0);
  EXPECT_EQ(rgba(20, 25)[3], 0);
  stbi_image_free(px);
}

// Drawing stays in points while the surface doubles: a left edge at point 10 falls at pixel 20, so
// column 19 is empty and column 21 is filled.
TEST(CairoCanvas, DrawScaleMultipliesSurfacePixels) {
  FrameCanvas c(20, 10, 2.f);
  EXPECT_EQ(c.SurfacePixelWidth(), 40);
  EXPECT_EQ(c.SurfacePixelHeight(), 20);
  c.FillRect(COLOR_WHITE, IRECT(10, 0, 20, 10));
  c.Finish();
  EXPECT_EQ(c.At(19, 5).a, 0);
  EXPECT_EQ(c.At(21, 5).a, 255);
}

TEST(CairoCanvas, LinearGradientEndsAndPadding) {
  FrameCanvas c(100, 10);
  c.PathRect(IRECT(0, 0, 100, 10));
  // The gradient line runs only from 20 to 80 inside a path 100 wide, which leaves 20 points on
  // either side to show what is painted beyond the stops.
  c.PathFill(
      IPattern::CreateLinearGradient(20, 0, 80, 0, {{IColor(255, 255, 0, 0), 0.f}, {IColor(255, 0, 0, 255), 1.f}}));
  c.Finish();
  // The expected values are alpha, red, green, blue, followed by an optional tolerance.
  EXPECT_TRUE(Near(c.At(2, 5), 255, 255, 0, 0));        // before the start: first stop
  EXPECT_TRUE(Near(c.At(97, 5), 255, 0, 0, 255));       // after the end: last stop
  // Pixel 50 has its centre at 50.5, which is 30.5 / 60 = 0.508 along the line: red is about 125
  // and blue about 130.
  EXPECT_TRUE(Near(c.At(50, 5), 255, 125, 0, 130, 6));  // half way
}

// The probes at (95, 50) and (2, 2) lie about 45 and 68 points from the centre, well past the
// radius of 30, so both must show the last stop's alpha of 28 and not fall to zero.
TEST(CairoCanvas, RadialGradientKeepsOuterAlphaBeyondRadius) {
  FrameCanvas c(100, 100);
  c.PathRect(IRECT(0, 0, 100, 100));
  c.PathFill(IPattern::CreateRadialGradient(50, 50, 30, {{IColor(255, 0, 0, 0), 0.f}, {IColor(28, 0, 0, 0), 1.f}}));
  c.Finish();
  EXPECT_NEAR(c.At(50, 50).a, 255, 6);
  EXPECT_NEAR(c.At(95, 50).a, 28, 2);
  EXPECT_NEAR(c.At(2, 2).a, 28, 2);
}

TEST(CairoCanvas, SemiTransparentPngOverKnownColour) {
  igraphics_test::ScratchDir dir;
  // The callback fills each pixel as red, green, blue, alpha with the colour not multiplied by
  // alpha: full red at alpha 128.
  dir.WritePng("half-red.png", 8, 8, [](int, int, unsigned char* p) {
    p[0] = 255;
    p[1] = 0;
    p[2] = 0;
    p[3] = 128;
  });
  // Must be in place before ReadBitmap, which is given a bare file name that exists only in the
  // scratch directory.
  igraphics_test::ResourceDirOverride useDir(dir.Path());

  FrameCanvas c(20, 20);
  const IBitmap bmp = c.ReadBitmap("half-red.png");
  ASSERT_EQ(bmp.W(), 8);
  c.FillRect(COLOR_WHITE, IRECT(0, 0, 20, 20));
  c.DrawBitmap(bmp, IRECT(4, 4, 12, 12), 0, 0);
  // The weight scales the bitmap's alpha from 128 to about 64. Over white, green and blue then
  // drop to 255 - 64 = 191, against 255 - 128 = 127 for the unweighted draw.
  const IBlend light(EBlend::Default, 0.5f);
  c.DrawFittedBitmap(bmp, IRECT(12, 12, 20, 20), &light);
  c.Finish();
  EXPECT_TRUE(Near(c.At(8, 8), 255, 255, 127, 127, 2));    // white under half red
  EXPECT_TRUE(Near(c.At(16, 16), 255, 255, 191, 191, 2));  // a blend weight of 0.5 halves it again
  EXPECT_TRUE(Near(c.At(2, 2), 255, 255, 255, 255, 0));    // outside the bitmap untouched
}

// Sampling between pixels at a turned, enlarged edge could pick up the row just across the frame
// border. Pure red and pure blue frames make a single leaked row visible as the wrong channel.
TEST(CairoCanvas, RotatedScaledSpriteCellDoesNotBleedNeighbouringFrame) {
  igraphics_test::ScratchDir dir;
  // Two 16 × 16 frames stacked vertically: red above blue.
  dir.WritePng("strip.png", 16, 32, [](int, int y, unsigned char* p) {
    p[0] = y < 16 ? 255 : 0;
    p[1] = 0;
    p[2] = y < 16 ? 0 : 255;
    p[3] = 255;
  });
  igraphics_test::ResourceDirOverride useDir(dir.Path());

  FrameCanvas c(120, 80);
  const IBitmap strip = c.ReadBitmap("strip.png", 2);
  ASSERT_EQ(strip.FH(), 16);
  for (int frame = 0; frame < 2; ++frame) {
    c.PathTransformSave();
    // Each cell is 16 * 2.37 = 37.9 pixels wide, so its corners reach at most 26.8 from its
    // centre. Centred on 30 and 90, the two stay on their own sides of column 60, which the scan
    // below uses to tell them apart.
    c.PathTransformTranslate(frame == 0 ? 30.f : 90.f, 40.f);
    c.PathTransformRotate(33.f);
    c.PathTransformScale(2.37f);
    // The last argument is the source's vertical offset: 0 selects the red frame and 16 the blue
    // one.
    c.DrawBitmap(strip, IRECT(-8, -8, 8, 8), 0, frame * strip.FH());
    c.PathTransformRestore();
  }
  c.Finish();
  int redPixels = 0, bluePixels = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) {
      const auto p = c.At(x, y);
      if (p.a == 0) continue;
      if (x < 60) {
        EXPECT_EQ(p.b, 0) << "blue frame bled into the red one at " << x << "," << y;
        ++redPixels;
      } else {
        EXPECT_EQ(p.r, 0) << "red frame bled into the blue one at " << x << "," << y;
        ++bluePixels;
      }
    }
  // A whole cell covers about 37.9 * 37.9 = 1438 pixels, so this catches a cell that is missing or
  // largely cut off, for which the colour checks alone would pass.
  EXPECT_GT(redPixels, 900);
  EXPECT_GT(bluePixels, 900);
}

// A turned sprite whose edge is transparent lands exactly as it did under a turned clip with
// its edge padded out (the knobs' frames are drawn so), although it is now composited as one box.
TEST(CairoCanvas, TurnedSpriteWithClearEdgeMatchesTheTurnedClip) {
  igraphics_test::ScratchDir dir;
  constexpr int kSide = 24, kClearEdge = 3;
  dir.WritePng("sprite.png", kSide, kSide, [](int x, int y, unsigned char* p) {
    const bool inside = x >= kClearEdge && y >= kClearEdge && x < kSide - kClearEdge && y < kSide - kClearEdge;
    // The colour sums pass 255 or fall below zero and wrap in the cast, so neighbouring pixels
    // differ strongly and a small sampling shift shows. Alpha does not wrap: inside the clear edge
    // it runs from 120 + 6 * 3 = 138 to 120 + 40 * 3 = 240.
    p[0] = static_cast<unsigned char>(x * 37 + y * 11);
    p[1] = static_cast<unsigned char>(x * 5 + y * 29);
    p[2] = static_cast<unsigned char>(200 - x * y);
    p[3] = inside ? static_cast<unsigned char>(120 + (x + y) * 3) : 0;
  });
  igraphics_test::ResourceDirOverride useDir(dir.Path());

  struct Case {
    float degrees, scale, x, y;
  };
  // The turns cover a slight tilt near natural size, an enlarged one and a reduced one past a
  // right angle, mostly at fractional positions.
  for (const Case& turn : {Case{0.7f, 0.994f, 20.3f, 21.6f}, Case{-1.4f, 1.f, 19.f, 22.f},
                           Case{30.f, 1.7f, 24.5f, 24.5f}, Case{-97.f, 0.6f, 20.1f, 18.9f}}) {
    FrameCanvas drawn(48, 48), expected(48, 48);
    const IBitmap sprite = drawn.ReadBitmap("sprite.png");
    ASSERT_EQ(sprite.W(), kSide);
    for (FrameCanvas* c : {&drawn, &expected}) c->FillRect(COLOR_WHITE, IRECT(0, 0, 48, 48));
    drawn.PathTransformSave();
    drawn.PathTransformTranslate(turn.x, turn.y);
    drawn.PathTransformRotate(turn.degrees);
    drawn.PathTransformScale(turn.scale);
    drawn.DrawBitmap(sprite, IRECT(-12, -12, 12, 12), 0, 0);
    drawn.PathTransformRestore();
    drawn.Finish();
    // The reference canvas gets only its white ground through CairoCanvas. Its frame is closed
    // before a separate Cairo context draws on the same surface.
    expected.Finish();

    cairo_t* cr = cairo_create(expected.GetSurface());
    // The order of translate, rotate and scale must match the canvas calls above, since each acts
    // in the coordinates left by the one before. Cairo takes radians, whereas PathTransformRotate
    // takes degrees.
    cairo_translate(cr, turn.x, turn.y);
    cairo_rotate(cr, turn.degrees * M_PI / 180.0);
    cairo_scale(cr, turn.scale, turn.scale);
    cairo_rectangle(cr, -12, -12, kSide, kSide);
    cairo_clip(cr);
    cairo_set_source_surface(cr, sprite.GetData()->Surface(), -12, -12);
    // Must follow cairo_set_source_surface, which installs a new pattern with the default extend
    // mode. Padding repeats the edge pixels outwards, so the clip alone decides where the sprite
    // ends.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);

    int differing = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const auto a = drawn.At(x, y), b = expected.At(x, y);
        // Adds one for a pixel with any channel different, however many differ. The total must be
        // zero, so the match is exact and has no tolerance.
        differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
      }
    EXPECT_EQ(differing, 0) << "turned " << turn.degrees << " degrees at scale " << turn.scale;
  }
}

// Cairo keeps a context in its error state once it is given a matrix that cannot be inverted, and
// ignores all later drawing. The green rectangle at the end shows that no such matrix reached it.
TEST(CairoCanvas, DegenerateTransformSkipsDrawAndKeepsLaterDraws) {
  FrameCanvas c(30, 30);
  for (float bad : {0.f, NAN, INFINITY}) {
    c.PathTransformSave();
    c.PathTransformScale(bad);
    c.FillRect(COLOR_RED, IRECT(0, 0, 30, 30));
    // Turning an already degenerate transform must be harmless too, and the restore must bring
    // back a usable one.
    c.PathTransformRotate(45.f);
    c.PathTransformRestore();
  }
  c.PathTransformSave();
  // Tested apart from the scales because an offset takes no part in the determinant: a check of
  // that alone would let this matrix through.
  c.PathTransformTranslate(NAN, 0.f);
  c.FillRect(COLOR_RED, IRECT(0, 0, 30, 30));
  c.PathTransformRestore();
  c.FillRect(COLOR_GREEN, IRECT(10, 10, 20, 20));
  c.Finish();
  EXPECT_EQ(c.At(2, 2).a, 0);
  EXPECT_TRUE(Near(c.At(15, 15), 255, 0, 255, 0, 0));
}

TEST(CairoCanvas, FastDropShadowFadesLinearlyOutsideTheMovedRectangle) {
  FrameCanvas c(100, 100);
  c.DrawFastDropShadow(IRECT(30, 30, 60, 60), IRECT(0, 0, 100, 100), 5.f, 0.f, 10.f);
  c.Finish();
  EXPECT_NEAR(c.At(50, 50).a, 128, 1);           // inside the moved rectangle (35..65)
  // Column 70 is centred on 70.5, which leaves 4.5 of the 10 blur points before the shadow ends at
  // 75, hence 128 * 4.5 / 10. Written in integers it must multiply first: 1152 / 20 gives 57,
  // while 9 / 20 alone would give 0.
  EXPECT_NEAR(c.At(70, 50).a, 128 * 9 / 20, 2);  // 4.5 points beyond its right edge
  EXPECT_EQ(c.At(76, 50).a, 0);                  // beyond the blur
  EXPECT_EQ(c.At(50, 50).r, 0);
}

// Round or square caps would add half the width, 2 points, at either end and so ink columns 9 and
// 30. Row 10 lies well inside the stroke, which covers rows 8 to 11.
TEST(CairoCanvas, LinesUseButtCaps) {
  FrameCanvas c(40, 20);
  c.DrawLine(COLOR_WHITE, 10, 10, 30, 10, nullptr, 4.f);
  c.Finish();
  EXPECT_EQ(c.At(10, 10).a, 255);
  EXPECT_EQ(c.At(29, 10).a, 255);
  EXPECT_EQ(c.At(30, 10).a, 0);
  EXPECT_EQ(c.At(9, 10).a, 0);
}

TEST(CairoCanvas, ArcAnglesStartAtTwelveOClockAndRunClockwise) {
  FrameCanvas c(100, 100);
  c.DrawArc(COLOR_WHITE, 50, 50, 30, 0.f, 90.f, nullptr, 6.f);
  c.Finish();
  // The offset 21 is about 30 * sin 45° = 21.2, so the probes sit on the stroke's circle at the
  // middle of a quarter. Rows grow downwards, so minus is up.
  EXPECT_GT(c.At(50 + 21, 50 - 21).a, 200);  // between twelve and three o'clock
  EXPECT_EQ(c.At(50 - 21, 50 - 21).a, 0);    // not counter-clockwise
  EXPECT_EQ(c.At(50 + 21, 50 + 21).a, 0);
}

TEST(CairoCanvas, TextInkStaysInsideItsMeasuredBoxInEveryFont) {
  for (const char* file : {"Jost-Regular.ttf", "Jost-Medium.ttf", "Rancho-Regular.ttf"}) {
    for (EAlign align : {EAlign::Near, EAlign::Center, EAlign::Far}) {
      FrameCanvas c(240, 60);
      ASSERT_TRUE(c.LoadFont("face", file)) << file;
      const IText text(24.f, COLOR_BLACK, "face", align, EVAlign::Middle);
      const IRECT bounds(10, 5, 230, 55);
      // MeasureText replaces the rectangle it is given with the measured box, so it works on a
      // copy and DrawText still gets the full bounds to align in.
      IRECT box = bounds;
      const float width = c.MeasureText(text, "Kalibrating 42", box);
      c.DrawText(text, "Kalibrating 42", bounds);
      c.Finish();
      const InkBox ink = FindInk(c.GetSurface());
      ASSERT_FALSE(ink.Empty()) << file;
      EXPECT_GT(width, 60.f);
      EXPECT_FLOAT_EQ(box.H(), 24.f);
      // One pixel of slack on each side allows for antialiased edges, as FindInk counts even the
      // faintest pixel.
      EXPECT_GE(ink.l, std::floor(box.L) - 1) << file;
      EXPECT_LE(ink.r, std::ceil(box.R) + 1) << file;
      EXPECT_GE(ink.t, std::floor(box.T) - 1) << file;
      EXPECT_LE(ink.b, std::ceil(box.B) + 1) << file;
      // The ink fills most of the measured width: measuring and drawing agree.
      EXPECT_GT(ink.r - ink.l, 0.85f * width) << file;
    }
  }
}

// Text drawn once is kept as its coverage: drawn again, in another colour, whole pixels away or
// a fraction of a pixel away, it must land exactly as a first drawing there does.
TEST(CairoCanvas, TextDrawnAgainLandsAsAFirstDrawing) {
  struct Case {
    float moveX, moveY, size, angle;
    IColor colour;
  };
  const IColor translucentRed(140, 220, 30, 40);
  for (const Case& again :
       {Case{200.f, 0.f, 24.f, 0.f, COLOR_BLACK}, Case{200.f, 7.f, 13.f, 0.f, translucentRed},
        Case{200.5f, 0.f, 24.f, 0.f, COLOR_BLACK}, Case{200.25f, 0.75f, 13.f, 0.f, translucentRed},
        Case{200.f, 0.f, 24.f, 30.f, translucentRed}, Case{199.6f, 0.3f, 24.f, -12.f, COLOR_BLACK}}) {
    // One canvas draws the text twice and the other only the second time, so any difference at the
    // second place comes from reusing what the first drawing left behind.
    FrameCanvas twice(400, 140), once(400, 140);
    for (FrameCanvas* c : {&twice, &once}) {
      ASSERT_TRUE(c->LoadFont("face", "Jost-Regular.ttf"));
      c->FillRect(COLOR_WHITE, IRECT(0, 0, 400, 140));
    }
    const IText first(again.size, COLOR_BLACK, "face", EAlign::Near, EVAlign::Middle, again.angle);
    const IText second = first.WithFGColor(again.colour);
    // The starting corner already has a fraction: a move by 200 keeps the .3 of 10.3, while 200.5
    // turns it into 210.8. This exercises both reuse at the same subpixel position and a change of
    // it.
    const IRECT there = IRECT(10.3f, 50.6f, 190.3f, 90.6f).GetTranslated(again.moveX, again.moveY);
    twice.DrawText(first, "Kalibrating 42", IRECT(10.3f, 50.6f, 190.3f, 90.6f));
    twice.DrawText(second, "Kalibrating 42", there);
    once.DrawText(second, "Kalibrating 42", there);
    twice.Finish();
    once.Finish();
    int differing = 0, inked = 0;
    for (int y = 0; y < 140; ++y)
      for (int x = 200; x < 400; ++x) {
        const auto a = twice.At(x, y), b = once.At(x, y);
        differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
        // The ground is white, so a green value below 255 marks ink in either text colour. Without
        // this count two blank canvases would pass as equal.
        inked += b.g != 255;
      }
    EXPECT_EQ(differing, 0) << "moved " << again.moveX << "," << again.moveY << " turned " << again.angle;
    EXPECT_GT(inked, 100);
  }
}

// Text far larger than the editor sets gets no mask, and is still drawn.
TEST(CairoCanvas, TextTooLargeForAMaskIsStillDrawn) {
  FrameCanvas c(200, 200);
  ASSERT_TRUE(c.LoadFont("face", "Jost-Regular.ttf"));
  c.DrawText(IText(3000.f, COLOR_BLACK, "face"), "W", IRECT(0, 0, 200, 200));
  c.Finish();
  // At size 3000 most of the letter falls outside the canvas, so only the presence of ink is
  // checked, not its box.
  EXPECT_FALSE(FindInk(c.GetSurface()).Empty());
}

TEST(CairoCanvas, InvalidUtf8IsDrawnAsReplacementCharacter) {
  for (const char* file : {"Jost-Regular.ttf", "Rancho-Regular.ttf"}) {
    FrameCanvas c(100, 40);
    ASSERT_TRUE(c.LoadFont("face", file));
    const IText text(20.f, COLOR_BLACK, "face");
    // Three copies, because each measurement overwrites the rectangle it receives.
    IRECT a(0, 0, 100, 40), b = a, d = a;
    // The literal is split because a hex escape takes in every hex digit that follows, and B is
    // one. The byte 0xFF cannot occur in valid UTF-8.
    const float bad = c.MeasureText(text,
                                    "A\xff"
                                    "B",
                                    a);
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. Equal widths mean that the
    // one bad byte became exactly one such character and that the B after it survived.
    const float good = c.MeasureText(text,
                                     "A\xEF\xBF\xBD"
                                     "B",
                                     b);
    const float plain = c.MeasureText(text, "AB", d);
    EXPECT_FLOAT_EQ(bad, good) << file;
    EXPECT_GT(bad, plain + 5.f) << file << ": the replacement character takes room";
    c.DrawText(text.WithAlign(EAlign::Near), "\xff", IRECT(0, 0, 100, 40));
    c.Finish();
    EXPECT_FALSE(FindInk(c.GetSurface()).Empty()) << file << ": and is drawn";
  }
}

// Each character of names in other scripts, drawn alone in Jost: it must come from an installed
// font that has it, so every one draws ink, and no two draw the same ink (as one missing-glyph
// box would).
TEST(CairoCanvas, CharactersOurFontsLackAreDrawnFromInstalledFonts) {
  const struct {
    const char* script;
    std::vector<const char*> characters;
  } cases[] = {
      {"Cyrillic", {"Б", "а", "с", "ф", "и", "л", "ь"}},
      {"CJK", {"音", "色", "低", "高", "한"}},
      {"symbols", {"✓", "★", "→", "♪"}},
      {"Greek", {"Ω", "λ", "β"}},
      {"emoji", {"🎛", "😀", "🎹", "🔥"}},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<uint32_t>> inks;
    for (const char* character : c.characters) {
      // A new canvas for each character, with the same size, box and colour, makes the images
      // comparable pixel for pixel: only the glyph can make them differ.
      FrameCanvas canvas(48, 48);
      ASSERT_TRUE(canvas.LoadFont("face", "Jost-Regular.ttf"));
      const IText text(32.f, COLOR_BLACK, "face", EAlign::Center, EVAlign::Middle);
      IRECT box(0, 0, 48, 48);
      EXPECT_GT(canvas.MeasureText(text, character, box), 8.f) << c.script << " " << character;
      canvas.DrawText(text, character, IRECT(0, 0, 48, 48));
      canvas.Finish();
      ASSERT_FALSE(FindInk(canvas.GetSurface()).Empty()) << c.script << " " << character << " draws nothing";
      const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(canvas.GetSurface()));
      // Copies the pixels, as the surface goes away with the canvas at the end of this pass. The
      // stride is in bytes, so dividing by 4 gives the words per row, times 48 rows.
      inks.emplace_back(pixels, pixels + cairo_image_surface_get_stride(canvas.GetSurface()) / 4 * 48);
    }
    // Compares each pair within a script once; five characters give ten comparisons.
    for (size_t i = 0; i < inks.size(); ++i)
      for (size_t j = i + 1; j < inks.size(); ++j)
        EXPECT_NE(inks[i], inks[j]) << c.script << ": " << c.characters[i] << " and " << c.characters[j]
                                    << " look the same";
  }
}

// A lowercase letter from a fallback face stands as tall as our own face's beside it: the
// Cyrillic "х" must ink the same height as the Latin "x" of the same text.
TEST(CairoCanvas, FallbackLowercaseMatchesOurLowercaseHeight) {
  const auto inkHeight = [](const char* character) {
    FrameCanvas canvas(120, 120);
    // An EXPECT and not an ASSERT, since an ASSERT returns without a value and cannot be used in a
    // lambda that returns one.
    EXPECT_TRUE(canvas.LoadFont("face", "Jost-Regular.ttf"));
    canvas.DrawText(IText(96.f, COLOR_BLACK, "face", EAlign::Center, EVAlign::Middle), character,
                    IRECT(0, 0, 120, 120));
    canvas.Finish();
    const InkBox ink = FindInk(canvas.GetSurface());
    // Both bounds are inclusive, hence the + 1. A blank canvas gives 0, which fails the checks
    // below instead of yielding a height from the inverted start values.
    return ink.Empty() ? 0 : ink.b - ink.t + 1;
  };
  const int latin = inkHeight("x"), cyrillic = inkHeight("х");
  // Rules out a blank or tiny result first, since two equally missing letters would otherwise
  // agree.
  ASSERT_GT(latin, 20);
  EXPECT_NEAR(cyrillic, latin, 1);
}

// Our own fonts come first: a character Jost has is drawn by Jost even where installed fonts
// have it too, so Latin names look as they always did.
TEST(CairoCanvas, CharactersOurFontHasStayInOurFont) {
  ResourceCache cache;
  ASSERT_TRUE(cache.LoadFont("Jost-Regular", "Jost-Regular.ttf"));
  FontFace* jost = cache.GetFont("Jost-Regular");
  EXPECT_EQ(jost->Family(), "Jost");
  for (char32_t cp : {U'A', U'g', U'\u2212', U'0'}) EXPECT_TRUE(jost->Draws(cp));
  // The fallback lookup gets the face that lacks the character and must return another one that
  // draws it, or null if there is none. Callers therefore have to handle null.
  FontFace* cyrillic = cache.GetFallbackFace(U'\u0444', *jost);
  ASSERT_NE(cyrillic, nullptr);
  EXPECT_NE(cyrillic, jost);
  EXPECT_TRUE(cyrillic->Draws(U'\u0444'));
  EXPECT_EQ(cache.GetFallbackFace(U'\U0010FFFD', *jost), nullptr) << "a private-use character no font has";
}

TEST(CairoCanvas, CommittedFontsLoadAndJostHasTheMinusSign) {
  ResourceCache cache;
  ASSERT_TRUE(cache.LoadFont("Jost-Regular", "Jost-Regular.ttf"));
  ASSERT_TRUE(cache.LoadFont("Jost-Medium", "Jost-Medium.ttf"));
  ASSERT_TRUE(cache.LoadFont("Rancho-Regular", "Rancho-Regular.ttf"));
  // Glyph index 0 is the font's missing-glyph entry, so a non-zero index means that the font
  // itself has the minus sign.
  EXPECT_NE(cache.GetFont("Jost-Regular")->GlyphIndex(U'\u2212'), 0);
  EXPECT_NE(cache.GetFont("Jost-Medium")->GlyphIndex(U'\u2212'), 0);
  // A missing file is reported by the return value, whereas asking for a name that was never
  // loaded still yields a usable face.
  EXPECT_FALSE(cache.LoadFont("nothing", "no-such-font.ttf"));
  EXPECT_NE(cache.GetFont("never-loaded"), nullptr);  // falls back to the default face
}

TEST(CairoCanvas, BitmapCacheRemembersMissesAndHits) {
  igraphics_test::ScratchDir dir;
  igraphics_test::ResourceDirOverride useDir(dir.Path());
  ResourceCache cache;
  // A width of 0 stands for a bitmap that could not be loaded. The file is written only after this
  // first request, so a second 0 can come only from the remembered miss.
  EXPECT_EQ(cache.LoadBitmap("late.png").W(), 0);
  dir.WritePng("late.png", 4, 4, [](int, int, unsigned char* p) { p[3] = 255; });
  EXPECT_EQ(cache.LoadBitmap("late.png").W(), 0) << "a miss is cached, not retried from disk";

  dir.WritePng("kept.png", 6, 12, [](int, int, unsigned char* p) { p[3] = 255; });
  const IBitmap first = cache.LoadBitmap("kept.png", 2);
  // With the file gone, the second load can succeed only from memory, and the equal data pointers
  // confirm that the pixels are shared. The image is 12 high with 2 frames, hence a frame height
  // of 6.
  std::filesystem::remove(dir.Path() / "kept.png");
  const IBitmap again = cache.LoadBitmap("kept.png", 2);
  EXPECT_EQ(again.W(), 6);
  EXPECT_EQ(again.FH(), 6);
  EXPECT_EQ(first.GetData(), again.GetData());
}
