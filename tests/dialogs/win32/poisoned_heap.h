// Switches the test executable's heap between normal and poisoned frees
// (poisoned_heap.cpp). User-interface thread of a test.
#pragma once

namespace corvane::test {

void poison_freed_memory(bool on);

} // namespace corvane::test
