/*
 * Exercises the MIDI queue as a block-based processor uses it: messages are added in any order,
 * taken from the front by offset, and the remainder is shifted into the next block. Drain reads
 * the result through Peek and Remove, so comparing its output checks order and content together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/iplug/IMidiQueue.h"

namespace {

using iplug::IMidiMsg;
using iplug::IMidiQueue;

IMidiMsg Msg(int offset, uint8_t data1) { return IMidiMsg{offset, 0x90, data1, 100}; }

// Empties the queue as it reads, so a test can call it just once per filling. The pairs are
// offset, then the data byte that serves as the message's id.
std::vector<std::pair<int, int>> Drain(IMidiQueue& queue) {
  std::vector<std::pair<int, int>> out;
  while (!queue.Empty()) {
    out.emplace_back(queue.Peek().mOffset, queue.Peek().mData1);
    queue.Remove();
  }
  return out;
}

TEST(IMidiQueue, KeepsOffsetOrderAndArrivalOrderWithinAnOffset) {
  IMidiQueue queue;
  for (auto [offset, id] : {std::pair{10, 1}, {3, 2}, {10, 3}, {0, 4}, {3, 5}, {-2, 6}}) queue.Add(Msg(offset, id));
  EXPECT_EQ(queue.ToDo(), 6);
  const std::vector<std::pair<int, int>> expected = {{-2, 6}, {0, 4}, {3, 2}, {3, 5}, {10, 1}, {10, 3}};
  EXPECT_EQ(Drain(queue), expected);
  queue.Remove();  // removing from an empty queue is harmless
  EXPECT_TRUE(queue.Empty());
}

TEST(IMidiQueue, FlushMovesTheRestToTheNextBlock) {
  IMidiQueue queue;
  queue.Add(Msg(5, 1));
  queue.Add(Msg(70, 2));
  queue.Add(Msg(130, 3));
  queue.Remove();
  // The message at 5 is already consumed. A block of 64 frames has passed, so 70 becomes 6 and 130
  // becomes 66.
  queue.Flush(64);
  const std::vector<std::pair<int, int>> expected = {{6, 2}, {66, 3}};
  EXPECT_EQ(Drain(queue), expected);
  queue.Add(Msg(1, 4));
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
}

TEST(IMidiQueue, GrowsBy512WhenFullAndReusesConsumedSlotsFirst) {
  IMidiQueue queue;
  EXPECT_EQ(queue.Capacity(), 512);
  // The ids wrap after 255, which does no harm: just the one at the front is checked later.
  for (int i = 0; i < 512; ++i) queue.Add(Msg(0, static_cast<uint8_t>(i)));
  queue.Remove();
  queue.Add(Msg(0, 1));  // compacts into the consumed slot
  EXPECT_EQ(queue.Capacity(), 512);
  // The previous add filled the slot freed by Remove, so 512 messages wait again and this one, the
  // 513th, forces the growth.
  queue.Add(Msg(0, 2));
  EXPECT_EQ(queue.Capacity(), 1024);
  EXPECT_EQ(queue.ToDo(), 513);
  EXPECT_EQ(queue.Peek().mData1, 1);  // the second message added is now first
}

TEST(IMidiQueue, AQueueWithoutRoomGrowsOnItsFirstMessage) {
  IMidiQueue queue(0);
  EXPECT_EQ(queue.Capacity(), 0);
  EXPECT_TRUE(queue.Add(Msg(0, 1)));
  EXPECT_EQ(queue.Capacity(), 512);
  EXPECT_EQ(queue.ToDo(), 1);
}

}  // namespace
