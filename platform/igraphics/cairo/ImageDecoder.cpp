/*
 * Moves each job from Queued through Decoding to Done, with mMutex guarding both mJobs and mQueue.
 * Queue adds a name to both, Work takes it off mQueue and decodes with the lock released, and Take
 * removes the job from mJobs. One condition variable serves the workers, Take and Finish, so
 * notify_all is used and each waiter rechecks its own condition.
 */
#include "platform/igraphics/cairo/ImageDecoder.h"

#include <algorithm>

namespace iplug::igraphics {

ImageDecoder::~ImageDecoder() {
  {
    std::lock_guard lock(mMutex);
    mStopping = true;
    mQueue.clear();
  }
  // A worker in the middle of a decode sees mStopping only when it comes back to its wait, so join
  // lasts until then.
  mChanged.notify_all();
  for (std::thread& worker : mWorkers) worker.join();
}

void ImageDecoder::Queue(const std::string& name, const std::string& path) {
  {
    std::lock_guard lock(mMutex);
    if (!mJobs.emplace(name, Job{path, State::Queued, nullptr}).second) return;
    mQueue.push_back(name);
    while (mWorkers.size() < static_cast<size_t>(kWorkers)) mWorkers.emplace_back([this] { Work(); });
  }
  mChanged.notify_all();
}

std::optional<std::shared_ptr<ImageData>> ImageDecoder::Take(const std::string& name) {
  std::unique_lock lock(mMutex);
  auto found = mJobs.find(name);
  if (found == mJobs.end()) return std::nullopt;
  if (found->second.state == State::Queued) {
    // Not reached yet: decoding it here costs no more than waiting for it would.
    mQueue.erase(std::find(mQueue.begin(), mQueue.end(), name));
    const std::string path = found->second.path;
    mJobs.erase(found);
    lock.unlock();
    return ImageData::Load(path, ImageData::Packing::IfLarge);
  }
  mChanged.wait(lock, [&] { return found->second.state == State::Done; });
  std::shared_ptr<ImageData> image = std::move(found->second.image);
  mJobs.erase(found);
  return image;
}

void ImageDecoder::Finish() {
  std::unique_lock lock(mMutex);
  mChanged.wait(lock, [this] {
    return std::all_of(mJobs.begin(), mJobs.end(), [](const auto& job) { return job.second.state == State::Done; });
  });
}

void ImageDecoder::Work() {
  std::unique_lock lock(mMutex);
  while (true) {
    mChanged.wait(lock, [this] { return mStopping || !mQueue.empty(); });
    if (mStopping) return;
    // The reference outlives the unlocked decode: map nodes do not move when others are added, and
    // Take waits for a Decoding job instead of erasing it.
    Job& job = mJobs.at(mQueue.front());
    mQueue.pop_front();
    job.state = State::Decoding;
    const std::string path = job.path;
    lock.unlock();
    std::shared_ptr<ImageData> image = ImageData::Load(path, ImageData::Packing::IfLarge);
    lock.lock();
    job.image = std::move(image);
    job.state = State::Done;
    mChanged.notify_all();
  }
}

}  // namespace iplug::igraphics
