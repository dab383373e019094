#pragma once
#include <chrono>

namespace iplug {

enum class JackServerState { kRunning, kNotRunning, kNotAnswering };

// How long a JACK server may take to answer before it counts as not answering.
inline constexpr auto kJackAnswerLimit = std::chrono::seconds(2);

// Whether a JACK server answers (the one JACK_DEFAULT_SERVER names, else the default), waiting at
// most kJackAnswerLimit: a stopped server (SIGSTOP, a hung machine) would hold the caller forever.
// While an earlier question is still unanswered it answers kNotAnswering at once. Never starts a
// server. Any thread.
JackServerState AskJackServer();

// "JACK server not running" or "JACK server not answering", for messages; empty when running.
const char* JackServerProblem(JackServerState state);

}  // namespace iplug
