#include "platform/app/MidiInput.h"

#include <rtmidi/RtMidi.h>

#include <cstdio>

#include "platform/app/JackServer.h"
#include "platform/app/PrintableText.h"

namespace iplug {
namespace {

// Runs on RtMidi's thread or inside its calls; only failures worth a line reach the terminal.
void OnMidiError(RtMidiError::Type type, const std::string& text, void*) {
  if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
    std::fprintf(stderr, "midi: %s\n", PrintableText(text).c_str());
}

// Why an API offers no MIDI input, or empty when it can be tried. RtMidi's JACK side does not
// throw without a server; it only fails later, so the server is asked first.
std::string Unavailable(RtMidi::Api api) {
  if (api != RtMidi::UNIX_JACK) return {};
  return JackServerProblem(AskJackServer());
}

// RtMidi throws from its constructor when the API cannot start; for ALSA that means there is
// no sequencer (no snd-seq module, or no access to /dev/snd/seq).
std::string ConstructionFailure(RtMidi::Api api, const RtMidiError& e) {
  return api == RtMidi::LINUX_ALSA ? "no ALSA sequencer" : RtMidi::getApiName(api) + " MIDI: " + e.getMessage();
}

}  // namespace

MidiInput::MidiInput() = default;
MidiInput::~MidiInput() { Close(); }

bool MidiInput::Open(const std::string& port, const std::string& api, Sink sink, std::string& error) {
  Close();
  if (port.empty() || port == "off") return false;
  const RtMidi::Api wanted = api.empty() ? RtMidi::UNSPECIFIED : RtMidi::getCompiledApiByName(api);
  if (error = Unavailable(wanted); !error.empty()) return false;
  std::unique_ptr<RtMidiIn> in;
  try {
    // Its own client name: under JACK the audio stream already owns "Tawny Lark".
    in = std::make_unique<RtMidiIn>(wanted, "Tawny Lark MIDI", 100);
  } catch (const RtMidiError& e) {
    error = ConstructionFailure(wanted, e);
    return false;
  }
  try {
    in->setErrorCallback(&OnMidiError, nullptr);
    in->ignoreTypes(false, true, true);
    if (port == "virtual") {
      in->openVirtualPort("Tawny Lark MIDI In");
    } else {
      const unsigned count = in->getPortCount();
      unsigned found = count;
      for (unsigned i = 0; i < count && found == count; ++i)
        if (in->getPortName(i) == port) found = i;
      if (found == count) {
        error = "no MIDI input port named \"" + port + "\"";
        return false;
      }
      in->openPort(found, "Tawny Lark MIDI In");
    }
    mSink = std::move(sink);
    in->setCallback(&MidiInput::OnMessage, this);
    mApi = in->getCurrentApi();
    mIn = std::move(in);
    return true;
  } catch (const RtMidiError& e) {
    error = "MIDI input: " + e.getMessage();
    return false;
  }
}

void MidiInput::Close() {
  if (!mIn) return;
  // A JACK client whose server has gone crashes the JACK library when its port is unregistered
  // or the client closed, which RtMidi does on close and in its destructor; one whose server does
  // not answer would wait forever. Such a client is dead anyway: it is left as it is.
  if (mApi == RtMidi::UNIX_JACK && AskJackServer() != JackServerState::kRunning) {
    [[maybe_unused]] RtMidiIn* abandoned = mIn.release();
    return;
  }
  try {
    mIn->cancelCallback();
    mIn->closePort();
  } catch (const RtMidiError& e) {
    std::fprintf(stderr, "midi: %s\n", PrintableText(e.getMessage()).c_str());
  }
  mIn.reset();
}

void MidiInput::OnMessage(double, std::vector<unsigned char>* message, void* self) {
  if (!message || message->empty() || message->size() > 3 || (*message)[0] == 0xF0) return;
  const auto byte = [&](std::size_t i) -> std::uint8_t { return i < message->size() ? (*message)[i] : 0; };
  static_cast<MidiInput*>(self)->mSink(byte(0), byte(1), byte(2));
}

std::string MidiInput::ListPorts() {
  std::string text;
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  for (RtMidi::Api api : apis) {
    text.append("midi ").append(RtMidi::getApiName(api)).append(":");
    if (const std::string why = Unavailable(api); !why.empty()) {
      text.append(" ").append(why).append("\n");
      continue;
    }
    try {
      RtMidiIn in(api, "Tawny Lark");
      const unsigned count = in.getPortCount();
      text.append(count == 0 ? " no input ports\n" : "\n");
      for (unsigned i = 0; i < count; ++i) text.append("  \"").append(PrintableText(in.getPortName(i))).append("\"\n");
    } catch (const RtMidiError& e) {
      text.append(" ").append(PrintableText(ConstructionFailure(api, e))).append("\n");
    }
  }
  return text;
}

}  // namespace iplug
