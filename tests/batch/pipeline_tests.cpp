#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "pipeline.h"

namespace sdyav::batch {
namespace {

TEST(BoundedQueue, ManyProducersAndConsumersLoseNothing) {
  BoundedQueue<int> queue(3);
  std::atomic<long> sum{0};
  std::atomic<int> popped{0};
  {
    std::vector<std::jthread> consumers;
    for (int c = 0; c < 4; ++c) {
      consumers.emplace_back([&] {
        while (const std::optional<int> v = queue.Pop()) {
          sum += *v;
          ++popped;
        }
      });
    }
    {
      std::vector<std::jthread> producers;
      for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&, p] {
          for (int i = 1; i <= 1000; ++i) {
            EXPECT_TRUE(queue.Push(p * 1000 + i));
          }
        });
      }
    }
    queue.Close();
  }
  EXPECT_EQ(popped.load(), 4000);
  EXPECT_EQ(sum.load(), 4000L * 4001L / 2);
}

TEST(BoundedQueue, ClosedRefusesPushAndDrainsWhatItHolds) {
  BoundedQueue<int> queue(2);
  EXPECT_TRUE(queue.Push(1));
  EXPECT_TRUE(queue.Push(2));
  queue.Close();
  EXPECT_FALSE(queue.Push(3));
  EXPECT_EQ(queue.Pop(), 1);
  EXPECT_EQ(queue.Pop(), 2);
  EXPECT_EQ(queue.Pop(), std::nullopt);
}

TEST(BoundedQueue, CloseWakesAWaitingPush) {
  BoundedQueue<int> queue(1);
  ASSERT_TRUE(queue.Push(1));
  std::atomic<bool> refused{false};
  std::jthread pusher([&] { refused = !queue.Push(2); });
  queue.Close();
  pusher.join();
  EXPECT_TRUE(refused.load());
}

struct Job {
  int id = 0;
  std::vector<int> data;  // kept between uses, as a real job's buffers
};

// Uneven work on many threads: whatever order the workers finish in, the
// writer sees the jobs in submission order, and no more than inFlight jobs
// ever exist.
TEST(OrderedPipeline, EmitsInSubmissionOrderWithBoundedJobs) {
  for (const std::size_t workers : {1U, 2U, 8U}) {
    constexpr std::size_t kInFlight = 5;
    std::vector<int> emitted;
    std::set<const void*> slots;
    std::atomic<int> submitted{0};
    int mostOut = 0;
    OrderedPipeline<Job> pipeline(
        workers, kInFlight,
        [&](Job& job, std::size_t worker) {
          EXPECT_LT(worker, workers);
          // Later ids are quicker, so workers finish out of order.
          long x = 0;
          for (int i = 0; i < (2000 - job.id) * 50; ++i) {
            x += i % 7;
          }
          job.data.assign(1, job.id * 3 + static_cast<int>(x % 1));
        },
        [&](Job& job) {
          // What the worker wrote is what the writer reads.
          EXPECT_EQ(job.data.at(0), job.id * 3);
          emitted.push_back(job.id);
          mostOut = std::max(
              mostOut, submitted.load() - static_cast<int>(emitted.size()));
          return true;
        });
    for (int id = 0; id < 2000; ++id) {
      auto* slot = pipeline.Acquire();
      ASSERT_NE(slot, nullptr);
      slots.insert(slot);
      slot->job.id = id;
      ++submitted;
      pipeline.Submit(slot);
    }
    pipeline.Finish();
    ASSERT_EQ(emitted.size(), 2000U) << workers;
    for (int id = 0; id < 2000; ++id) {
      ASSERT_EQ(emitted[static_cast<std::size_t>(id)], id) << workers;
    }
    EXPECT_LE(slots.size(), kInFlight);
    EXPECT_LT(mostOut, static_cast<int>(kInFlight));
  }
}

// A failed write ends the run: nothing after it is emitted, and a producer
// waiting for a job is let go.
TEST(OrderedPipeline, StopsWhenEmitFails) {
  std::vector<int> emitted;
  OrderedPipeline<Job> pipeline(
      4, 3, [](Job&, std::size_t) {},
      [&](Job& job) {
        emitted.push_back(job.id);
        return job.id != 10;
      });
  int id = 0;
  while (auto* slot = pipeline.Acquire()) {
    slot->job.id = id++;
    pipeline.Submit(slot);
    ASSERT_LT(id, 100000);
  }
  pipeline.Finish();
  EXPECT_TRUE(pipeline.Stopped());
  ASSERT_EQ(emitted.size(), 11U);
  EXPECT_EQ(emitted.back(), 10);
}

TEST(OrderedPipeline, RethrowsWhatWorkThrewAndEmitsNothingAfter) {
  std::vector<int> emitted;
  OrderedPipeline<Job> pipeline(
      3, 4,
      [](Job& job, std::size_t) {
        if (job.id == 7) {
          throw std::length_error("job 7");
        }
      },
      [&](Job& job) {
        emitted.push_back(job.id);
        return true;
      });
  int id = 0;
  while (auto* slot = pipeline.Acquire()) {
    slot->job.id = id++;
    pipeline.Submit(slot);
    if (id == 50) {
      break;
    }
  }
  EXPECT_THROW(pipeline.Finish(), std::length_error);
  EXPECT_EQ(emitted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

// The system refusing a thread, at each start in turn (the writer's first):
// without the writer or any worker the constructor throws, with some
// workers the pipeline answers on those; never a join that waits for ever.
TEST(OrderedPipeline, ThreadsThatCannotStart) {
  constexpr std::size_t kWorkers = 4;
  for (std::size_t refused = 0; refused <= kWorkers; ++refused) {
    std::size_t starts = 0;
    const auto hook = [&] {
      if (starts++ == refused) {
        throw std::system_error(
            std::make_error_code(std::errc::resource_unavailable_try_again));
      }
    };
    std::vector<int> emitted;
    const auto make = [&] {
      return std::make_unique<OrderedPipeline<Job>>(
          kWorkers, 3,
          [](Job& job, std::size_t) { job.data.assign(1, job.id); },
          [&](Job& job) {
            emitted.push_back(job.data.at(0));
            return true;
          },
          hook);
    };
    if (refused < 2) {
      EXPECT_THROW(make(), std::system_error) << refused;
      continue;
    }
    const auto pipeline = make();
    EXPECT_EQ(pipeline->Workers(), refused - 1);
    EXPECT_NE(pipeline->StartProblem(), "");
    for (int id = 0; id < 100; ++id) {
      auto* slot = pipeline->Acquire();
      ASSERT_NE(slot, nullptr);
      slot->job.id = id;
      pipeline->Submit(slot);
    }
    pipeline->Finish();
    ASSERT_EQ(emitted.size(), 100U) << refused;
    for (int id = 0; id < 100; ++id) {
      EXPECT_EQ(emitted[static_cast<std::size_t>(id)], id) << refused;
    }
  }
}

}  // namespace
}  // namespace sdyav::batch
