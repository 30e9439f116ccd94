/*
 * A thread timer polls for open dialogs while some message loop of the host's thread is running, a
 * dialog's own modal loop included. Each tick gathers the thread's visible dialogs, describes each
 * one to DialogAnswers, and then picks a line and connects, ends the process, or leaves the dialog
 * for a later tick. A timer callback gets no context pointer, so the constructor leaves what it
 * needs in file-level variables. They hold one set of values, so only one DialogAnswerer may exist
 * at a time.
 */
#include "win32/dialog_answerer_win32.h"

#include <windows.h>

#include <cstdio>
#include <map>
#include <vector>

namespace corvane::hostprog {
namespace {

constexpr UINT poll_ms = 50;
constexpr int track_list_id = 1001;
constexpr int connect_id = 1;

DialogAnswers *answers = nullptr;
std::function<void(const std::string &)> *trace = nullptr;
UINT_PTR timer = 0;
std::map<HWND, DWORD> first_seen; // open dialogs and when the host saw each

BOOL CALLBACK collect_dialog(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    // "#32770" is the window class that Windows gives its standard dialogs.
    if (std::string(name) == "#32770" && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND> *>(found)->push_back(window);
    return TRUE;
}

// The attribute realigns the stack on entry, since Windows may call in with less alignment than
// the compiler assumes.
__attribute__((force_align_arg_pointer)) VOID CALLBACK look_at_dialogs(HWND, UINT, UINT_PTR, DWORD) {
    std::vector<HWND> open;
    EnumThreadWindows(GetCurrentThreadId(), collect_dialog, reinterpret_cast<LPARAM>(&open));
    const DWORD now = GetTickCount();
    // Closed windows are dropped first, so that a later dialog given the same handle value does
    // not inherit the old one's age.
    for (auto it = first_seen.begin(); it != first_seen.end();)
        it = IsWindow(it->first) ? std::next(it) : first_seen.erase(it);
    for (HWND dialog : open) {
        // emplace keeps an existing entry, so the time stays that of the first tick that saw the
        // dialog.
        auto seen = first_seen.emplace(dialog, now).first;
        OpenDialog d;
        char title[256] = {};
        GetWindowTextA(dialog, title, sizeof title);
        d.title = title;
        HWND list = GetDlgItem(dialog, track_list_id);
        HWND connect = GetDlgItem(dialog, connect_id);
        d.has_track_list = list != nullptr && connect != nullptr;
        d.track_lines = list ? static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) : 0;
        // Unsigned subtraction survives the tick counter's wrap: seen at 0xFFFFFFF0 and now at
        // 0x10 gives 32 ms.
        d.open_ms = now - seen->second;
        DialogDecision decision = answers->decide(d);
        if (decision.kind == DialogDecision::select_and_connect) {
            // As a user does it: the line is picked (the dialog assigns the
            // track on the selection change), then "Connect".
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(decision.line), 0);
            // LB_SETCURSEL sends no LBN_SELCHANGE itself, so the notification is sent by hand
            // before the button click.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(track_list_id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            if (trace && *trace) (*trace)(decision.message);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(connect_id, BN_CLICKED), reinterpret_cast<LPARAM>(connect));
            return; // the modal loop ends; look again on the next tick
        }
        if (decision.kind == DialogDecision::give_up) {
            std::fflush(stdout);
            std::fprintf(stderr, "corvane-host: %s\n", decision.message.c_str());
            std::fflush(stderr);
            ExitProcess(1);
        }
    }
}

} // namespace

DialogAnswerer::DialogAnswerer(DialogAnswers &a, std::function<void(const std::string &)> say) {
    answers = &a;
    trace = new std::function<void(const std::string &)>(std::move(say));
    // Set last, because the callback uses the two variables above. Without a window the system
    // picks the id, which KillTimer needs later; 0 means that no timer was made.
    timer = SetTimer(nullptr, 0, poll_ms, look_at_dialogs);
}

DialogAnswerer::~DialogAnswerer() {
    if (timer) KillTimer(nullptr, timer);
    timer = 0;
    answers = nullptr;
    delete trace;
    trace = nullptr;
    first_seen.clear();
}

} // namespace corvane::hostprog
