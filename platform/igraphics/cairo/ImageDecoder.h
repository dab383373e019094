#pragma once
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/igraphics/cairo/ImageData.h"

namespace iplug::igraphics {

// Decodes image files on worker threads ahead of need, in the order they were queued, keeping
// large ones packed (ImageData::Packing::IfLarge). Asked for
// a queued image, the caller gets it at once when it is done, decodes it itself when no worker
// has reached it, and waits only when a worker is decoding it.
//
// Threads: the owner (the main thread) calls every method; each worker only takes a queued file,
// decodes it and stores the result. Both meet under mMutex; a decoded ImageData is handed over
// whole and never touched by a worker again.
class ImageDecoder {
 public:
  // Two files at a time: every flavour is ready within a second or two of the window showing,
  // while the decodes' passing peak of memory stays small.
  static constexpr int kWorkers = 2;

  ImageDecoder() = default;
  // Drops what is still queued and waits for the file being decoded.
  ~ImageDecoder();
  ImageDecoder(const ImageDecoder&) = delete;
  ImageDecoder& operator=(const ImageDecoder&) = delete;

  // Queues the file at path to be decoded as name; a name queued before is left as it is.
  void Queue(const std::string& name, const std::string& path);
  // The image queued as name, now decoded (null when its file is unreadable), and forgotten by
  // the decoder; nullopt when name was never queued or already taken.
  std::optional<std::shared_ptr<ImageData>> Take(const std::string& name);
  // Waits until every queued file is decoded (benchmarks and tests).
  void Finish();

 private:
  enum class State { Queued, Decoding, Done };
  struct Job {
    std::string path;
    State state = State::Queued;
    std::shared_ptr<ImageData> image;
  };

  void Work();

  std::mutex mMutex;
  std::condition_variable mChanged;  // a job was queued or finished, or the workers must stop
  std::map<std::string, Job> mJobs;
  std::deque<std::string> mQueue;  // names of the jobs still queued, next first
  bool mStopping = false;
  std::vector<std::thread> mWorkers;  // started with the first job
};

}  // namespace iplug::igraphics
