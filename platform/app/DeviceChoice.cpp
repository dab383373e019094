/*
 * Turns the device names a user asked for into indexes into a DeviceList, without calling a back
 * end. ChooseDevices settles the output first, since the input choice is checked against it, and a
 * missing output ends the search with an error. A requested input that cannot be used leads to a
 * fallback or to output only, and is explained in the note. KeepNamesFound later reads that note
 * to tell a device found by request from a substitute.
 */
#include "platform/app/DeviceChoice.h"

namespace iplug {
namespace {

enum class Direction { kInput, kOutput };

int Channels(const DeviceEntry& device, Direction direction) {
  return direction == Direction::kInput ? device.inputs : device.outputs;
}

struct Lookup {
  int index = -1;
  bool ambiguous = false;   // several devices of that direction share the description
  bool noChannels = false;  // the name exists, but not in that direction
};

// Names are searched through the whole list before descriptions, so a device's exact name wins
// even over an earlier device whose description is the same text.
Lookup Find(const DeviceList& list, const std::string& name, Direction direction) {
  Lookup found;
  const auto& devices = list.devices;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (devices[i].name != name) continue;
    if (Channels(devices[i], direction) > 0) return {static_cast<int>(i)};
    found.noChannels = true;
  }
  int matches = 0;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (devices[i].description != name) continue;
    if (Channels(devices[i], direction) == 0) {
      found.noChannels = true;
      continue;
    }
    // Only the first match sets the index; later ones just raise the count. Two outputs described
    // "USB Audio" give matches == 2, and the next check returns -1 with ambiguous set.
    if (matches++ == 0) found.index = static_cast<int>(i);
  }
  if (matches > 1) return {-1, true, false};
  // A device without channels may share the text with the one match, so the flag is cleared once
  // an index is found.
  if (found.index >= 0) found.noChannels = false;
  return found;
}

// The server's default of that direction, else the first device that has it.
int FindDefault(const DeviceList& list, Direction direction) {
  const std::string& name = direction == Direction::kInput ? list.defaultInput : list.defaultOutput;
  // A default that Find cannot settle on falls through to the scan below.
  if (!name.empty())
    if (const Lookup found = Find(list, name, direction); found.index >= 0) return found.index;
  for (std::size_t i = 0; i < list.devices.size(); ++i)
    if (Channels(list.devices[i], direction) > 0) return static_cast<int>(i);
  return -1;
}

std::string WhyNotTaken(const Lookup& found, const std::string& name, const char* side) {
  if (found.ambiguous)
    return std::string("several ") + side + "s are described \"" + name + "\" (choose one by its name)";
  if (found.noChannels) return "\"" + name + "\" has no " + side + " channels";
  return std::string("no ") + side + " named \"" + name + "\"";
}

// Needs a valid choice.output, as the fallback path indexes the list with it. Where no input is
// taken, choice.input stays -1.
void ChooseInput(const DeviceList& list, const std::string& name, DeviceChoice& choice) {
  if (!name.empty()) {
    const Lookup found = Find(list, name, Direction::kInput);
    if (found.index >= 0) {
      choice.input = found.index;
      return;
    }
    const std::string why = WhyNotTaken(found, name, "input");
    const int fallback = FindDefault(list, Direction::kInput);
    const DeviceEntry& output = list.devices[static_cast<std::size_t>(choice.output)];
    if (fallback < 0) {
      choice.note = why + "; playing output only";
    } else if (const DeviceEntry& input = list.devices[static_cast<std::size_t>(fallback)];
               !input.monitorOf.empty() && input.monitorOf == output.name) {
      choice.note =
          why + "; the default input " + DescribeDevice(input) + " records the app's own output, playing output only";
    } else {
      choice.input = fallback;
      choice.note = why + "; using " + DescribeDevice(input) + " instead";
    }
    return;
  }
  choice.input = FindDefault(list, Direction::kInput);
  if (choice.input < 0) choice.note = "no input device; playing output only";
}

}  // namespace

void KeepNamesFound(const DeviceList& list, const DeviceChoice& choice, const AudioRequest& request,
                    AudioStreamInfo& info) {
  const auto nameOf = [&list](int index) { return list.devices[static_cast<std::size_t>(index)].name; };
  info.outputName = !request.outputDevice.empty() && choice.output >= 0 ? nameOf(choice.output) : "";
  // ChooseInput leaves the note empty when it finds the requested name. A fallback sets it, which
  // keeps the substitute's name from being reported as the user's choice.
  info.inputName = !request.inputDevice.empty() && choice.input >= 0 && choice.note.empty() ? nameOf(choice.input) : "";
}

std::string DescribeDevice(const DeviceEntry& device) {
  if (device.description.empty() || device.description == device.name) return "\"" + device.name + "\"";
  return "\"" + device.description + "\" (" + device.name + ")";
}

DeviceChoice ChooseDevices(const DeviceList& list, const std::string& inputName, const std::string& outputName,
                           bool wantInput) {
  DeviceChoice choice;
  if (outputName.empty()) {
    choice.output = FindDefault(list, Direction::kOutput);
    if (choice.output < 0) choice.error = "no output device";
  } else {
    const Lookup found = Find(list, outputName, Direction::kOutput);
    // A named output has no fallback: -1 here comes with an error and skips the input.
    choice.output = found.index;
    if (found.index < 0) choice.error = WhyNotTaken(found, outputName, "output");
  }
  if (choice.output >= 0 && wantInput) ChooseInput(list, inputName, choice);
  return choice;
}

}  // namespace iplug
