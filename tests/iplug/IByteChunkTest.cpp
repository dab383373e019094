/*
 * Pins down the byte layout and the bounds checks of the chunk that state is written to and read
 * from. Writes append and return the new size; reads take a position and return the one after the
 * data, so calls can be chained. Bad arguments give -1 instead of moving anything.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "platform/iplug/IByteChunk.h"

namespace {

using iplug::IByteChunk;

TEST(IByteChunk, ValuesAreAppendedLittleEndian) {
  IByteChunk chunk;
  // The lowest byte, 0x31, must come first in the chunk.
  const uint32_t tag = 0x544C3031;
  const double value = 1.5;  // 0x3FF8000000000000
  EXPECT_EQ(chunk.Put(&tag), 4);
  EXPECT_EQ(chunk.Put(&value), 12);
  const uint8_t expected[] = {0x31, 0x30, 0x4C, 0x54, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
  ASSERT_EQ(chunk.Size(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(chunk.GetData()[i], expected[i]) << i;
}

TEST(IByteChunk, ReadsReturnTheEndPositionOrMinusOneWithoutTouchingTheTarget) {
  IByteChunk chunk;
  const uint8_t prefix[3] = {1, 2, 3};
  chunk.PutBytes(prefix, 3);
  const double stored = -2.25;
  chunk.Put(&stored);  // an unaligned double at 3..10

  double read = 0.0;
  EXPECT_EQ(chunk.Get(&read, 3), 11);
  EXPECT_EQ(read, stored);

  // The chunk holds 11 bytes and a double takes 8, so 3 is the last position that works: 3 + 8 =
  // 11, while 4 would need 12. The positions near INT_MAX would overflow a plain pos + 8 check.
  const struct {
    int pos;
    int expected;
  } cases[] = {{0, 8}, {3, 11}, {4, -1}, {11, -1}, {12, -1}, {-1, -1}, {INT_MIN, -1}, {INT_MAX, -1}, {INT_MAX - 4, -1}};
  for (const auto& c : cases) {
    double target = 7.0;
    const int end = chunk.Get(&target, c.pos);
    EXPECT_EQ(end, c.expected) << "pos " << c.pos;
    if (end < 0) {
      EXPECT_EQ(target, 7.0) << "pos " << c.pos;
    }
  }

  uint8_t byte = 9;
  EXPECT_EQ(chunk.GetBytes(&byte, 0, 11), 11);  // an empty read at the end is in bounds
  EXPECT_EQ(chunk.GetBytes(&byte, -1, 0), -1);
  // Here that is INT_MAX - 9, read from position 10, which sums to INT_MAX + 1.
  const int hugeCount = INT_MAX - chunk.Size() + 2;  // position + count overflows int
  EXPECT_EQ(chunk.GetBytes(&byte, hugeCount, chunk.Size() - 1), -1);
  EXPECT_EQ(byte, 9);
}

TEST(IByteChunk, NegativeCountsAndSizesAreRefused) {
  IByteChunk chunk;
  const uint8_t bytes[2] = {};
  EXPECT_EQ(chunk.PutBytes(bytes, -1), -1);
  EXPECT_EQ(chunk.Size(), 0);
  chunk.Resize(5);
  EXPECT_EQ(chunk.Size(), 5);
  chunk.Resize(-3);
  EXPECT_EQ(chunk.Size(), 0);
  chunk.PutBytes(bytes, 2);
  chunk.Clear();
  EXPECT_EQ(chunk.Size(), 0);
}

}  // namespace
