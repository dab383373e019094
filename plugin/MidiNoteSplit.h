#pragma once
#include <algorithm>

#include "platform/iplug/IMidiMsg.h"
#include "platform/iplug/IMidiQueue.h"

// Runs one chunk of len frames so that each queued MIDI note takes effect at its own frame:
// process(start, frames) runs the frames before a note, then noteOn(note, velocity) or
// noteOff(note) applies it. Messages due before the chunk apply at its start; messages at or
// beyond its end stay queued with offsets relative to the next chunk. Only note-on and note-off
// act, on any channel; every other message is consumed without effect.
template <class Process, class NoteOn, class NoteOff>
void RunChunkSplitAtNotes(iplug::IMidiQueue& queue, int len, Process&& process, NoteOn&& noteOn, NoteOff&& noteOff) {
  constexpr int kNoteOff = 0x8;
  constexpr int kNoteOn = 0x9;
  int done = 0;
  while (!queue.Empty() && queue.Peek().mOffset < len) {
    const iplug::IMidiMsg& msg = queue.Peek();
    const int upTo = std::max(msg.mOffset, 0);
    if (upTo > done) {
      process(done, upTo - done);
      done = upTo;
    }
    const int kind = msg.mStatus >= 0x80 ? msg.mStatus >> 4 : 0;
    if (kind == kNoteOn && msg.mData2 > 0) {
      noteOn(msg.mData1, std::min(1.0, msg.mData2 / 127.0));
    } else if (kind == kNoteOff || kind == kNoteOn) {
      noteOff(msg.mData1);
    }
    queue.Remove();
  }
  if (done < len) process(done, len - done);
  queue.Flush(len);
}
