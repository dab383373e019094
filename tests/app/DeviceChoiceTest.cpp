/*
 * Checks how an input and an output are picked from a list of audio devices, given the names the
 * user asked for. Made-up servers supply the list with its default names, ChooseDevices returns
 * two indices with a note and an error, and the tests turn the indices back into names to compare
 * them. The two sides fail differently: an output that cannot be found or is ambiguous is an error
 * and leaves both sides unchosen, while a missing input falls back on the default or is dropped,
 * with a note.
 */
#include "platform/app/DeviceChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using iplug::ChooseDevices;
using iplug::DeviceEntry;
using iplug::DeviceList;

// A sink has 0 input and 2 output channels; that zero is what makes it unusable as an input even
// when its description matches.
DeviceEntry Sink(std::string name, std::string description) { return {name, description, 0, 2, 48000, {}}; }
// For a monitor, monitorOf carries the name of the sink it records; it stays empty for a real
// source such as a microphone.
DeviceEntry Source(std::string name, std::string description, std::string monitorOf = {}) {
  return {name, description, 2, 0, 48000, monitorOf};
}

// A PulseAudio server as a desktop has it: a card with both directions, headphones without a
// source, a microphone, a monitor per sink, and two USB sinks that share one description.
DeviceList PulseServer() {
  DeviceList list;
  list.devices = {
      Sink("alsa_output.pci.analog-stereo", "Built-in Audio"),
      Source("alsa_input.pci.analog-stereo", "Built-in Audio"),
      Source("alsa_output.pci.analog-stereo.monitor", "Monitor of Built-in Audio", "alsa_output.pci.analog-stereo"),
      Sink("bluez_sink.headphones", "Headphones"),
      Source("bluez_sink.headphones.monitor", "Monitor of Headphones", "bluez_sink.headphones"),
      Sink("alsa_output.usb-1.analog-stereo", "USB Audio"),
      Sink("alsa_output.usb-2.analog-stereo", "USB Audio")};
  // The defaults are given by name and must match an entry above, here the second device for input
  // and the first for output.
  list.defaultInput = "alsa_input.pci.analog-stereo";
  list.defaultOutput = "alsa_output.pci.analog-stereo";
  return list;
}

// PipeWire's server names its nodes otherwise and lists the monitor of the default sink as the
// default source when there is no microphone.
DeviceList PipeWireServer() {
  DeviceList list;
  list.devices = {Sink("alsa_output.pci-0000_00_1f.3.analog-stereo", "Built-in Audio Analog Stereo"),
                  Source("alsa_output.pci-0000_00_1f.3.analog-stereo.monitor",
                         "Monitor of Built-in Audio Analog Stereo", "alsa_output.pci-0000_00_1f.3.analog-stereo")};
  // Taking this default would feed the app its own output, so it is refused as a fallback but
  // accepted when the user names it.
  list.defaultInput = "alsa_output.pci-0000_00_1f.3.analog-stereo.monitor";
  list.defaultOutput = "alsa_output.pci-0000_00_1f.3.analog-stereo";
  return list;
}

// A negative index means that nothing was chosen and becomes "-", which the expected values below
// use for an unopened side.
std::string NameOf(const DeviceList& list, int index) {
  return index < 0 ? "-" : list.devices[static_cast<std::size_t>(index)].name;
}

TEST(DeviceChoice, ChoosesEachSideAndSaysEveryInputNotTaken) {
  // Mind the order: the request lists input before output, but the expected names list output
  // before input. All are strings, so a swapped pair still compiles.
  struct Case {
    const char* what;
    DeviceList list;
    std::string input, output;
    std::string wantOutput, wantInput, wantNote, wantError;
  };
  // Example: "Headphones" for both sides matches the sink bluez_sink.headphones as output. As
  // input the same entry has 0 channels, so the default alsa_input.pci.analog-stereo is taken and
  // the note names both. "USB Audio" matches two sinks, so it gives an error instead of a guess.
  const std::vector<Case> cases = {
      {"defaults", PulseServer(), "", "", "alsa_output.pci.analog-stereo", "alsa_input.pci.analog-stereo", "", ""},
      {"one description names a sink and a source: --device means both", PulseServer(), "Built-in Audio",
       "Built-in Audio", "alsa_output.pci.analog-stereo", "alsa_input.pci.analog-stereo", "", ""},
      {"--device naming a sink without a source", PulseServer(), "Headphones", "Headphones", "bluez_sink.headphones",
       "alsa_input.pci.analog-stereo",
       "\"Headphones\" has no input channels; using \"Built-in Audio\" (alsa_input.pci.analog-stereo) instead", ""},
      {"named input missing (a settings.ini of another machine)", PulseServer(), "alsa_input.usb-mic", "",
       "alsa_output.pci.analog-stereo", "alsa_input.pci.analog-stereo",
       "no input named \"alsa_input.usb-mic\"; using \"Built-in Audio\" (alsa_input.pci.analog-stereo) instead", ""},
      {"input and output apart, by server name", PulseServer(), "bluez_sink.headphones.monitor",
       "alsa_output.usb-2.analog-stereo", "alsa_output.usb-2.analog-stereo", "bluez_sink.headphones.monitor", "", ""},
      {"two devices with one description: by name each is choosable", PulseServer(), "",
       "alsa_output.usb-1.analog-stereo", "alsa_output.usb-1.analog-stereo", "alsa_input.pci.analog-stereo", "", ""},
      {"two devices with one description: the description alone is no choice", PulseServer(), "", "USB Audio", "-", "-",
       "", "several outputs are described \"USB Audio\" (choose one by its name)"},
      {"an output that is not there", PulseServer(), "", "Speakers", "-", "-", "", "no output named \"Speakers\""},
      {"PipeWire-style names: the only input is the output's own monitor", PipeWireServer(), "Headphones",
       "alsa_output.pci-0000_00_1f.3.analog-stereo", "alsa_output.pci-0000_00_1f.3.analog-stereo", "-",
       "no input named \"Headphones\"; the default input \"Monitor of Built-in Audio Analog Stereo\" "
       "(alsa_output.pci-0000_00_1f.3.analog-stereo.monitor) records the app's own output, playing output only",
       ""},
      {"PipeWire-style names: the monitor asked for by name is taken", PipeWireServer(),
       "Monitor of Built-in Audio Analog Stereo", "", "alsa_output.pci-0000_00_1f.3.analog-stereo",
       "alsa_output.pci-0000_00_1f.3.analog-stereo.monitor", "", ""},
      {"no input at all", DeviceList{{Sink("out", "Out")}, "", "out"}, "", "", "out", "-",
       "no input device; playing output only", ""},
      {"no device at all", DeviceList{}, "", "", "-", "-", "", "no output device"},
  };
  for (const Case& c : cases) {
    // With an input wanted, an input left unopened has to be explained, which the last check in
    // this loop relies on.
    const iplug::DeviceChoice choice = ChooseDevices(c.list, c.input, c.output, /*wantInput=*/true);
    EXPECT_EQ(NameOf(c.list, choice.output), c.wantOutput) << c.what;
    EXPECT_EQ(NameOf(c.list, choice.input), c.wantInput) << c.what;
    EXPECT_EQ(choice.note, c.wantNote) << c.what;
    EXPECT_EQ(choice.error, c.wantError) << c.what;
    // Never a silent output under a success line: no input taken always comes with its line.
    if (choice.error.empty() && choice.input < 0) {
      EXPECT_FALSE(choice.note.empty()) << c.what;
    }
  }
}

TEST(DeviceChoice, APlugInWithoutInputsOpensNoInputAndSaysNothing) {
  // "nowhere" matches no device and would give a note if an input were wanted; here the request is
  // not even mentioned.
  const iplug::DeviceChoice choice = ChooseDevices(PulseServer(), "nowhere", "", /*wantInput=*/false);
  EXPECT_EQ(choice.input, -1);
  EXPECT_EQ(choice.note, "");
  // The list is built anew, which works because PulseServer returns the same order on each call,
  // so the index still points at the same device.
  EXPECT_EQ(NameOf(PulseServer(), choice.output), "alsa_output.pci.analog-stereo");
}

}  // namespace
