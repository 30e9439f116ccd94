// GUIDs, and tasks posted to the user-interface thread: they run on the
// thread that runs the posted tasks, in order, from any posting thread;
// cancelled ones never run; a full queue refuses and recovers.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace corvane::platform {
namespace {

TEST(Guid, RandomVersionFourInWindowsByteOrder) {
    uint8_t a[16], b[16];
    create_guid(a);
    create_guid(b);
    EXPECT_NE(std::memcmp(a, b, 16), 0);
    for (const uint8_t *g : {a, b}) {
        EXPECT_EQ(g[7] >> 4, 4);      // version: high nibble of Data3, stored little-endian
        EXPECT_EQ(g[8] & 0xc0, 0x80); // variant
    }
}

struct Ran {
    std::vector<int> order;
    std::vector<std::thread::id> threads;
};

struct Note {
    Ran *ran;
    int number;
};

void note_task(void *argument) {
    Note *n = static_cast<Note *>(argument);
    n->ran->order.push_back(n->number);
    n->ran->threads.push_back(std::this_thread::get_id());
}

class Tasks : public ::testing::Test {
protected:
    void SetUp() override {
        bind_task_thread();
        run_posted_tasks(); // nothing left over from elsewhere
    }
};

TEST_F(Tasks, PostedFromAnotherThreadRunHereInOrder) {
    Ran ran;
    Note notes[3] = {{&ran, 1}, {&ran, 2}, {&ran, 3}};
    struct Poster {
        Note *notes;
        bool ok = true;
    } poster{notes};
    Thread *t = thread_start(
        [](void *argument) {
            Poster *p = static_cast<Poster *>(argument);
            for (int i = 0; i < 3; ++i) p->ok = post_task(note_task, &p->notes[i]) && p->ok;
        },
        &poster);
    ASSERT_NE(t, nullptr);
    thread_join(t);
    EXPECT_TRUE(poster.ok);
    EXPECT_TRUE(ran.order.empty()); // nothing runs before the loop comes round
    EXPECT_EQ(run_posted_tasks(), 3);
    EXPECT_EQ(ran.order, (std::vector<int>{1, 2, 3}));
    for (std::thread::id id : ran.threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(run_posted_tasks(), 0);
}

TEST_F(Tasks, CancelledTasksNeverRun) {
    Ran ran;
    Note keep{&ran, 1}, drop{&ran, 2};
    ASSERT_TRUE(post_task(note_task, &drop));
    ASSERT_TRUE(post_task(note_task, &keep));
    ASSERT_TRUE(post_task(note_task, &drop));
    cancel_posted_tasks(&drop);
    EXPECT_EQ(run_posted_tasks(), 1);
    EXPECT_EQ(ran.order, std::vector<int>{1});
}

TEST_F(Tasks, FullQueueRefusesThenRecovers) {
    Ran ran;
    Note n{&ran, 0};
    int posted = 0;
    while (posted < 100000 && post_task(note_task, &n)) ++posted;
    ASSERT_LT(posted, 100000) << "the queue is bounded";
    ASSERT_GT(posted, 0);
    EXPECT_EQ(run_posted_tasks(), posted);
    EXPECT_TRUE(post_task(note_task, &n));
    EXPECT_EQ(run_posted_tasks(), 1);
}

} // namespace
} // namespace corvane::platform
