// A tiny host written as an ordinary MSVC-style caller of corvane.dll and
// compiled by clang in MSVC mode (i686-pc-windows-msvc): the compiler, not
// our own declarations, decides what the caller's side of every call looks
// like. It drives one machine through create, init, set track count, ticks
// with stereo work, value descriptions, save and delete, and checks after
// every call that the FPU control word and MXCSR are as the host left them.
//
// No C run-time is linked: the program has its own entry point and uses
// only KERNEL32 and USER32. It prints one line per call and exits with the
// number of failed checks.
//
// Extending it: once init registers the extended interface, its slots are
// called through ExtendedInterface below; once load_state registers the
// double-click handler, it is called as a 4-byte pointer to member.
//
// With a second argument, a host folder holding Gear\Effects\corvane.gfx,
// it runs the window instead: "BuzzPath" names the folder, command "GUI..."
// and the double-click handler open the real mixer window, the user closes
// it, ticks and blocks run while its refresh thread draws, and after
// delete and FreeLibrary no thread of the library is left.

extern "C" {
__declspec(dllimport) void *__stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(void *file, const void *data, unsigned long bytes, unsigned long *written,
                                              void *overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);
__declspec(dllimport) void *__stdcall LoadLibraryA(const char *name);
__declspec(dllimport) void *__stdcall GetProcAddress(void *module, const char *name);
__declspec(dllimport) int __stdcall FreeLibrary(void *module);
__declspec(dllimport) const char *__stdcall GetCommandLineA();
__declspec(dllimport) int __cdecl wsprintfA(char *out, const char *format, ...);
__declspec(dllimport) void __stdcall Sleep(unsigned long milliseconds);
__declspec(dllimport) unsigned long __stdcall GetCurrentProcessId();
__declspec(dllimport) void *__stdcall CreateToolhelp32Snapshot(unsigned long flags, unsigned long process);
__declspec(dllimport) int __stdcall Thread32First(void *snapshot, void *entry);
__declspec(dllimport) int __stdcall Thread32Next(void *snapshot, void *entry);
__declspec(dllimport) int __stdcall CloseHandle(void *handle);
__declspec(dllimport) int __stdcall PeekMessageA(void *message, void *window, unsigned first, unsigned last,
                                                 unsigned remove);
__declspec(dllimport) int __stdcall TranslateMessage(const void *message);
__declspec(dllimport) long __stdcall DispatchMessageA(const void *message);
__declspec(dllimport) void *__stdcall FindWindowA(const char *class_name, const char *title);
__declspec(dllimport) int __stdcall IsWindowVisible(void *window);
__declspec(dllimport) long __stdcall SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
__declspec(dllimport) long __stdcall RegCreateKeyExA(void *key, const char *sub, unsigned long reserved, char *cls,
                                                     unsigned long options, unsigned long access, void *security,
                                                     void **out, unsigned long *disposition);
__declspec(dllimport) long __stdcall RegSetValueExA(void *key, const char *name, unsigned long reserved,
                                                    unsigned long type, const void *data, unsigned long bytes);
__declspec(dllimport) long __stdcall RegDeleteValueA(void *key, const char *name);
__declspec(dllimport) long __stdcall RegCloseKey(void *key);
int _fltused = 0;
}

typedef unsigned int u32;

// ---- freestanding helpers ---------------------------------------------------

extern "C" void *memset(void *to, int value, unsigned size) {
    volatile unsigned char *p = static_cast<unsigned char *>(to);
    while (size--) *p++ = static_cast<unsigned char>(value);
    return to;
}
extern "C" void *memcpy(void *to, const void *from, unsigned size) {
    volatile unsigned char *p = static_cast<unsigned char *>(to);
    const unsigned char *q = static_cast<const unsigned char *>(from);
    while (size--) *p++ = *q++;
    return to;
}
extern "C" int _purecall() {
    ExitProcess(90);
    return 0;
}
void operator delete(void *) noexcept {}
void operator delete(void *, unsigned) noexcept {}

static void print(const char *text) {
    unsigned long written = 0;
    unsigned long length = 0;
    while (text[length]) ++length;
    WriteFile(GetStdHandle(static_cast<unsigned long>(-11)), text, length, &written, nullptr);
}

static bool same_text(const char *a, const char *b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// ---- the host's side of the contract ----------------------------------------

struct Timing {
    int beats_per_minute;
    int ticks_per_beat;
    int sample_rate;
    int samples_per_tick;
    int position_in_tick;
    float ticks_per_second;
};

struct Description {
    int type, version, flags, min_tracks, max_tracks, global_count, track_count;
    const void *const *parameters;
    int attribute_count;
    const void *const *attributes;
    const char *name, *short_name, *author, *commands;
    void *library_interface;
};

class SongReader {
public:
    virtual void read(void *data, int bytes) = 0;
};
class SongWriter {
public:
    virtual void write(const void *data, int bytes) = 0;
};

class Callbacks;

// The machine as the host declares it: a virtual destructor in slot 0 (MSVC
// gives it one slot, the scalar deleting destructor), then slots 1-18, then
// the five host pointers.
class Machine {
public:
    virtual ~Machine() = 0;
    virtual void init(SongReader *song) = 0;
    virtual void tick() = 0;
    virtual bool work(float *samples, int frames, int mode) = 0;
    virtual bool work_stereo(float *in, float *out, int frames, int mode) = 0;
    virtual void stop() = 0;
    virtual void save(SongWriter *song) = 0;
    virtual void attributes_changed() = 0;
    virtual void command(int index) = 0;
    virtual void set_track_count(int count) = 0;
    virtual void mute_track(int track) = 0;
    virtual bool is_track_muted(int track) = 0;
    virtual void midi_note(int channel, int note, int velocity) = 0;
    virtual void event(u32 data) = 0;
    virtual const char *describe_value(int parameter, int value) = 0;
    virtual const void *envelope_infos() = 0;
    virtual bool play_wave(int wave, int note, float volume) = 0;
    virtual void stop_wave() = 0;
    virtual int wave_envelope_position(int envelope) = 0;

    void *global_values;
    void *track_values;
    int *attribute_values;
    Timing *timing;
    Callbacks *callbacks;
};

// The double-click handler: a pointer to a member function of the machine,
// 4 bytes under MSVC for a class with single inheritance.
typedef bool (Machine::*ClickHandler)(void *data);
static_assert(sizeof(ClickHandler) == 4, "the handler is a 4-byte code address");

// The extended interface, 58 slots, as the host calls it.
class ExtendedInterface {
public:
    virtual int slot_0(int) = 0;
    virtual int slot_1(int) = 0; // instrument query
    virtual int slot_2(int, int) = 0;
    virtual void add_input(const char *name, bool stereo) = 0;
    virtual void delete_input(const char *name) = 0;
    virtual void rename_input(const char *old_name, const char *new_name) = 0;
    virtual void input_audio(const float *samples, int frames, float amplitude) = 0;
    virtual void midi_control(int controller, int channel, int value) = 0;
    virtual void set_input_channels(const char *name, bool stereo) = 0;
    virtual int slot_9(int, int, int) = 0;
    virtual int slot_10(int, int) = 0;
    virtual int slot_11(int, int) = 0;
    virtual int slot_12(int) = 0;
    virtual int slot_13(int, int) = 0;
    virtual int slot_14(int, int) = 0;
    virtual int slot_15(int, int, int) = 0;
    virtual int slot_16(int) = 0;
    virtual int slot_17(int) = 0;
    virtual int slot_18() = 0;
    virtual int slot_19() = 0;
    virtual int slot_20(int) = 0;
    virtual int slot_21(int) = 0;
    virtual int slot_22(int, int) = 0;
    virtual int slot_23(int) = 0;
    virtual int slot_24(int) = 0;
    virtual int slot_25(int) = 0;
    virtual int slot_26() = 0;
    virtual int slot_27(int) = 0;
    virtual int latency() = 0; // 28
    virtual int slot_29(int, int, int, int, int) = 0;
    virtual int slot_30() = 0;
    virtual int slot_31() = 0;
    virtual int slot_32(int, int, int) = 0;
    virtual int slot_33(int, int, int, int, int) = 0;
    virtual int slot_34(int) = 0;
    virtual int slot_35() = 0;
    virtual int slot_36(int) = 0;
    virtual int slot_37() = 0;
    virtual int slot_38(int, int, int) = 0;
    virtual int slot_39(int, int) = 0;
    virtual int slot_40(int, int) = 0;
    virtual int slot_41(int, int) = 0;
    virtual int slot_42(int, int) = 0;
    virtual int slot_43() = 0;
    virtual int load_state(int) = 0; // 44
    virtual int slot_45() = 0;
    virtual int slot_46(int, int) = 0;
    virtual int slot_47(int, int) = 0;
    virtual int slot_48(int, int) = 0;
    virtual int slot_49(int) = 0;
    virtual int slot_50() = 0;
    virtual int slot_51() = 0;
    virtual int slot_52() = 0;
    virtual int slot_53() = 0;
    virtual int slot_54() = 0;
    virtual int slot_55() = 0;
    virtual int slot_56() = 0;
    virtual int slot_57() = 0;
};

// The host's callback table, 50 slots. Slots the machine never calls do
// nothing; the called ones answer like a small host with one machine.
class Callbacks {
public:
    virtual void s0() {}
    virtual void s1() {}
    virtual void s2() {}
    virtual void s3() {}
    virtual void s4() {}
    virtual void s5() {}
    virtual void s6() {}
    virtual void s7() {}
    virtual void s8() {}
    virtual void s9() {}
    virtual void s10() {}
    virtual void s11() {}
    virtual void midi_out(int device, u32 message) { ++midi_messages; }
    virtual void s13() {}
    virtual void s14() {}
    virtual void s15() {}
    virtual void *probe_extensions(int a, int b) { return a == -2 && b == -2 ? this : nullptr; }
    virtual void s17() {}
    virtual void s18() {}
    virtual void s19() {}
    virtual void s20() {}
    virtual void s21() {}
    virtual void s22() {}
    virtual void s23() {}
    virtual void s24() {}
    virtual void s25() {}
    virtual void s26() {}
    virtual void s27() {}
    virtual void s28() {}
    virtual void register_extension(void *extension) { extended = static_cast<ExtendedInterface *>(extension); }
    virtual void s30() {}
    virtual void s31() {}
    virtual void s32() {}
    virtual void s33() {}
    virtual void *this_machine() { return handle; }
    virtual void set_parameter(void *machine, int group, int track, int parameter, int value) { ++parameters_set; }
    virtual void s36() {}
    virtual void s37() {}
    virtual int transport_flags() { return 0; }
    virtual void set_output_channels(void *machine, int channels) { output_channels = channels; }
    virtual void set_event_handler(void *machine, int event, ClickHandler handler, void *data) {
        click = handler;
        click_data = data;
    }
    virtual void s41() {}
    virtual void s42() {}
    virtual void s43() {}
    virtual void *find_machine(const char *name) {
        return same_text(name, "Mixer") ? handle : same_text(name, "Synth") ? input_handle : nullptr;
    }
    virtual const Description *machine_info(void *machine) { return machine == handle ? description : nullptr; }
    virtual const char *machine_name(void *machine) {
        return machine == handle ? "Mixer" : machine == input_handle ? "Synth" : nullptr;
    }
    virtual void s47() {}
    virtual int host_version() { return 2; }
    virtual int song_position() { return position; }

    void *handle = reinterpret_cast<void *>(0x4d495800);
    void *input_handle = reinterpret_cast<void *>(0x53594e00); // the input machine "Synth"
    const Description *description = nullptr;
    ExtendedInterface *extended = nullptr;
    ClickHandler click = nullptr;
    void *click_data = nullptr;
    int output_channels = 0;
    int parameters_set = 0;
    int midi_messages = 0;
    int position = 0;
};

class MemorySong : public SongWriter {
public:
    void write(const void *data, int bytes) override {
        if (bytes > 0) total += bytes;
    }
    int total = 0;
};

// ---- the floating-point environment ----------------------------------------

static unsigned short fpu_control() {
    unsigned short cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
static u32 sse_control() {
    u32 csr;
    __asm__ volatile("stmxcsr %0" : "=m"(csr));
    return csr;
}
static void set_fpu_control(unsigned short cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
static void set_sse_control(u32 csr) { __asm__ volatile("ldmxcsr %0" : : "m"(csr)); }

// MSVC's start-up state: 53-bit precision, round to nearest, all exceptions
// masked; SSE with no flush-to-zero.
static const unsigned short host_fpu = 0x027f;
static const u32 host_sse = 0x1f80;
static int failures = 0;

// Checks the state after one call, prints it (always when it changed,
// else when `quiet` is false) and restores the host's state.
static bool after(const char *call, bool quiet = false) {
    unsigned short cw = fpu_control();
    u32 csr = sse_control() & ~0x3fu; // exception flags may be raised; the mode bits must stay
    bool ok = cw == host_fpu && csr == host_sse;
    if (!ok || !quiet) {
        char line[160];
        wsprintfA(line, "%-28s fpu %04x mxcsr %04x %s\n", call, cw, csr, ok ? "ok" : "CHANGED");
        print(line);
    }
    if (!ok) ++failures;
    set_fpu_control(host_fpu);
    set_sse_control(host_sse);
    return ok;
}

static void fail(const char *what) {
    print("FAIL: ");
    print(what);
    print("\n");
    ++failures;
}

static float in_block[2 * 256];
static float out_block[2 * 256];
static Callbacks host;
static MemorySong song;
static Timing timing = {126, 4, 44100, 5250, 0, 8.4f};

// Argument `index` (1 the library, 2 the host folder) into `out`; false
// when there is none.
static bool argument(int index, char *out, unsigned size) {
    const char *p = GetCommandLineA();
    bool quoted = *p == '"';
    if (quoted) ++p;
    while (*p && (quoted ? *p != '"' : *p != ' ')) ++p; // the program's own name
    if (*p == '"') ++p;
    for (int i = 1;; ++i) {
        while (*p == ' ') ++p;
        if (!*p) return false;
        unsigned n = 0;
        while (*p && *p != ' ') {
            if (i == index && n < size - 1) out[n++] = *p;
            ++p;
        }
        if (i == index) {
            out[n] = 0;
            return true;
        }
    }
}

// The library to load: the first argument, else corvane.dll.
static const char *library_name() {
    static char name[260];
    return argument(1, name, sizeof name) ? name : "corvane.dll";
}

static void run() {
    set_fpu_control(host_fpu);
    set_sse_control(host_sse);
    void *library = LoadLibraryA(library_name());
    after("LoadLibrary");
    if (!library) return fail("the library does not load");
    typedef const Description *(__cdecl * GetInfoFunction)();
    typedef Machine *(__cdecl * CreateFunction)();
    GetInfoFunction get_info = reinterpret_cast<GetInfoFunction>(GetProcAddress(library, "GetInfo"));
    CreateFunction create = reinterpret_cast<CreateFunction>(GetProcAddress(library, "CreateMachine"));
    if (!get_info || !create) return fail("GetInfo or CreateMachine is not exported");

    const Description *description = get_info();
    after("GetInfo");
    if (!description || description->global_count + description->track_count != 70)
        fail("the description does not list 70 parameters");
    host.description = description;

    Machine *machine = create();
    after("CreateMachine");
    if (!machine) return fail("CreateMachine gave no machine");
    machine->timing = &timing;
    machine->callbacks = &host;

    machine->init(nullptr);
    after("init");
    machine->set_track_count(8);
    after("set_track_count");
    char line[160];
    for (int t = 0; t < 4; ++t) {
        host.position = t;
        machine->tick();
        after("tick");
        int blocks = 0, unchanged = 0;
        for (int done = 0; done < timing.samples_per_tick; done += 256, ++blocks) {
            int frames = timing.samples_per_tick - done < 256 ? timing.samples_per_tick - done : 256;
            machine->work_stereo(in_block, out_block, frames, 2);
            if (after("work_stereo", true)) ++unchanged;
        }
        wsprintfA(line, "work_stereo x%-15d fpu %04x mxcsr %04x %s\n", blocks, host_fpu, host_sse,
                  unchanged == blocks ? "ok" : "CHANGED");
        print(line);
    }
    const int parameters[] = {0, 1, 53, 54, 69};
    for (int p : parameters) {
        const char *text = machine->describe_value(p, 0);
        after("describe_value");
        wsprintfA(line, "  describe_value(%d, 0) = \"%s\"\n", p, text ? text : "(null)");
        print(line);
    }
    machine->save(&song);
    after("save");
    wsprintfA(line, "  saved %d bytes\n", song.total);
    print(line);

    if (host.extended) {
        // Empty slots that current hosts call: instrument query, latency,
        // state load. Each answers 0.
        if (host.extended->slot_1(0) != 0) fail("extended slot 1 answers non-zero");
        after("extended slot 1");
        if (host.extended->latency() != 0) fail("extended slot 28 answers non-zero");
        after("extended slot 28");
        if (host.extended->load_state(0) != 0) fail("extended slot 44 answers non-zero");
        after("extended slot 44");
        // An input machine connected, fed for a few blocks, changed to mono,
        // renamed and disconnected (names matched ignoring case). The track
        // question it leaves waits for a message loop this host never runs.
        host.extended->add_input("Synth", true);
        after("add_input");
        for (int i = 0; i < 2 * 256; ++i) in_block[i] = static_cast<float>(i % 64) * 100.0f - 3200.0f;
        for (int b = 0; b < 4; ++b) {
            host.extended->input_audio(in_block, 256, 0.5f);
            after("input_audio");
            machine->work_stereo(in_block, out_block, 256, 2);
            after("work_stereo after intake");
        }
        host.extended->set_input_channels("SYNTH", false);
        after("set_input_channels");
        host.extended->input_audio(in_block, 256, 1.0f);
        after("input_audio (mono)");
        machine->work_stereo(in_block, out_block, 256, 3);
        after("work_stereo (mode 3)");
        host.extended->rename_input("synth", "Synth 2");
        after("rename_input");
        host.extended->delete_input("SYNTH 2");
        after("delete_input");
        host.extended->input_audio(in_block, 256, 1.0f); // no input is connected now
        after("input_audio (none connected)");
        machine->work_stereo(in_block, out_block, 256, 2);
        after("work_stereo without inputs");
        // MIDI control changes: the console's channel (0) and another one;
        // with no binding nothing is entered through the host.
        host.extended->midi_control(7, 0, 127);
        after("on_midi_control");
        host.extended->midi_control(7, 5, 64);
        after("on_midi_control (other channel)");
    } else {
        print("  (the extended interface is not registered by init yet)\n");
    }
    if (host.click) {
        bool opened = (machine->*host.click)(host.click_data);
        after("double-click handler");
        wsprintfA(line, "  the handler answered %d\n", opened ? 1 : 0);
        print(line);
        if (opened) fail("without a skin the double-click handler must answer false");
    } else {
        print("  (no double-click handler registered yet)\n");
    }

    delete machine; // slot 0 with flags 1
    after("delete");
    FreeLibrary(library);
    after("FreeLibrary");
}

// ---- the window ----------------------------------------------------------------

struct ThreadEntry32 {
    unsigned long size, usage, thread, owner_process;
    long base_priority, delta_priority;
    unsigned long flags;
};

static int threads_of_this_process() {
    void *snapshot = CreateToolhelp32Snapshot(4 /* TH32CS_SNAPTHREAD */, 0);
    if (snapshot == reinterpret_cast<void *>(-1)) return -1;
    ThreadEntry32 entry;
    entry.size = sizeof entry;
    int count = 0;
    const unsigned long self = GetCurrentProcessId();
    for (int more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.owner_process == self) ++count;
    CloseHandle(snapshot);
    return count;
}

static void pump(unsigned milliseconds) {
    struct Message {
        void *window;
        unsigned message, wparam;
        long lparam;
        unsigned long time;
        long x, y;
    } m;
    for (unsigned waited = 0; waited < milliseconds; waited += 10) {
        while (PeekMessageA(&m, nullptr, 0, 0, 1 /* PM_REMOVE */)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(10);
    }
}

static void *const current_user = reinterpret_cast<void *>(static_cast<long>(0x80000001));
static const char *const settings_key = "Software\\Jeskola\\Buzz\\Settings";

static bool set_buzz_path(const char *folder) {
    void *key = nullptr;
    if (RegCreateKeyExA(current_user, settings_key, 0, nullptr, 0, 0xf003f, nullptr, &key, nullptr) != 0) return false;
    unsigned long n = 0;
    while (folder && folder[n]) ++n;
    const long set =
        folder ? RegSetValueExA(key, "BuzzPath", 0, 1 /* REG_SZ */, folder, n + 1) : RegDeleteValueA(key, "BuzzPath");
    RegCloseKey(key);
    return set == 0;
}

static void run_window(const char *folder) {
    const int threads_before = threads_of_this_process();
    if (!set_buzz_path(folder)) return fail("BuzzPath cannot be written");
    void *library = LoadLibraryA(library_name());
    if (!library) {
        set_buzz_path(nullptr);
        return fail("the library does not load");
    }
    typedef const Description *(__cdecl * GetInfoFunction)();
    typedef Machine *(__cdecl * CreateFunction)();
    GetInfoFunction get_info = reinterpret_cast<GetInfoFunction>(GetProcAddress(library, "GetInfo"));
    CreateFunction create = reinterpret_cast<CreateFunction>(GetProcAddress(library, "CreateMachine"));
    host.description = get_info();
    Machine *machine = create();
    after("CreateMachine (with a skin)");
    machine->timing = &timing;
    machine->callbacks = &host;
    machine->init(nullptr);
    machine->set_track_count(4);
    after("init, set_track_count");

    machine->command(10); // "GUI..."
    after("command GUI...");
    pump(300);
    void *window = FindWindowA("corvanewnd", "Mixer");
    if (!window || !IsWindowVisible(window)) fail("\"GUI...\" shows no mixer window");
    SendMessageA(window, 0x0010 /* WM_CLOSE */, 0, 0); // the user closes it
    pump(100);
    if (FindWindowA("corvanewnd", "Mixer")) fail("the closed window is still there");

    if (!host.click) {
        fail("no double-click handler registered");
    } else {
        bool opened = (machine->*host.click)(host.click_data);
        after("double-click handler (with a skin)");
        if (!opened) fail("with a skin the double-click handler must answer true");
        pump(200);
        if (!FindWindowA("corvanewnd", "Mixer")) fail("the double-click shows no mixer window");
    }
    // Audio while the refresh thread draws the meters.
    for (int t = 0; t < 8; ++t) {
        machine->tick();
        for (int done = 0; done < timing.samples_per_tick; done += 256) {
            for (int i = 0; i < 2 * 256; ++i) in_block[i] = static_cast<float>((i * 37 + t * 11) % 200) * 100.0f;
            machine->work_stereo(in_block, out_block, 256, 2);
        }
        pump(20);
    }
    after("ticks and blocks with the window open");

    delete machine; // closes the window and waits for its refresh thread
    after("delete (window open)");
    pump(50);
    if (FindWindowA("corvanewnd", "Mixer")) fail("the window outlives its machine");
    FreeLibrary(library);
    after("FreeLibrary");
    set_buzz_path(nullptr);
    pump(50);
    const int threads_after = threads_of_this_process();
    char line[96];
    wsprintfA(line, "  threads: %d before loading, %d after unloading\n", threads_before, threads_after);
    print(line);
    if (threads_after != threads_before) fail("a thread of the library still runs after FreeLibrary");
}

extern "C" void __cdecl host_entry() {
    static char folder[260];
    if (argument(2, folder, sizeof folder))
        run_window(folder);
    else
        run();
    char line[64];
    wsprintfA(line, "%d failed checks\n", failures);
    print(line);
    ExitProcess(failures ? 1 : 0);
}
