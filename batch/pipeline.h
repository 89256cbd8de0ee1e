// Work on several threads with the results kept in input order: a bounded
// queue, and a pipeline of reused jobs that worker threads fill and one
// writer thread hands on in the order they were submitted. Private to
// sdyav-batch.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace sdyav::batch {

#if defined(__cpp_lib_jthread)
using PipelineThread = std::jthread;
#else
using PipelineThread = std::thread;  // libc++ 14 (Emscripten): joined by hand
#endif

// Runs before each thread is started; a test's hook throws std::system_error
// there to make a start fail, as the system refuses a thread under a limit
// of threads or memory.
using ThreadStartHook = std::function<void()>;

// A FIFO of at most capacity items; Push waits for room, Pop for an item.
// After Close, Push refuses and Pop drains what is left, then gives nullopt.
template <typename T>
class BoundedQueue {
 public:
  explicit BoundedQueue(std::size_t capacity) : capacity_(capacity) {
    if (capacity == 0) {
      throw std::invalid_argument("BoundedQueue: capacity 0");
    }
  }

  bool Push(T value) {
    std::unique_lock lock(mutex_);
    notFull_.wait(lock, [&] { return closed_ || items_.size() < capacity_; });
    if (closed_) {
      return false;
    }
    items_.push_back(std::move(value));
    lock.unlock();
    notEmpty_.notify_one();
    return true;
  }

  std::optional<T> Pop() {
    std::unique_lock lock(mutex_);
    notEmpty_.wait(lock, [&] { return closed_ || !items_.empty(); });
    if (items_.empty()) {
      return std::nullopt;
    }
    T value = std::move(items_.front());
    items_.pop_front();
    lock.unlock();
    notFull_.notify_one();
    return value;
  }

  void Close() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    notFull_.notify_all();
    notEmpty_.notify_all();
  }

 private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable notFull_;
  std::condition_variable notEmpty_;
  std::deque<T> items_;
  bool closed_ = false;
};

// inFlight jobs, made once and reused, so memory is bounded by them whatever
// the input's length. The producer takes a free job (Acquire), fills its
// input and submits it; a worker runs work on it; the writer runs emit on
// the jobs in submission order, then frees them. Once emit returns false or
// work throws, nothing more is emitted: Stopped turns true, Acquire gives
// nullptr, and Finish rethrows what work threw.
//
// A thread that cannot start never leaves the others waiting: without the
// writer or any worker, the threads started are stopped and joined and the
// constructor throws; with some workers, the pipeline goes on with those.
template <typename Job>
class OrderedPipeline {
 public:
  // The second argument tells the worker, 0 to workers - 1: each may keep
  // what it needs of its own.
  using Work = std::function<void(Job&, std::size_t)>;
  using Emit = std::function<bool(Job&)>;

  OrderedPipeline(std::size_t workers, std::size_t inFlight, Work work,
                  Emit emit, const ThreadStartHook& beforeStart = {})
      : work_(std::move(work)),
        emit_(std::move(emit)),
        free_(inFlight),
        todo_(inFlight),
        order_(inFlight) {
    if (workers == 0) {
      throw std::invalid_argument("OrderedPipeline: no workers");
    }
    for (std::size_t i = 0; i < inFlight; ++i) {
      slots_.push_back(std::make_unique<Slot>());
      free_.Push(slots_.back().get());
    }
    const auto start = [&](auto body) {
      if (beforeStart) {
        beforeStart();
      }
      return PipelineThread(std::move(body));
    };
    // No allocation between a thread's start and its keeping: a thread
    // dropped unjoined would wait or terminate.
    workers_.reserve(workers);
    try {
      writer_ = start([this] { WriteInOrder(); });
      for (std::size_t i = 0; i < workers; ++i) {
        workers_.push_back(start([this, i] { WorkOn(i); }));
      }
    } catch (const std::system_error& e) {
      if (workers_.empty()) {
        Stop();
        throw;
      }
      startProblem_ = e.code().message();
    } catch (...) {
      Stop();
      throw;
    }
  }

  // Without Finish: what is not emitted yet never is.
  ~OrderedPipeline() {
    StopTaking();
    Stop();
  }

  OrderedPipeline(const OrderedPipeline&) = delete;
  OrderedPipeline& operator=(const OrderedPipeline&) = delete;

  // One job and what the pipeline knows of it.
  class Slot {
   public:
    Job job;

   private:
    friend class OrderedPipeline;
    // Not std::atomic::wait: libstdc++ 12 can miss its wake-up where the
    // system has no futex (MinGW).
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr error;
  };

  // Waits for a free job; nullptr once stopped.
  Slot* Acquire() {
    if (stopped_.load()) {
      return nullptr;
    }
    const std::optional<Slot*> slot = free_.Pop();
    return slot ? *slot : nullptr;
  }

  // Hands on a job from Acquire; jobs are emitted in the order submitted.
  void Submit(Slot* slot) {
    {
      const std::lock_guard lock(slot->mutex);
      slot->done = false;
      slot->error = nullptr;
    }
    order_.Push(slot);
    todo_.Push(slot);
  }

  bool Stopped() const { return stopped_.load(); }

  // The workers that started: fewer than asked for when the system refused
  // one, and StartProblem then says why.
  std::size_t Workers() const { return workers_.size(); }
  const std::string& StartProblem() const { return startProblem_; }

  // Waits until every submitted job was emitted (or dropped, once stopped);
  // rethrows the first exception of work.
  void Finish() {
    Stop();
    if (error_) {
      std::rethrow_exception(error_);
    }
  }

 private:
  void WorkOn(std::size_t worker) {
    while (const std::optional<Slot*> next = todo_.Pop()) {
      Slot* slot = *next;
      std::exception_ptr error;
      if (!stopped_.load()) {
        try {
          work_(slot->job, worker);
        } catch (...) {
          error = std::current_exception();
        }
      }
      {
        const std::lock_guard lock(slot->mutex);
        slot->error = error;
        slot->done = true;
      }
      slot->finished.notify_one();
    }
  }

  void WriteInOrder() {
    while (const std::optional<Slot*> next = order_.Pop()) {
      Slot* slot = *next;
      {
        std::unique_lock lock(slot->mutex);
        slot->finished.wait(lock, [&] { return slot->done; });
      }
      if (!stopped_.load()) {
        if (slot->error) {
          error_ = slot->error;
          StopTaking();
        } else if (!emit_(slot->job)) {
          StopTaking();
        }
      }
      free_.Push(slot);
    }
  }

  // No more emits, and a producer waiting for a job is let go.
  void StopTaking() {
    stopped_.store(true);
    free_.Close();
  }

  void Stop() {
    todo_.Close();
    order_.Close();
    for (PipelineThread& worker : workers_) {
      if (worker.joinable()) {
        worker.join();
      }
    }
    if (writer_.joinable()) {
      writer_.join();
    }
  }

  Work work_;
  Emit emit_;
  std::vector<std::unique_ptr<Slot>> slots_;
  BoundedQueue<Slot*> free_;
  BoundedQueue<Slot*> todo_;
  BoundedQueue<Slot*> order_;
  std::atomic<bool> stopped_{false};
  std::exception_ptr error_;  // written by the writer, read after it ends
  std::string startProblem_;
  std::vector<PipelineThread> workers_;
  PipelineThread writer_;
};

}  // namespace sdyav::batch
