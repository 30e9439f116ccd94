// The re-entrant lock and threads of the platform layer: a thread may take
// the lock again while holding it, and threads started through the platform
// layer exclude each other under it.
#include "platform/platform.h"

#include <gtest/gtest.h>

namespace corvane::platform {
namespace {

struct Shared {
    ReentrantLock lock;
    long counter = 0; // guarded by lock
};

void add_many(void *argument) {
    Shared *s = static_cast<Shared *>(argument);
    for (int i = 0; i < 20000; ++i) {
        LockGuard outer(s->lock);
        LockGuard inner(s->lock); // re-entered by the same thread
        ++s->counter;
    }
}

TEST(ReentrantLock, ThreadsExcludeEachOtherAndReenter) {
    Shared shared;
    Thread *threads[4];
    for (Thread *&t : threads) {
        t = thread_start(add_many, &shared);
        ASSERT_NE(t, nullptr);
    }
    for (Thread *t : threads) thread_join(t);
    LockGuard guard(shared.lock);
    EXPECT_EQ(shared.counter, 4 * 20000);
}

} // namespace
} // namespace corvane::platform
