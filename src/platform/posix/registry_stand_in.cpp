// Posix stand-in of the current user's registry hive: an in-memory list of
// values, mirrored to the text file named by CORVANE_REGISTRY when it is set
// (format in stand_ins.h).
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "platform/posix/text_escape.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <strings.h>

namespace corvane::platform {
namespace {

// An empty type, not an empty name, marks a line that only records a key: find() and store() test
// the type, so a value with an empty name still counts as a value.
struct Value {
    std::string key;
    std::string name; // empty for a key line
    std::string type; // "dword", "sz", other; empty for a key line
    std::string data;
};

// Each function that reaches the list takes the mutex first, and the helpers below rely on it
// being held. It orders the threads of this process only, not other processes using the same file.
struct Registry {
    std::recursive_mutex mutex;
    std::vector<Value> values;
};

Registry &registry() {
    static Registry r;
    return r;
}

// An empty variable counts as unset. It is looked up on each load and store, so a change takes
// effect at the next access.
const char *file_name() {
    const char *path = std::getenv("CORVANE_REGISTRY");
    return path && *path ? path : nullptr;
}

bool same(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// Replaces the list with the file's content; a file that cannot be opened gives an empty registry.
// Without a file name the list is left alone, as it is then the only copy.
void load(Registry &r) {
    const char *path = file_name();
    if (!path) return;
    r.values.clear();
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        Value v;
        size_t a = line.find('\t');
        v.key = line.substr(0, a);
        if (a != std::string::npos) {
            size_t b = line.find('\t', a + 1);
            // With no second tab, b + 1 would wrap to 0 and the search would find the first tab
            // again, so c stays npos too.
            size_t c = b == std::string::npos ? b : line.find('\t', b + 1);
            v.name = line.substr(a + 1, b - a - 1);
            if (b != std::string::npos) v.type = line.substr(b + 1, c - b - 1);
            // Only the first three tabs separate fields; a further tab stays in the data.
            if (c != std::string::npos) v.data = unescape_text(line.substr(c + 1));
        }
        r.values.push_back(v);
    }
}

void store(Registry &r) {
    const char *path = file_name();
    if (!path) return;
    std::ofstream out(path, std::ios::trunc);
    for (const Value &v : r.values) {
        out << v.key;
        if (!v.type.empty()) out << '\t' << v.name << '\t' << v.type << '\t' << escape_text(v.data);
        out << '\n';
    }
}

// The pointer goes into the vector, so it holds only until the next load() or insertion. Key lines
// are passed over.
Value *find(Registry &r, const char *key, const char *name) {
    for (Value &v : r.values)
        if (!v.type.empty() && same(v.key, key) && same(v.name, name)) return &v;
    return nullptr;
}

// A value line proves its key as well, so a key needs no line of its own once it has a value.
bool key_exists(Registry &r, const char *key) {
    for (Value &v : r.values)
        if (same(v.key, key)) return true;
    return false;
}

// An existing value is changed in place, which keeps its position and the letter case it was first
// written with.
void put(Registry &r, const char *key, const char *name, const char *type, const std::string &data) {
    if (Value *v = find(r, key, name)) {
        v->type = type;
        v->data = data;
        return;
    }
    r.values.push_back(Value{key, name, type, data});
}

} // namespace

bool registry_create_key(const char *key) {
    Registry &r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.mutex);
    load(r);
    if (!key_exists(r, key)) {
        r.values.push_back(Value{key, "", "", ""});
        store(r);
    }
    return true;
}

RegistryRead registry_read_number(const char *key, const char *name, uint32_t *out) {
    Registry &r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.mutex);
    load(r);
    Value *v = find(r, key, name);
    if (!v) return RegistryRead::missing;
    if (v->type != "dword") return RegistryRead::wrong_type;
    *out = static_cast<uint32_t>(std::strtoul(v->data.c_str(), nullptr, 10));
    return RegistryRead::ok;
}

bool registry_read_text(const char *key, const char *name, char *out, size_t bytes) {
    if (bytes > 0) out[0] = '\0';
    Registry &r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.mutex);
    load(r);
    Value *v = find(r, key, name);
    // The terminating zero must fit too: "abc" needs bytes to be at least 4, and with bytes 0 the
    // read fails for every text.
    if (!v || v->type != "sz" || v->data.size() + 1 > bytes) return false;
    std::memcpy(out, v->data.c_str(), v->data.size() + 1);
    return true;
}

bool registry_write_number(const char *key, const char *name, uint32_t value) {
    Registry &r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.mutex);
    load(r);
    put(r, key, name, "dword", std::to_string(value));
    store(r);
    return true;
}

bool registry_write_text(const char *key, const char *name, const char *value) {
    Registry &r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.mutex);
    load(r);
    put(r, key, name, "sz", value ? value : "");
    store(r);
    return true;
}

namespace stand_in {

void reset_ui();

// Stores without loading first, so a registry file named by the environment is emptied as well.
void reset() {
    reset_ui();
    Registry &r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.mutex);
    r.values.clear();
    store(r);
}

// A null name removes the key's own line and all its values. With a name only that value goes, and
// if it was the key's last line, the key is gone too.
void registry_delete(const char *key, const char *name) {
    Registry &r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.mutex);
    load(r);
    // Runs from the end so that an erase shifts only entries already visited.
    for (size_t i = r.values.size(); i-- > 0;) {
        const Value &v = r.values[i];
        if (same(v.key, key) && (!name || (!v.type.empty() && same(v.name, name))))
            r.values.erase(r.values.begin() + static_cast<long>(i));
    }
    store(r);
}

void registry_write_other(const char *key, const char *name, const char *type) {
    Registry &r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.mutex);
    load(r);
    put(r, key, name, type, "");
    store(r);
}

} // namespace stand_in
} // namespace corvane::platform
