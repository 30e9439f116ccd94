// A new console's defaults, and its life from creation to destruction.
#include "host/mixer_machine.h"
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace corvane {
namespace {

// Checks the state of a MixerMachine straight after construction, with no host attached and
// nothing ticked. Each test owns its machine through MachinePtr, whose deleter calls destroy(1)
// where a plain unique_ptr would use delete.
struct MachineDeleter {
    void operator()(MixerMachine *m) const { m->destroy(1); }
};
using MachinePtr = std::unique_ptr<MixerMachine, MachineDeleter>;

TEST(MachineConstruction, StripDefaults) {
    MachinePtr m(new MixerMachine);
    // Runs to max_tracks, so strips that no track uses yet must hold the defaults too.
    for (int t = 0; t < max_tracks; ++t) {
        const ChannelStrip &s = m->console.tracks[t];
        EXPECT_EQ(std::string(s.name), std::to_string(t));
        EXPECT_EQ(s.owner, &m->console);
        EXPECT_EQ(s.low_freq.load(), 142);
        EXPECT_EQ(s.high_freq.load(), 5500);
        EXPECT_EQ(s.mid_width.load(), 40);
        EXPECT_EQ(s.asymmetry.load(), 3000.0f);
        EXPECT_EQ(s.delay.load(), 0);
        EXPECT_EQ(s.take_state, take_idle);
        EXPECT_EQ(s.pending_take_action, 0);
        EXPECT_FALSE(s.filters_clear);
        EXPECT_TRUE(s.level.jump_next);
        EXPECT_TRUE(s.level.settled);
        EXPECT_EQ(s.level.ramp_ticks, 1.0);
    }
    for (int g = 0; g < group_count; ++g) {
        const ChannelStrip &s = m->console.groups[g];
        // Group names count from 1 while track names count from 0, so index 0 is "Group 1" here
        // and "0" above.
        EXPECT_EQ(std::string(s.name), "Group " + std::to_string(g + 1));
        EXPECT_EQ(s.low_freq.load(), 142);
        EXPECT_EQ(s.high_freq.load(), 5500);
        EXPECT_EQ(s.mid_width.load(), 40);
    }
    for (const AuxConnection &c : m->console.aux_connections) EXPECT_EQ(c.channel_id.load(), -1);
    // Since 0 is a valid strip index, -1 has to stand for no solo.
    EXPECT_EQ(m->console.track_solo, -1);
    EXPECT_EQ(m->console.group_solo, -1);
    EXPECT_EQ(m->console.loop_length.load(), 16);
    EXPECT_EQ(m->console.loop_offset.load(), 0);
    EXPECT_FALSE(m->console.punch_in.load());
    // The interface's pointers lead into the console's own blocks, so a value written through them
    // lands there without a copy.
    EXPECT_EQ(m->global_values, m->console.global_block);
    EXPECT_EQ(m->track_values, m->console.track_blocks);
    EXPECT_EQ(m->extension.machine_back, m.get());
    EXPECT_EQ(m->console.bindings.published().count, 0);
    EXPECT_EQ(m->offer.channel_count, 0);
}

TEST(MachineConstruction, WithoutSkinTheConsoleHasNoWindow) {
    platform::stand_in::reset();
    MachinePtr m(new MixerMachine);
    EXPECT_EQ(m->window.get(), nullptr);
    // A missing window is an ordinary outcome: open_window reports false and the machine stays
    // usable.
    EXPECT_FALSE(m->open_window());
}

TEST(MachineConstruction, HostPointersSitAtTheirOffsets) {
    MachinePtr m(new MixerMachine);
    // Distances are taken from the interface part, so they hold wherever that part lies within
    // MixerMachine.
    MachineInterface *base = m.get();
    const char *start = reinterpret_cast<const char *>(base);
    // One pointer's room comes first, so this is 8 bytes with 64-bit pointers and 4 with 32-bit
    // ones; callbacks sits at 40 or 20. Adding or reordering fields ahead of either one breaks the
    // layout.
    EXPECT_EQ(reinterpret_cast<const char *>(&base->global_values) - start, static_cast<long>(sizeof(void *)));
    EXPECT_EQ(reinterpret_cast<const char *>(&base->callbacks) - start, static_cast<long>(5 * sizeof(void *)));
}

} // namespace
} // namespace corvane
