// The threads the save-file reader keeps for decoding files side by side.
#include <system_error>
#include <thread>
#include <vector>

#include "saves/core/save_file_detail.h"

namespace lk::saves::detail {

namespace {

class Pool {
 public:
  bool Run(std::function<void()> job) {
    Worker* w = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!idle_.empty()) {
        w = idle_.back();
        idle_.pop_back();
      }
    }
    if (!w) {
      {
        // Enough for a few summaries at once; beyond that the work runs where it is.
        std::lock_guard<std::mutex> lock(mutex_);
        if (started_ >= kMaxThreads) return false;
        ++started_;
      }
      w = new Worker;
      try {
        std::thread([this, w] { Loop(w); }).detach();
      } catch (const std::system_error&) {
        delete w;
        std::lock_guard<std::mutex> lock(mutex_);
        --started_;
        return false;
      }
    }
    {
      std::lock_guard<std::mutex> lock(w->mutex);
      w->job = std::move(job);
    }
    w->wake.notify_one();
    return true;
  }

 private:
  struct Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> job;
  };

  [[noreturn]] void Loop(Worker* w) {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(w->mutex);
        w->wake.wait(lock, [&] { return static_cast<bool>(w->job); });
        job = std::move(w->job);
        w->job = nullptr;
      }
      job();
      std::lock_guard<std::mutex> lock(mutex_);
      idle_.push_back(w);
    }
  }

  static constexpr int kMaxThreads = 32;
  std::mutex mutex_;
  std::vector<Worker*> idle_;
  int started_ = 0;
};

}  // namespace

bool RunBeside(std::function<void()> job) {
  // Never destroyed: its threads wait for work until the process ends.
  static Pool* pool = new Pool;
  return pool->Run(std::move(job));
}

}  // namespace lk::saves::detail
