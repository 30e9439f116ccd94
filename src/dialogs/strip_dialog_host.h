// What the extra-parameters dialog needs of the mixer window and the
// machine behind it. The window implements it; the dialog's logic
// (extra_parameters_dialog.h) uses nothing else.
//
// Values handed to the setters are already limited to the dialog's ranges
// (engine/setting_limits.h); an implementation stores them.
//
// Threads: user-interface thread. The strip and console settings are read
// by the audio thread while the dialog writes them; the implementation
// hands them over as the engine expects (atomics, a design request for a
// changed filter section).
#pragma once

#include "settings/files/settings_target.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

// Console-wide settings of the dialog's "Global" box.
enum class ConsoleSetting { punch_in, loop_length, loop_offset, vu_mode, midi_channel };

// One input record: its index, the track it feeds, the source machine's
// name as the host gives it now (empty when the host no longer knows the
// machine) and the name stored in the record.
struct InputEntry {
    int record = 0;
    int track = 0;
    std::string current_name;
    std::string stored_name;
};

class StripDialogHost {
public:
    virtual int tracks_in_use() const = 0;
    // The strip the window last pointed the dialog at (`dialog_strip`):
    // a track below the tracks in use, then the groups.
    virtual int dialog_strip() const = 0;

    // A strip's name as the window shows it, and the machine's strip name.
    virtual std::string strip_name(StripRef strip) const = 0;
    virtual void set_strip_name(StripRef strip, const char *name) = 0;
    virtual void refresh_names() = 0;      // the window copies the names again
    virtual void request_redraw_all() = 0; // the whole client area

    virtual int32_t strip_extra(StripRef strip, StripExtra which) const = 0;
    virtual void set_strip_extra(StripRef strip, StripExtra which, int32_t value) = 0;
    virtual float asymmetry(int track) const = 0;
    virtual void set_asymmetry(int track, float value) = 0;
    virtual int32_t console_setting(ConsoleSetting which) const = 0;
    virtual void set_console_setting(ConsoleSetting which, int32_t value) = 0;

    // The record info text of a track's take status.
    virtual std::string record_info(int track) const = 0;
    // Every input record, in record order.
    virtual std::vector<InputEntry> inputs() const = 0;

    // Modal (nested message loops; the machine may be gone when they
    // return): the Inputs dialog for a record, and the settings files.
    virtual void show_inputs_dialog(int record) = 0;
    virtual void export_settings(int strip, bool is_group, int what) = 0;
    virtual void import_settings(int strip, bool is_group) = 0;

    // The dialog ends: the window forgets it (`strip_dialog` null).
    virtual void strip_dialog_closed() = 0;
    // Expires when the window and its machine go away.
    virtual std::weak_ptr<const void> lifetime() const = 0;

protected:
    ~StripDialogHost() = default;
};

} // namespace corvane
