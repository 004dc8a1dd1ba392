/*
 * Checks a queue that takes tasks from any thread and runs them on the thread that calls drain.
 * One test follows the order on a single thread, including a task that posts another; the other
 * lets four threads post while the main thread drains. The tasks write to plain locals of the
 * test, so the results also depend on where they run.
 */
#include "engine/main_thread_queue.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ls {
namespace {

TEST(MainThreadQueue, DrainRunsTasksInPostingOrderAndLeavesLatePostsForTheNextDrain) {
    MainThreadQueue queue;
    std::vector<int> ran;
    queue.post([&] { ran.push_back(1); });
    queue.post([&] {
        ran.push_back(2);
        queue.post([&] { ran.push_back(4); });
    });
    queue.post([&] { ran.push_back(3); });

    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.pending(), 1u);

    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(queue.drain(), 0u);
}

TEST(MainThreadQueue, TasksPostedFromManyThreadsAllRunOnTheDrainingThreadInEachPostersOrder) {
    MainThreadQueue queue;
    constexpr int kThreads = 4;
    constexpr int kTasks = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::thread::id mainThread = std::this_thread::get_id();
    // Needs no lock, like seen: tasks touch both, and they are meant to run only on the draining
    // thread.
    bool allOnMain = true;

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kTasks; ++i) {
                queue.post([&, t, i] {
                    seen[t].push_back(i);
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                });
            }
        });
    }
    // Drain while the posters are still running.
    while (queue.pending() == 0) std::this_thread::yield();
    queue.drain();
    // Joining first means all posts are in, so the last drain leaves nothing behind.
    for (auto& poster : posters) poster.join();
    queue.drain();

    EXPECT_TRUE(allOnMain);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kTasks));
        for (int i = 0; i < kTasks; ++i) EXPECT_EQ(seen[t][i], i);
    }
}

}  // namespace
}  // namespace ls
