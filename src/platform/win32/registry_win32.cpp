// Registry values under HKEY_CURRENT_USER, through the ANSI registry calls.
#include "platform/platform.h"
#include "platform/win32/windows_include.h"

#include <cstring>

namespace corvane::platform {
namespace {

// An open key, closed when it goes out of scope.
struct Key {
    // Stays null until an open succeeds, which tells the destructor whether there is anything to
    // close.
    HKEY handle = nullptr;
    ~Key() {
        if (handle) RegCloseKey(handle);
    }
};

bool open_key(const char *key, Key *out) {
    return key && RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &out->handle) == ERROR_SUCCESS;
}

bool create_key(const char *key, Key *out) {
    return key && RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                  nullptr, &out->handle, nullptr) == ERROR_SUCCESS;
}

} // namespace

bool registry_create_key(const char *key) {
    Key k;
    return create_key(key, &k);
}

RegistryRead registry_read_number(const char *key, const char *name, uint32_t *out) {
    Key k;
    if (!open_key(key, &k)) return RegistryRead::missing;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    LONG result = RegQueryValueExA(k.handle, name, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size);
    if (result == ERROR_FILE_NOT_FOUND) return RegistryRead::missing;
    // The value is longer than four bytes, so it cannot be a REG_DWORD: the text "hello" takes 6
    // bytes with its zero and ends here.
    if (result == ERROR_MORE_DATA) return RegistryRead::wrong_type;
    // Other failures, such as a refused read, are reported as missing too.
    if (result != ERROR_SUCCESS) return RegistryRead::missing;
    // Success alone proves little, because short data of another type fits as well: the text "12"
    // takes 3 bytes and is turned away by its type.
    if (type != REG_DWORD || size != sizeof value) return RegistryRead::wrong_type;
    *out = value;
    return RegistryRead::ok;
}

bool registry_read_text(const char *key, const char *name, char *out, size_t bytes) {
    if (!out || bytes == 0) return false;
    // Emptied before the key is opened, so a missing key leaves an empty string behind.
    out[0] = '\0';
    Key k;
    if (!open_key(key, &k)) return false;
    DWORD type = 0;
    DWORD room = bytes > 0xffffffffu ? 0xffffffffu : static_cast<DWORD>(bytes);
    DWORD size = room;
    LONG result = RegQueryValueExA(k.handle, name, nullptr, &type, reinterpret_cast<BYTE *>(out), &size);
    // The stored text usually ends in its zero, but need not: without one
    // it needs a byte more than it holds.
    bool read = result == ERROR_SUCCESS && type == REG_SZ && size <= room;
    // An empty value has size 0, and the size test keeps out[size - 1] from reading before the
    // buffer.
    bool terminated = read && size > 0 && out[size - 1] == '\0';
    // With 4 bytes of room, "abc" stored without a zero has size 3 and gets its zero at out[3];
    // "abcd" fills the room and is refused.
    if (!read || (!terminated && size >= room)) {
        // A failed query or a value of another type may have left bytes in the buffer.
        out[0] = '\0';
        return false;
    }
    if (!terminated) out[size] = '\0';
    return true;
}

bool registry_write_number(const char *key, const char *name, uint32_t value) {
    Key k;
    if (!create_key(key, &k)) return false;
    DWORD data = value;
    return RegSetValueExA(k.handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&data), sizeof data) ==
           ERROR_SUCCESS;
}

bool registry_write_text(const char *key, const char *name, const char *value) {
    Key k;
    if (!create_key(key, &k)) return false;
    // A null value is stored as empty text; it does not delete the entry.
    const char *text = value ? value : "";
    // The size includes the ending zero, so "abc" is stored as 4 bytes.
    return RegSetValueExA(k.handle, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                          static_cast<DWORD>(std::strlen(text) + 1)) == ERROR_SUCCESS;
}

} // namespace corvane::platform
