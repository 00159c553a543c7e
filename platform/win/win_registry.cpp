/*
 * Keeps a registry in a text file and holds no keys in memory between calls. Each lookup takes the
 * lock, parses the whole file into a flat list of keys and searches that list. A change does the
 * same through changeKeys, edits the list and has writeKeys replace the file. What lasts from call
 * to call is the chosen file name and the test fault, both guarded by the same mutex. The helpers
 * that work on the shared state take no lock themselves and rely on their caller holding it, as
 * the mutex is not recursive.
 */
#include "win_registry.h"

#include "win_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qmxwin {

namespace {

struct Value {
    std::string name;  // "" for the default value
    std::string data;
};

// Keys form a flat list, not a tree: a subkey is simply a key whose path begins with its parent's
// path and a backslash. The values live inside their key and go when it is erased.
struct Key {
    RegistryRoot root;
    std::string path;  // as written, without a leading or trailing backslash
    std::vector<Value> values;
};

// The mutex covers the other fields and also the whole read, edit and write of the file, so two
// threads cannot overwrite each other's changes.
struct State {
    std::mutex mutex;
    std::string file;
    bool fileSet = false;
    long faultError = 0;
    int faultAfter = 0;
};

State& state() {
    // Built at the first call, so code that runs during static initialisation can use the registry
    // too.
    static State s;
    return s;
}

// The full name is written back even where the file had the short HKLM or HKCR.
const char* rootName(RegistryRoot root) {
    return root == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CLASSES_ROOT";
}

bool sameText(const std::string& a, const std::string& b) { return equals_no_case(a, b); }

// "\SOFTWARE\Korvex\" becomes "SOFTWARE\Korvex"; a key of nothing but backslashes becomes empty,
// which changeKeys refuses. Backslashes inside the path stay as they are.
std::string normalKey(const std::string& key) {
    size_t begin = 0, end = key.size();
    while (begin < end && key[begin] == '\\')
        ++begin;
    while (end > begin && key[end - 1] == '\\')
        --end;
    return key.substr(begin, end - begin);
}

std::string normalName(const std::string& name) { return name == "@" ? std::string() : name; }

// The caller holds the lock. The environment is asked at each call, so a change of QMX_REGISTRY
// takes effect at the next operation.
std::string fileInForce(State& s) {
    if (s.fileSet)
        return s.file;
    const char* env = std::getenv("QMX_REGISTRY");
    return env ? env : "";
}

// The answer points into the vector: adding or erasing a key can make it invalid.
Key* findKey(std::vector<Key>& keys, RegistryRoot root, const std::string& path) {
    for (auto& k : keys)
        if (k.root == root && sameText(k.path, path))
            return &k;
    return nullptr;
}

// Adds the key and its parents (parents first) where missing; answers the key.
Key* addKey(std::vector<Key>& keys, RegistryRoot root, const std::string& path) {
    Key* found = nullptr;
    // Each round takes a longer prefix: "A\B\C" gives "A", then "A\B", then the whole path, and
    // the missing ones are appended. The path must come from normalKey, since the search needs one
    // without a leading backslash. An empty path adds nothing and answers null.
    for (size_t cut = 0; cut != std::string::npos;) {
        cut = path.find('\\', cut == 0 ? 0 : cut + 1);
        std::string part = cut == std::string::npos ? path : path.substr(0, cut);
        if (part.empty())
            continue;
        found = findKey(keys, root, part);
        if (found == nullptr) {
            keys.push_back(Key{root, part, {}});
            found = &keys.back();
        }
    }
    return found;
}

// Reads the file; false with *error when it exists and cannot be read or holds a bad line. A
// missing file or no file is an empty registry.
bool readKeys(const std::string& file, std::vector<Key>* keys, std::string* error) {
    keys->clear();
    if (file.empty() || access(file.c_str(), F_OK) != 0)
        return true;
    struct stat info {};
    std::ifstream in(file, std::ios::binary);
    // Opening a directory as a stream can succeed on this platform, so the kind of file is checked
    // as well.
    if (!in || ::stat(file.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        *error = file + ": cannot be read";
        return false;
    }
    std::string line;
    Key* current = nullptr;
    for (int number = 1; std::getline(in, line); ++number) {
        // A file with Windows line ends reads the same: getline leaves the "\r" in the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#' || line[first] == ';')
            continue;
        if (line[first] == '[') {
            // The last "]" closes the key, so a path may itself contain brackets.
            size_t close = line.find_last_of(']');
            std::string full = close == std::string::npos || close < first
                                   ? std::string()
                                   : line.substr(first + 1, close - first - 1);
            size_t slash = full.find('\\');
            std::string root = full.substr(0, slash);
            // The part from the first backslash on, freed of that backslash: "HKLM\SOFTWARE\X"
            // gives root "HKLM" and path "SOFTWARE\X".
            std::string path = slash == std::string::npos ? std::string() : normalKey(full.substr(slash));
            RegistryRoot which;
            if (sameText(root, "HKEY_LOCAL_MACHINE") || sameText(root, "HKLM"))
                which = RegistryRoot::LocalMachine;
            else if (sameText(root, "HKEY_CLASSES_ROOT") || sameText(root, "HKCR"))
                which = RegistryRoot::ClassesRoot;
            else {
                *error = file + ":" + std::to_string(number) + ": not a key of HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT: " + line;
                return false;
            }
            if (path.empty()) {
                *error = file + ":" + std::to_string(number) + ": a key needs a path below its root: " + line;
                return false;
            }
            // The pointer stays good for the value lines that follow, because the list grows only
            // here, where it is set anew.
            current = addKey(*keys, which, path);
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos || current == nullptr) {
            *error = file + ":" + std::to_string(number) +
                     (current == nullptr ? ": a value before the first key: " : ": not NAME=VALUE: ") + line;
            return false;
        }
        // Blanks around the name are dropped but the data is kept whole: "Path = /opt" gives the
        // name "Path" and the data " /opt".
        std::string name = line.substr(first, equals - first);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        name = normalName(name);
        std::string data = line.substr(equals + 1);
        auto& values = current->values;
        // A name repeated within a key keeps its first place and spelling and takes the last data.
        // A key section that appears twice is merged in the same way, since addKey finds the
        // existing key.
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const Value& v) { return sameText(v.name, name); });
        if (it != values.end())
            it->data = data;
        else
            values.push_back(Value{name, data});
    }
    return true;
}

// The caller holds the lock and passes the complete list, as whatever is not in it disappears from
// the file.
long writeKeys(State& s, const std::string& file, const std::vector<Key>& keys) {
    if (file.empty())
        return kRegistryAccessDenied;
    if (s.faultError != 0) {
        // With an error of 5 and a count of 2, two writes pass and lower the count to 0; the third
        // and later ones answer 5.
        if (s.faultAfter <= 0)
            return s.faultError;
        --s.faultAfter;
    }
    // The text is made from the keys alone, so comments and empty lines of the old file are not
    // carried over.
    std::ostringstream out;
    out << "# registry\n";
    for (const auto& k : keys) {
        out << "[" << rootName(k.root) << "\\" << k.path << "]\n";
        for (const auto& v : k.values)
            out << (v.name.empty() ? std::string("@") : v.name) << "=" << v.data << "\n";
    }
    // The temporary file lies in the same folder because a rename replaces a file in one step only
    // within one file system. The process id keeps two processes from sharing the name; within one
    // process the lock does.
    const std::string temporary = file + ".tmp" + std::to_string(getpid());
    {
        // The stream lives in a block of its own, so that it is closed before the rename.
        std::ofstream o(temporary, std::ios::binary | std::ios::trunc);
        if (!o)
            return kRegistryAccessDenied;
        o << out.str();
        o.flush();
        if (!o) {
            o.close();
            std::remove(temporary.c_str());
            return kRegistryAccessDenied;
        }
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::remove(temporary.c_str());
        return kRegistryAccessDenied;
    }
    return kRegistryOk;
}

bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A key path the file's "[ROOT\\PATH]" line holds and reads back unchanged (the last "]" closes it).
bool keyFits(const std::string& path) { return !hasLineBreak(path); }

// A value name that its "NAME=" line reads back as itself: not taken for a comment or a key, no
// "=" (the first one ends the name), no blanks at the ends (the reader trims them).
bool valueNameFits(const std::string& name) {
    if (name.empty())
        return true;
    const char first = name.front(), last = name.back();
    return !hasLineBreak(name) && name.find('=') == std::string::npos && first != '#' &&
           first != ';' && first != '[' && first != ' ' && first != '\t' && last != ' ' &&
           last != '\t';
}

// True for the key itself as well as for its descendants. The backslash test right after the
// prefix keeps "SOFTWARE\KorvexTwo" from counting as below "SOFTWARE\Korvex".
bool isBelow(const Key& k, RegistryRoot root, const std::string& path) {
    if (k.root != root)
        return false;
    if (sameText(k.path, path))
        return true;
    return k.path.size() > path.size() && k.path[path.size()] == '\\' &&
           sameText(k.path.substr(0, path.size()), path);
}

}  // namespace

void set_registry_file(const std::string& path) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.file = path;
    s.fileSet = !path.empty();
}

std::string registry_file() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return fileInForce(s);
}

bool registry_check(std::string* error) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<Key> keys;
    std::string why;
    if (readKeys(fileInForce(s), &keys, &why))
        return true;
    if (error)
        *error = why;
    return false;
}

long registry_open_key(RegistryRoot root, const std::string& key) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<Key> keys;
    std::string error;
    // A file that cannot be parsed answers like a missing key; registry_check is the way to learn
    // the reason.
    if (!readKeys(fileInForce(s), &keys, &error))
        return kRegistryNotFound;
    return findKey(keys, root, normalKey(key)) ? kRegistryOk : kRegistryNotFound;
}

long registry_read_value(RegistryRoot root, const std::string& key, const std::string& name,
                         std::string* value) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<Key> keys;
    std::string error;
    if (!readKeys(fileInForce(s), &keys, &error))
        return kRegistryNotFound;
    Key* k = findKey(keys, root, normalKey(key));
    if (k == nullptr)
        return kRegistryNotFound;
    const std::string wanted = normalName(name);
    for (const auto& v : k->values)
        if (sameText(v.name, wanted)) {
            if (value)
                *value = v.data;
            return kRegistryOk;
        }
    return kRegistryNotFound;
}

std::vector<std::string> registry_subkeys(RegistryRoot root, const std::string& key) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<Key> keys;
    std::string error;
    std::vector<std::string> names;
    if (!readKeys(fileInForce(s), &keys, &error))
        return names;
    const std::string path = normalKey(key);
    for (const auto& k : keys) {
        // Skips the key itself and guarantees at least one character after the backslash, so the
        // substr below stays in range.
        if (k.root != root || k.path.size() <= path.size() + 1 || !isBelow(k, root, path))
            continue;
        std::string rest = k.path.substr(path.size() + 1);
        // For "SOFTWARE", the key "SOFTWARE\Korvex" leaves "Korvex" and is listed;
        // "SOFTWARE\Korvex\X" leaves "Korvex\X", a deeper level, and is not.
        if (rest.find('\\') == std::string::npos)
            names.push_back(rest);
    }
    return names;
}

namespace {

// The steps of every change of the registry: under the lock, read the file in force
// (kRegistryAccessDenied when it cannot be read) and name the key (kRegistryNotFound for an
// empty one); edit then changes the keys of the file, which are written back, unless it answers
// a result itself, which ends the change with the file untouched.
using KeyEdit = std::function<std::optional<long>(std::vector<Key>& keys, const std::string& path)>;

long changeKeys(const std::string& key, const KeyEdit& edit) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Resolved once, so that the file read and the file replaced are the same.
    const std::string file = fileInForce(s);
    std::vector<Key> keys;
    std::string error;
    if (!readKeys(file, &keys, &error))
        return kRegistryAccessDenied;
    const std::string path = normalKey(key);
    if (path.empty())
        return kRegistryNotFound;
    // It is the presence of a result that ends the change, not its value: a kRegistryOk of 0 also
    // returns here without writing.
    if (const std::optional<long> result = edit(keys, path))
        return *result;
    return writeKeys(s, file, keys);
}

}  // namespace

long registry_create_key(RegistryRoot root, const std::string& key) {
    if (!keyFits(key))
        return kRegistryInvalidParameter;
    return changeKeys(key, [&](std::vector<Key>& keys,
                               const std::string& path) -> std::optional<long> {
        // An existing key counts as success without a write, so it neither touches the file nor
        // uses up a count of the test fault.
        if (findKey(keys, root, path))
            return kRegistryOk;
        addKey(keys, root, path);
        return std::nullopt;
    });
}

long registry_set_value(RegistryRoot root, const std::string& key, const std::string& name,
                        const std::string& value) {
    // Checked before the lock is taken or the file read. The name is normalised first, so "@" is
    // judged as the empty default name.
    if (!keyFits(key) || !valueNameFits(normalName(name)) || hasLineBreak(value))
        return kRegistryInvalidParameter;
    return changeKeys(key, [&](std::vector<Key>& keys,
                               const std::string& path) -> std::optional<long> {
        // Not null, since changeKeys has refused an empty path, and valid to the end of the edit,
        // as no key is added after it.
        Key* k = addKey(keys, root, path);
        const std::string wanted = normalName(name);
        auto it = std::find_if(k->values.begin(), k->values.end(),
                               [&](const Value& v) { return sameText(v.name, wanted); });
        if (it != k->values.end())
            it->data = value;
        else
            k->values.push_back(Value{wanted, value});
        return std::nullopt;
    });
}

long registry_delete_key(RegistryRoot root, const std::string& key) {
    return changeKeys(key, [&](std::vector<Key>& keys,
                               const std::string& path) -> std::optional<long> {
        if (!findKey(keys, root, path))
            return kRegistryNotFound;
        // Takes the key and its descendants out in one pass; its parents stay, even when nothing
        // is left below them.
        keys.erase(std::remove_if(keys.begin(), keys.end(),
                                  [&](const Key& k) { return isBelow(k, root, path); }),
                   keys.end());
        return std::nullopt;
    });
}

void set_registry_write_fault(long error, int after) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.faultError = error;
    s.faultAfter = after;
}

}  // namespace qmxwin
