// The worker that runs the latest job handed to it: a held job, the requests that replace each other
// meanwhile, waiting, and the pending job at destruction.
#include "engine/latest_job_worker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <vector>

namespace {

// A first job that holds the worker until released, so later jobs queue up behind it.
struct HeldWorker {
    std::promise<void> release;
    std::promise<void> entered;
    std::mutex mutex;
    std::vector<int> ran;
    ls::LatestJobWorker worker;  // last, so it is gone (its jobs done) before what they touch

    HeldWorker() {
        worker.submit([this, gate = release.get_future().share()] {
            entered.set_value();
            gate.wait();
            record(0);
        });
        entered.get_future().wait();
    }
    void record(int id) {
        std::lock_guard lock(mutex);
        ran.push_back(id);
    }
};

TEST(LatestJobWorker, ANewerJobReplacesOneThatHasNotStarted) {
    HeldWorker h;
    for (int id : {1, 2, 3}) h.worker.submit([&h, id] { h.record(id); });
    h.release.set_value();
    h.worker.wait();
    EXPECT_EQ(h.ran, (std::vector<int>{0, 3}));
}

TEST(LatestJobWorker, SubmitNeverWaitsForTheJobInHandAndWaitDoes) {
    HeldWorker h;
    const auto t0 = std::chrono::steady_clock::now();
    h.worker.submit([&h] { h.record(1); });
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    auto waited = std::async(std::launch::async, [&h] { h.worker.wait(); });
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    h.release.set_value();
    waited.get();
    EXPECT_EQ(h.ran, (std::vector<int>{0, 1}));
}

TEST(LatestJobWorker, ThePendingJobRunsBeforeTheWorkerIsGone) {
    std::atomic<int> runs = 0;
    {
        HeldWorker h;
        h.worker.submit([&runs] { ++runs; });
        h.release.set_value();
    }  // destroyed with a job still waiting
    EXPECT_EQ(runs, 1);
}

}  // namespace
