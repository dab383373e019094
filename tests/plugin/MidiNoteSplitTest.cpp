/*
 * Checks how a chunk of frames is cut at the notes queued inside it, by recording the callbacks of
 * RunChunkSplitAtNotes as text and comparing their order. The queue outlives each call, so a
 * message too late for one chunk stays there for a later one. RunChunks therefore feeds several
 * lengths through the same queue, and the tests look at what is left queued as well as at the
 * calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/MidiNoteSplit.h"

namespace {

// Runs chunks of the given lengths over the queue and records the calls, one chunk per entry:
// "P(a,b)" processes frames a..b-1, "On60" / "Off60" apply a note.
std::vector<std::string> RunChunks(iplug::IMidiQueue& queue, const std::vector<int>& chunkLengths) {
  std::vector<std::string> chunks;
  for (int len : chunkLengths) {
    std::string calls;
    RunChunkSplitAtNotes(
        queue, len,
        [&](int start, int frames) {
          // The callback gets a start and a length, so P(10,64) means a start of 10 and 54 frames.
          calls += "P(" + std::to_string(start) + "," + std::to_string(start + frames) + ")";
        },
        [&](int note, double) { calls += "On" + std::to_string(note); },
        [&](int note) { calls += "Off" + std::to_string(note); });
    chunks.push_back(calls);
  }
  return chunks;
}

TEST(MidiNoteSplit, ChunksSplitAtEachNoteAndOnlyNotesAct) {
  // Offsets count from the start of the first chunk. With a note at 100 and chunks of 64, 64 and
  // 22, the offset becomes 100 - 64 = 36 after the first, and the second is cut into 36 and 28
  // frames.
  const struct {
    const char* what;
    std::vector<iplug::IMidiMsg> queued;
    std::vector<int> chunks;
    std::vector<std::string> expected;
  } cases[] = {
      {"empty queue", {}, {64}, {"P(0,64)"}},
      {"note-on at 0", {{0, 0x90, 60, 100}}, {64}, {"On60P(0,64)"}},
      {"on and off at 10", {{10, 0x90, 60, 100}, {10, 0x80, 60, 0}}, {64}, {"P(0,10)On60Off60P(10,64)"}},
      {"negative offset applies at the start", {{-5, 0x90, 60, 100}}, {64}, {"On60P(0,64)"}},
      {"beyond the block waits", {{100, 0x90, 60, 100}}, {64, 64}, {"P(0,64)", "P(0,36)On60P(36,64)"}},
      {"velocity-0 note-on is a note-off", {{0, 0x95, 61, 0}}, {64}, {"Off61P(0,64)"}},
      {"any channel", {{5, 0x9F, 62, 1}, {6, 0x83, 62, 9}}, {64}, {"P(0,5)On62P(5,6)Off62P(6,64)"}},
      {"data byte as status has no effect", {{0, 0x70, 60, 100}}, {64}, {"P(0,64)"}},
      {"controller, pressure, system have no effect",
       {{0, 0xB0, 1, 64}, {0, 0xA0, 60, 64}, {0, 0xF0, 0x90, 60}},
       {64},
       {"P(0,64)"}},
      {"150 frames in chunks of 64",
       {{100, 0x90, 60, 100}},
       {64, 64, 22},
       {"P(0,64)", "P(0,36)On60P(36,64)", "P(0,22)"}},
  };
  for (const auto& c : cases) {
    iplug::IMidiQueue queue;
    for (const auto& msg : c.queued) queue.Add(msg);
    EXPECT_EQ(RunChunks(queue, c.chunks), c.expected) << c.what;
    // Messages that trigger no callback, such as controllers, must still be taken off the queue.
    EXPECT_TRUE(queue.Empty()) << c.what;
  }
}

TEST(MidiNoteSplit, NoteOnVelocityIsScaledAndCapped) {
  iplug::IMidiQueue queue;
  queue.Add({0, 0x90, 60, 127});
  queue.Add({1, 0x90, 60, 64});
  std::vector<double> velocities;
  RunChunkSplitAtNotes(
      queue, 64, [](int, int) {}, [&](int, double v) { velocities.push_back(v); }, [](int) {});
  // Velocity is divided by 127, so 127 gives exactly 1.0 and 64 about 0.504.
  EXPECT_EQ(velocities, (std::vector<double>{1.0, 64.0 / 127.0}));
}

TEST(MidiNoteSplit, AMessageAtTheChunkEndWaitsForTheNextChunk) {
  iplug::IMidiQueue queue;
  queue.Add({64, 0x90, 60, 100});
  EXPECT_EQ(RunChunks(queue, {64}), (std::vector<std::string>{"P(0,64)"}));
  ASSERT_EQ(queue.ToDo(), 1);
  // The chunk holds frames 0 to 63, so offset 64 is the first one outside it and is rebased to 64
  // - 64 = 0, the start of the next chunk.
  EXPECT_EQ(queue.Peek().mOffset, 0);
}

}  // namespace
