// Error container, engine folders, fixed file paths, qualified-name split and the log hook.
#include "engine_errors.h"
#include "error_position.h"

#include <cstdio>
#include <string>
#include <utility>

#include "sarnol_options.h"
#include "win_path.h"

namespace {

// A function-local static is built on first use, so messages can be added even while other files'
// globals are still being initialised.
std::vector<std::string>& container() {
    static std::vector<std::string> messages;
    return messages;
}

// The folder option is read at each call, so a path asked for after engine_working_dir_set lies in
// the new folder.
std::string in_working(std::string_view file) { return qmxwin::path_join(sarnol_options.workingDir.str(), file); }
std::string in_install(std::string_view file) { return qmxwin::path_join(sarnol_options.installDir.str(), file); }

// The place written after each message: empty for a message added with no place set.
std::vector<std::string>& places() {
    static std::vector<std::string> texts;
    return texts;
}

// Borrowed, not copied: the string must outlive its use here, because each errorcontainer_add
// reads through the pointer until another position or null is set.
const std::string* position_file = nullptr;
int position_line = 0;

}  // namespace

void errorcontainer_add(std::string message) {
    container().push_back(std::move(message));
    // Keeps places()[k] the place of message k: for the third message the list is brought to two
    // entries before the third is pushed. The text is built now, so a later change of position
    // does not touch it.
    places().resize(container().size() - 1);
    places().push_back(position_file != nullptr ? " (line " + std::to_string(position_line) + " of " + *position_file + ")"
                                                : std::string());
}

// Both lists go together, or old places would be matched with new messages. The current position
// stays set and marks the next message too.
void errorcontainer_clear() {
    container().clear();
    places().clear();
}

// A null file switches places off, and the line is then ignored.
void errorcontainer_position_set(const std::string* file, int line) {
    position_file = file;
    position_line = line;
}

// Refers to the live list, without the places: a later add shows up in it and may invalidate
// references to its elements.
const std::vector<std::string>& errorcontainer_list() { return container(); }

bool errorcontainer_dump(const std::string& file_name) {
    std::FILE* f = std::fopen(file_name.c_str(), "w");
    if (f == nullptr) {
        // The failure becomes a message itself, so a later dump to a file that opens will include
        // it. Dumping does not empty the container.
        errorcontainer_add("ERRORCONTAINER: can't open file <" + file_name + ">");
        return false;
    }
    // Written byte for byte, so that a message is never cut at an embedded zero byte.
    const std::vector<std::string>& messages = container();
    for (std::size_t k = 0; k < messages.size(); ++k) {
        std::fwrite(messages[k].data(), 1, messages[k].size(), f);
        if (k < places().size()) std::fwrite(places()[k].data(), 1, places()[k].size(), f);
        std::fputs("\n\n", f);
    }
    std::fclose(f);
    return true;
}

const std::string& engine_working_dir() { return sarnol_options.workingDir.str(); }
const std::string& engine_install_dir() { return sarnol_options.installDir.str(); }
void engine_working_dir_set(std::string folder) { sarnol_options.workingDir = std::move(folder); }
void engine_install_dir_set(std::string folder) { sarnol_options.installDir = std::move(folder); }

const std::string& engine_program_file() { return sarnol_options.ovsFile.str(); }
const std::string& engine_trace_file() { return sarnol_options.traceFile.str(); }
bool engine_itf_subtype() { return sarnol_options.itfSubtype != 0; }
void engine_program_file_set(std::string file) { sarnol_options.ovsFile = std::move(file); }
void engine_trace_file_set(std::string file) { sarnol_options.traceFile = std::move(file); }
void engine_itf_subtype_set(bool on) { sarnol_options.itfSubtype = on ? 1 : 0; }

std::string anaerrors_path() { return in_working("anaerrors.txt"); }
std::string functions_path() { return in_working("functions.txt"); }
std::string relfuncs_path() { return in_working("relfuncs.txt"); }
std::string classes_path() { return in_working("classes.txt"); }
std::string compileerrors_path() { return in_working("compileerrors.txt"); }
std::string typeerrors_path() { return in_working("typeerrors.txt"); }
std::string types_path() { return in_working("types.txt"); }
std::string typecasts_path() { return in_working("typecasts.txt"); }

std::string conf_ovm_path() { return in_install("conf.ovm"); }
std::string symtab_path() { return in_install("symtab"); }
std::string stdlib_ovs_path() { return in_install("stdlib.ovs"); }
std::string omvex_ovs_path() { return in_install("omvex.ovs"); }
std::string osmain_ovs_path() { return in_install("osmain.ovs"); }
std::string osthreadmain_ovs_path() { return in_install("osthreadmain.ovs"); }
std::string emptymain_ovs_path() { return in_install("emptymain.ovs"); }

std::string program_ovs_path(std::string_view name) {
    std::string file(name);
    file += ".ovs";
    return in_working(file);
}

// Unlike program_ovs_path, no folder is added: the prefix must bring its own, as "work/Main" gives
// "work/MainEnv.ovs".
std::string env_ovs_path(std::string_view prefix) {
    std::string path(prefix);
    path += "Env.ovs";
    return path;
}

std::string interface_ovs_path(std::string_view prefix) {
    std::string path(prefix);
    path += "Interface.ovs";
    return path;
}

// Splits at "::" unless it belongs to template arguments: "A::B::f" gives scope "A::B" and member
// "f", while "List<A::B>" stays whole as the member with an empty scope. The name must not view
// the storage of scope or member, which are written while it is still being read.
void split_qualified_name(std::string_view name, std::string& scope, std::string& member) {
    constexpr std::size_t none = std::string_view::npos;
    const std::size_t first_sep = name.find("::");
    if (first_sep == none) {
        scope.clear();
        member.assign(name);
        return;
    }
    // An absent bracket has position npos, which lies after every position: "before C" is then
    // false and "after C" true, as the rule for absent brackets requires.
    const std::size_t first_open = name.find('<');
    const std::size_t first_close = name.find('>');
    const std::size_t last_open = name.rfind('<');
    const std::size_t last_close = name.rfind('>');
    // Looks only at the first '<' with the first '>' and the last '<' with the last '>'; nesting
    // is not counted.
    const auto enclosed = [&](std::size_t pos) {
        return (first_open < pos && first_close > pos) || (last_open < pos && last_close > pos);
    };
    const std::size_t last_sep = name.rfind("::");
    bool split = !enclosed(first_sep);
    if (!split) {
        // The first "::" is inside template brackets: split only at a later "::" that follows the
        // first '>' and is not inside the last bracket pair.
        split = first_close != none && last_sep > first_close &&
                !(last_open < last_sep && last_close > last_sep);
    }
    if (!split) {
        scope.clear();
        member.assign(name);
        return;
    }
    member.assign(name.substr(name.rfind(':') + 1));
    scope.assign(name.substr(0, last_sep));
}

namespace {
// While null, log messages are dropped.
LogMessageHook log_hook = nullptr;
}  // namespace

// The hook gets the caller's view, not a copy, so a hook that keeps the text must copy it.
void log_message(std::string_view text) {
    if (log_hook != nullptr) log_hook(text);
}

void log_message_hook_set(LogMessageHook hook) { log_hook = hook; }
