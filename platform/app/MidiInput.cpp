#include "platform/app/MidiInput.h"

#include <rtmidi/RtMidi.h>

#include <cstdio>

namespace iplug {
namespace {

void OnMidiError(RtMidiError::Type, const std::string& text, void*) { std::fprintf(stderr, "midi: %s\n", text.c_str()); }

std::unique_ptr<RtMidiIn> MakeInput(const std::string& api) {
  const RtMidi::Api wanted = api.empty() ? RtMidi::UNSPECIFIED : RtMidi::getCompiledApiByName(api);
  // Its own client name: under JACK the audio stream already owns "Tawny Lark".
  auto in = std::make_unique<RtMidiIn>(wanted, "Tawny Lark MIDI", 100);
  in->setErrorCallback(&OnMidiError, nullptr);
  return in;
}

}  // namespace

MidiInput::MidiInput() = default;
MidiInput::~MidiInput() { Close(); }

bool MidiInput::Open(const std::string& port, const std::string& api, Sink sink, std::string& error) {
  Close();
  if (port.empty() || port == "off") return false;
  try {
    auto in = MakeInput(api);
    in->ignoreTypes(false, true, true);
    if (port == "virtual") {
      in->openVirtualPort("Tawny Lark MIDI In");
    } else {
      const unsigned count = in->getPortCount();
      unsigned found = count;
      for (unsigned i = 0; i < count && found == count; ++i)
        if (in->getPortName(i) == port) found = i;
      if (found == count) {
        error = "midi: no input port named \"" + port + "\"";
        return false;
      }
      in->openPort(found, "Tawny Lark MIDI In");
    }
    mSink = std::move(sink);
    in->setCallback(&MidiInput::OnMessage, this);
    mIn = std::move(in);
    return true;
  } catch (const RtMidiError& e) {
    error = "midi: " + e.getMessage();
    return false;
  }
}

void MidiInput::Close() {
  if (!mIn) return;
  try {
    mIn->cancelCallback();
    mIn->closePort();
  } catch (const RtMidiError& e) {
    std::fprintf(stderr, "midi: %s\n", e.getMessage().c_str());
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
    text += "midi API " + RtMidi::getApiName(api) + ":\n";
    try {
      RtMidiIn in(api, "Tawny Lark");
      const unsigned count = in.getPortCount();
      if (count == 0) text += "  (no input ports)\n";
      for (unsigned i = 0; i < count; ++i) text += "  \"" + in.getPortName(i) + "\"\n";
    } catch (const RtMidiError& e) {
      text += "  (unavailable: " + e.getMessage() + ")\n";
    }
  }
  return text;
}

}  // namespace iplug
