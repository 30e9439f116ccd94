// The guard of host table entries under Windows: an entry counts only when
// it can be read and points into executable code of a loaded module.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane::platform {
namespace {

int some_code() { return 1; }

TEST(SlotGuard, OnlyEntriesIntoLoadedCodeCount) {
    const void *code = reinterpret_cast<const void *>(&some_code);
    EXPECT_TRUE(slot_points_to_code(&code));

    std::unique_ptr<int> heap(new int(5));
    const void *data = heap.get();
    EXPECT_FALSE(slot_points_to_code(&data)); // readable, not code
    const void *stack = &data;
    EXPECT_FALSE(slot_points_to_code(&stack));
    const void *none = nullptr;
    EXPECT_FALSE(slot_points_to_code(&none));
    EXPECT_FALSE(slot_points_to_code(nullptr));
    // A table that ends before the slot: the slot itself cannot be read.
    EXPECT_FALSE(slot_points_to_code(reinterpret_cast<const void *const *>(16)));
}

} // namespace
} // namespace corvane::platform
