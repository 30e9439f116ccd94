// The one way the win32 platform files include the Windows headers: the lean
// set, no min/max macros, ANSI ("A") functions called by name.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
