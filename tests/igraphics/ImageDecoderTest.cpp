// Images decoded ahead of need on the decoder's worker: taken ready, taken before the worker got
// to them, taken while it decodes, unreadable, never queued, and dropped when the decoder goes.
// Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/igraphics/cairo/ImageDecoder.h"
#include "platform/igraphics/cairo/ResourceCache.h"
#include "tests/igraphics/PixelProbe.h"

using namespace iplug::igraphics;

namespace {

constexpr int kImages = 12;

std::string Name(int i) { return "image-" + std::to_string(i) + ".png"; }

// Images of distinct sizes, so each result shows which file it came from.
class ImageDecoderTest : public ::testing::Test {
 protected:
  ImageDecoderTest() {
    for (int i = 0; i < kImages; ++i)
      paths.push_back(
          dir.WritePng(Name(i), 40 + i, 30, [i](int x, int, unsigned char* p) { p[0] = p[3] = (x * i) & 255; }));
  }

  igraphics_test::ScratchDir dir;
  std::vector<std::string> paths;
};

TEST_F(ImageDecoderTest, EveryQueuedImageIsTakenOnceWhateverTheWorkerHasReached) {
  ImageDecoder decoder;
  for (int i = 0; i < kImages; ++i) decoder.Queue(Name(i), paths[static_cast<size_t>(i)]);
  // Last first: these are still queued, decoding or done, in whatever mix the worker allows.
  for (int i = kImages - 1; i >= 0; --i) {
    SCOPED_TRACE(Name(i));
    auto image = decoder.Take(Name(i));
    ASSERT_TRUE(image.has_value());
    ASSERT_TRUE(*image);
    EXPECT_EQ((*image)->Width(), 40 + i);
    EXPECT_FALSE(decoder.Take(Name(i)).has_value()) << "taken twice";
  }
  EXPECT_FALSE(decoder.Take("never-queued.png").has_value());
}

TEST_F(ImageDecoderTest, AnUnreadableFileGivesANullImageAndARepeatedQueueIsIgnored) {
  const std::string notPng = (dir.Path() / "not-a-png.png").string();
  std::ofstream(notPng) << "not an image";
  ImageDecoder decoder;
  decoder.Queue("first.png", paths[0]);
  decoder.Queue("first.png", paths[1]);  // ignored: the first stands
  decoder.Queue("garbage.png", notPng);
  decoder.Queue("gone.png", (dir.Path() / "gone.png").string());
  auto first = decoder.Take("first.png");
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->Width(), 40);
  for (const char* name : {"garbage.png", "gone.png"}) {
    auto image = decoder.Take(name);
    ASSERT_TRUE(image.has_value()) << name;
    EXPECT_EQ(*image, nullptr) << name;
  }
}

TEST_F(ImageDecoderTest, ADecoderGoingAwayWithWorkQueuedStopsCleanly) {
  for (int round = 0; round < 20; ++round) {
    ImageDecoder decoder;
    for (int i = 0; i < kImages; ++i) decoder.Queue(Name(i), paths[static_cast<size_t>(i)]);
    if (round % 2) decoder.Take(Name(kImages / 2));
  }
}

TEST_F(ImageDecoderTest, APrefetchedBitmapLoadsAsAPlainLoadAndMissingFilesStayMissing) {
  igraphics_test::ResourceDirOverride useDir(dir.Path());
  ResourceCache cache;
  std::vector<std::string> names;
  for (int i = 0; i < kImages; ++i) names.push_back(Name(i));
  names.push_back("no-such-image.png");
  cache.Prefetch(names);
  cache.Prefetch(names);  // again: nothing is queued twice
  for (int i = 0; i < kImages; ++i) EXPECT_EQ(cache.LoadBitmap(Name(i), 2, true).FW(), (40 + i) / 2);
  EXPECT_FALSE(cache.LoadBitmap("no-such-image.png").IsValid());
  const IBitmap again = cache.LoadBitmap(Name(3));
  EXPECT_EQ(again.GetData(), cache.LoadBitmap(Name(3)).GetData()) << "a prefetched image is cached like any other";
}

}  // namespace
