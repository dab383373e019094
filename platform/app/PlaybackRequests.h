#pragma once
#include <pulse/def.h>

#include <cstddef>

namespace iplug {

// How the PulseAudio playback stream is sized against the server's requests. The server asks for
// a whole buffer at a time: each answer wakes the server (on a virtual machine a costly system
// call), and the plug-in is called with the buffer the start line names. The server then keeps
// two requests' worth queued, about two buffers: at 256 frames the delay through the app is some
// 4 ms longer than with requests of half a buffer, which cost a wake-up of the server more a buffer.
pa_buffer_attr PlaybackRequestAttributes(std::size_t bufferBytes);

// What playback writes at a time, from the attributes the server granted: whole buffers where
// they can fill the stream to its start and keep it filled; what is asked otherwise. A request
// is rarely a whole buffer (the sink takes what its own schedule gives, a few frames more or
// less): written as asked, the rest would cost a call of the plug-in and a write of its own.
std::size_t PlaybackWriteUnit(const pa_buffer_attr& granted, std::size_t bufferBytes, std::size_t frameBytes);

}  // namespace iplug
