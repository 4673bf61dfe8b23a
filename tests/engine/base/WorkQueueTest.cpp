// The work queue: work off the game thread in order, what follows it only when the game thread asks, and
// nothing posted lost when the queue goes.
#include "engine/base/WorkQueue.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

using engine::WorkQueue;

namespace {

// A promise holds the first job back, so the test can look at the queue while no work can have
// finished, and then let it go on.
TEST(WorkQueue, WorkRunsOffTheGameThreadAndWhatFollowsOnlyWhenDelivered) {
    WorkQueue queue;
    ASSERT_FALSE(queue.isInline());
    const std::thread::id game = std::this_thread::get_id();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::string> order; // touched by the game thread only
    std::thread::id worker;
    // The worker waits on its own copy of the shared future, as copies may be waited on from
    // different threads.
    queue.post([released] { released.wait(); }, [&] { order.push_back("held"); });
    for (int job = 0; job < 3; ++job)
        queue.post([&worker] { worker = std::this_thread::get_id(); },
                   [&order, &game, job] {
                       EXPECT_EQ(std::this_thread::get_id(), game) << "what follows runs on the game thread";
                       order.push_back(std::to_string(job));
                   });
    queue.deliverFinished();
    EXPECT_TRUE(order.empty()) << "nothing follows before its work is done";
    // A job counts as pending until its follow-up has run: the held one and three more make 4.
    EXPECT_EQ(queue.pending(), 4u);
    release.set_value();
    // The release above has to come first, or this would wait on the held job without end. It
    // delivers as well as waits: order is full afterwards without a call to deliverFinished, and
    // worker can be read because its writers are done.
    queue.finishAll();
    EXPECT_EQ(order, (std::vector<std::string>{"held", "0", "1", "2"}));
    EXPECT_NE(worker, game);
    EXPECT_EQ(queue.pending(), 0u);
    queue.deliverFinished();
    EXPECT_EQ(order.size(), 4u) << "each follow-up runs once";
}

TEST(WorkQueue, InlineRunsBothHalvesAtOnce) {
    WorkQueue queue;
    queue.setInline(true);
    std::vector<std::string> order;
    queue.post([&] { order.push_back("work"); }, [&] { order.push_back("then"); });
    EXPECT_EQ(order, (std::vector<std::string>{"work", "then"}));
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(WorkQueue, GoingAwayFinishesThePostedWork) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    int done = 0, followed = 0;
    {
        WorkQueue queue;
        queue.post([released] { released.wait(); }, nullptr);
        queue.post([&done] { ++done; }, [&followed] { ++followed; });
        // Let go inside the scope, because the queue's destructor at the closing brace waits for
        // both jobs.
        release.set_value();
    }
    EXPECT_EQ(done, 1) << "posted work is never cut off";
    EXPECT_EQ(followed, 0) << "with no game loop left, nothing follows";
}

} // namespace
