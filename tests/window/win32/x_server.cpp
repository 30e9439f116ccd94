/*
 * Runs Unix commands from a Windows process under wine and turns the X server's screenshots into
 * pixel arrays. A command is started through /bin/sh and reports its exit status in a scratch
 * file, which is polled while the calling thread keeps dispatching its window messages. A
 * screenshot goes through the same path: xwd writes a dump, the dump is read through the Z: drive
 * and deleted, and the parser checks its sizes before unpacking it to 0x00RRGGBB. Failures come
 * back as false, with a text in the screenshot functions.
 */
#include "window/win32/x_server.h"

#include <windows.h>

#include <cstdio>

namespace corvane::test {
namespace {

// The process id keeps the names of concurrent test processes apart, the serial those within one
// process. The result is a Unix path; Windows calls need it passed through windows_path first.
std::string scratch_path(const char *what) {
    static int serial = 0;
    char name[128];
    std::snprintf(name, sizeof name, "/tmp/corvane-x-%lu-%d.%s", static_cast<unsigned long>(GetCurrentProcessId()),
                  ++serial, what);
    return name;
}

// False means only that the file could not be opened. An empty file gives true with no bytes,
// which UnixCommand::ended counts as a finished but failed command.
bool read_file(const std::string &windows_name, std::vector<uint8_t> &bytes) {
    std::FILE *f = std::fopen(windows_name.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}

// Header fields are 32-bit numbers, most significant byte first, whatever the byte order of the
// pixels: index 4 reads bytes 16 to 19. There is no bounds check, so the caller must have made
// sure of the size.
uint32_t field(const std::vector<uint8_t> &b, size_t index) {
    const size_t i = index * 4;
    return uint32_t(b[i]) << 24 | uint32_t(b[i + 1]) << 16 | uint32_t(b[i + 2]) << 8 | uint32_t(b[i + 3]);
}

// The value of a pixel's channel under `mask`, as 8 bits.
uint32_t channel(uint32_t pixel, uint32_t mask) {
    // An empty mask must leave here, since the search for its lowest set bit below would never
    // end.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t top = mask >> shift;
    const uint32_t v = (pixel & mask) >> shift;
    // Narrower channels are stretched to the full range: under mask 0xf800 the shift is 11 and top
    // is 31, so 31 becomes 255 and 16 becomes 131.
    return top == 0xff ? v : v * 255 / top;
}

} // namespace

// Relies on wine's drive Z: standing for the Unix root: /tmp/a becomes Z:\tmp\a.
std::string windows_path(const std::string &unix_path) {
    std::string s = "Z:" + unix_path;
    for (char &c : s)
        if (c == '/') c = '\\';
    return s;
}

// The command is placed between double quotes, so it must not contain any itself.
UnixCommand::UnixCommand(const std::string &command) : done_(scratch_path("done")) {
    // A leftover file of the same name would make the command look finished before it has run.
    DeleteFileA(windows_path(done_).c_str());
    // The status goes to a temporary name first and is renamed, so the
    // test never reads a half-written file.
    std::string line =
        "/bin/sh -c \"" + command + "; echo $? > " + done_ + ".part; mv " + done_ + ".part " + done_ + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        // With nothing started no status file will ever appear, so the command counts as ended at
        // once and waiters don't run into their timeout.
        ended_ = true;
        return;
    }
    started_ = true;
    // The end is learnt from the status file, so neither handle is needed.
    if (process.hProcess) CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);
}

UnixCommand::~UnixCommand() {
    if (started_) DeleteFileA(windows_path(done_).c_str());
}

bool UnixCommand::ended() {
    if (ended_) return true;
    std::vector<uint8_t> status;
    if (!read_file(windows_path(done_), status)) return false;
    // The file is gone after the first successful read; later calls answer from ended_.
    DeleteFileA(windows_path(done_).c_str());
    ended_ = true;
    // The shell writes the status in decimal without leading zeros, so a first character of 0
    // means exactly status 0; 1 or 127 fail.
    succeeded = !status.empty() && status[0] == '0';
    return true;
}

bool run_unix(const std::string &command, int timeout_ms) {
    UnixCommand run(command);
    const DWORD end = GetTickCount() + DWORD(timeout_ms);
    // The signed difference stays right when the tick counter wraps round to zero during the wait.
    while (int32_t(end - GetTickCount()) > 0) {
        if (run.ended()) return run.succeeded;
        // The window keeps answering while the tool runs: the events it
        // sends arrive as messages of this thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // One last look, for a command that finished during the final round of messages.
    return run.ended() && run.succeeded;
}

bool parse_xwd(const std::vector<uint8_t> &b, Screenshot &out, std::string &error) {
    // 100 bytes are 25 fields, enough for the highest index read below, 19.
    if (b.size() < 100) {
        error = "shorter than an XWD header";
        return false;
    }
    const uint32_t header_size = field(b, 0), version = field(b, 1), format = field(b, 2);
    const uint32_t width = field(b, 4), height = field(b, 5), byte_order = field(b, 7);
    const uint32_t bits_per_pixel = field(b, 11), bytes_per_line = field(b, 12);
    const uint32_t red_mask = field(b, 14), green_mask = field(b, 15), blue_mask = field(b, 16);
    const uint32_t colours = field(b, 19);
    if (version != 7 || format != 2) {
        error = "not an XWD version 7 ZPixmap";
        return false;
    }
    if (bits_per_pixel != 32 && bits_per_pixel != 24) {
        error = "XWD with " + std::to_string(bits_per_pixel) + " bits per pixel";
        return false;
    }
    // Pixels follow the header and a colour table of 12 bytes an entry. The sums are 64-bit so
    // that huge header values cannot wrap and pass the size check.
    const uint64_t start = uint64_t(header_size) + uint64_t(colours) * 12;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
        uint64_t(bytes_per_line) < uint64_t(width) * (bits_per_pixel / 8) ||
        start + uint64_t(bytes_per_line) * height > b.size()) {
        error = "XWD sizes do not fit the file";
        return false;
    }
    out.width = int32_t(width);
    out.height = int32_t(height);
    out.pixels.assign(size_t(width) * height, 0);
    const size_t step = bits_per_pixel / 8;
    for (uint32_t y = 0; y < height; ++y) {
        // Rows advance by bytes_per_line, which may be more than width * step when they are
        // padded.
        const uint8_t *row = b.data() + start + size_t(y) * bytes_per_line;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t *p = row + size_t(x) * step;
            uint32_t v = 0;
            for (size_t k = 0; k < step; ++k) // byte order 0: least significant byte first
                v |= uint32_t(p[k]) << (8 * (byte_order == 0 ? k : step - 1 - k));
            out.pixels[size_t(y) * width + x] =
                channel(v, red_mask) << 16 | channel(v, green_mask) << 8 | channel(v, blue_mask);
        }
    }
    return true;
}

namespace {

bool take_xwd(const std::string &source, Screenshot &out, std::string &error) {
    const std::string file = scratch_path("xwd");
    if (!run_unix("xwd " + source + " -silent -out " + file)) {
        error = "xwd " + source + " did not run";
        return false;
    }
    std::vector<uint8_t> bytes;
    const bool read = read_file(windows_path(file), bytes);
    // Deleted before parsing, so a dump that turns out malformed leaves no file behind either.
    DeleteFileA(windows_path(file).c_str());
    if (!read) {
        error = "the screenshot " + file + " cannot be read";
        return false;
    }
    return parse_xwd(bytes, out, error);
}

} // namespace

bool take_screenshot(Screenshot &out, std::string &error) { return take_xwd("-root", out, error); }

bool take_window_screenshot(unsigned long window, Screenshot &out, std::string &error) {
    return take_xwd("-id " + std::to_string(window), out, error);
}

// The part outside the shot is cut off, so the result can be smaller than asked: left -10 and
// right 20 give 20 columns, starting at the shot's column 0. Without overlap the result is a
// default Screenshot.
Screenshot crop(const Screenshot &shot, const Rect &rect) {
    const Rect r = intersect(rect, Rect{0, 0, shot.width, shot.height});
    Screenshot c;
    if (r.empty()) return c;
    c.width = r.width();
    c.height = r.height();
    c.pixels.reserve(size_t(c.width) * size_t(c.height));
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) c.pixels.push_back(shot.at(x, y));
    return c;
}

Rect client_on_screen(void *window) {
    HWND h = static_cast<HWND>(window);
    RECT client{};
    POINT origin{0, 0};
    if (!h) return Rect{};
    GetClientRect(h, &client);
    ClientToScreen(h, &origin);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height: origin
    // 50, 80 with a client of 600 x 400 gives 50, 80, 650, 480.
    return Rect{int32_t(origin.x), int32_t(origin.y), int32_t(origin.x + client.right),
                int32_t(origin.y + client.bottom)};
}

} // namespace corvane::test
