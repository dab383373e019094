#pragma once
#include <chrono>
#include <functional>

namespace iplug {

// Runs work on a thread of its own and waits for it at most `limit`, or until giveUp (checked
// every few milliseconds, when given) says to stop waiting. For calls into an audio server,
// which may never answer (a stopped JACK server holds every call). True when the work finished
// in time. Otherwise it is left to finish, or hang, on its own: everything it touches must stay
// alive for the rest of the process, so it may capture by value or through shared ownership,
// never the caller's locals by reference.
bool FinishesWithin(std::chrono::milliseconds limit, std::function<void()> work,
                    const std::function<bool()>& giveUp = nullptr);

// Runs work on a thread of its own without waiting for it. Until it ends it counts as a call left
// hanging, so that a quit meanwhile never waits for it (the same rules for what it touches).
void RunDetached(std::function<void()> work);

// Whether a call given up on is still running. The libraries it hangs in must then not be shut
// down (their exit handlers would wait for it too): the process ends with _exit instead.
bool CallsLeftHanging();

}  // namespace iplug
