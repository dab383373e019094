#include "platform/app/JackServer.h"

#include <jack/jack.h>

#include <atomic>
#include <memory>

#include "platform/app/BoundedCall.h"
#include "platform/app/MainLoop.h"

namespace iplug {
namespace {

// Set while a question hangs in the JACK library; the next one would only queue up behind it.
std::atomic<bool> gQuestionHangs{false};

}  // namespace

JackServerState AskJackServer() {
  if (gQuestionHangs) return JackServerState::kNotAnswering;
  auto answer = std::make_shared<std::atomic<JackServerState>>(JackServerState::kNotAnswering);
  gQuestionHangs = true;
  // A quit signal ends the wait, unless it came before: then the app is already on its way out
  // and asks in order to close cleanly.
  const bool quitting = MainLoop::QuitSignalled();
  const bool answered = FinishesWithin(
      kJackAnswerLimit,
      [answer] {
        jack_status_t status{};
        jack_client_t* client = jack_client_open("tawny-lark-probe", JackNoStartServer, &status);
        *answer = client ? JackServerState::kRunning : JackServerState::kNotRunning;
        if (client) jack_client_close(client);
        gQuestionHangs = false;
      },
      [quitting] { return !quitting && MainLoop::QuitSignalled(); });
  return answered ? answer->load() : JackServerState::kNotAnswering;
}

const char* JackServerProblem(JackServerState state) {
  switch (state) {
    case JackServerState::kRunning:
      return "";
    case JackServerState::kNotRunning:
      return "JACK server not running";
    case JackServerState::kNotAnswering:
      return "JACK server not answering";
  }
  return "";
}

}  // namespace iplug
