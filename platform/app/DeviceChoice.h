#pragma once
#include <string>
#include <vector>

#include "platform/app/AudioDevice.h"

namespace iplug {

// One device as a back end lists it: `name` is the server's own (what settings.ini keeps),
// `description` what a person reads. A PulseAudio monitor source names the sink it listens to.
struct DeviceEntry {
  std::string name, description;
  int inputs = 0, outputs = 0;
  int sampleRate = 0;  // the device's own; 0: unknown
  std::string monitorOf;
};

struct DeviceList {
  std::vector<DeviceEntry> devices;
  std::string defaultInput, defaultOutput;  // by name; empty: none
};

// Which devices a stream opens. `output` and `input` index DeviceList::devices, -1 for none.
// `note` is the one line a user reads when the input is not the one asked for (or there is
// none); `error` says why no output can be opened (then nothing opens).
struct DeviceChoice {
  int output = -1, input = -1;
  std::string note, error;
};

// Chooses by server name first, then by a description that only one device of that direction
// carries; an empty name means the server's default. A missing output is an error. An input
// that is missing, ambiguous or has no channels falls back to the default input (never to the
// monitor of the chosen output, which would record the app into itself), and the note says so.
// No back end is asked: the same choice for every one.
DeviceChoice ChooseDevices(const DeviceList& list, const std::string& inputName, const std::string& outputName,
                           bool wantInput);

// Sets info.inputName and info.outputName to the server's names of the devices the request named
// and the choice found; empty for a default or a fallback.
void KeepNamesFound(const DeviceList& list, const DeviceChoice& choice, const AudioRequest& request,
                    AudioStreamInfo& info);

// "Description" (name), or just "name" where both are the same.
std::string DescribeDevice(const DeviceEntry& device);

}  // namespace iplug
