// Readers of interface description files.
#include "env_interface.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "read_line.h"
#include "record_tokens.h"

namespace {

// The lines of an open file. read_line answers "END" at the end of the file; inside a block an
// "END" line is ordinary text, so the end of the file is told apart by the stream's state.
class LineSource {
public:
    explicit LineSource(std::FILE* file) : file_(file) {}

    // Reads the next line into line; false at the end of the file (or on a read error).
    bool next(std::string& line) {
        line = read_line(file_);
        return !(line == "END" && (std::feof(file_) || std::ferror(file_)));
    }

private:
    std::FILE* file_;
};

// Reads the parameter items of an entry up to its end line. False at the end of the file.
bool read_entry_items(LineSource& in, InterfaceEntry& entry, const char* end_line) {
    std::string line;
    int32_t parameter = 1;
    if (!in.next(line)) return false;
    while (line != end_line) {
        if (line == "PARALIMITSBEGIN") {
            std::array<std::string, 2> limits;
            std::string unexamined;
            if (!in.next(limits[0]) || !in.next(limits[1]) || !in.next(unexamined)) return false;
            entry.paraLimits[parameter] = std::move(limits);
        } else if (line == "PARAVALSBEGIN") {
            std::vector<std::string>& values = entry.paraValues[parameter];
            for (;;) {
                if (!in.next(line)) return false;
                if (line == "PARAVALSEND") break;
                values.push_back(line);
            }
        }
        // Any other line is a placeholder; every item stands for the next parameter.
        if (parameter < std::numeric_limits<int32_t>::max()) ++parameter;
        if (!in.next(line)) return false;
    }
    return true;
}

// Reads a block's lines up to "CLASSEND" or "STATICEND". objects is null in a static block, whose
// object lines have no class and are dropped. False at the end of the file.
bool read_block(LineSource& in, const std::string& class_name, InterfaceEntryList& entries,
                InterfaceObjectSet* objects) {
    std::string line;
    if (!in.next(line)) return false;
    while (line != "CLASSEND" && line != "STATICEND") {
        if (line == "EVBEGIN" || line == "OPBEGIN") {
            const bool event = line == "EVBEGIN";
            InterfaceEntry entry;
            if (!in.next(entry.name)) return false;
            entry.className = class_name;
            entry.kind = event ? 1 : 2;
            entries.push_back(std::move(entry));
            if (!read_entry_items(in, entries.back(), event ? "EVEND" : "OPEND")) return false;
        } else if (line == "OBJECTSBEGIN") {
            for (;;) {
                if (!in.next(line)) return false;
                if (line == "OBJECTSEND") break;
                if (objects) objects->insert(line == "ALL" || line == "all" ? -1 : oovm_atoi(line));
            }
        }
        // Any other line, "END", "CLASSBEGIN" and "STATICBEGIN" included, means nothing here.
        if (!in.next(line)) return false;
    }
    return true;
}

void read_description(std::FILE* file, InterfaceDescription& description) {
    LineSource in(file);
    std::string line;
    while (in.next(line)) {
        if (line == "END") return;
        if (line == "CLASSBEGIN") {
            std::string class_name;
            if (!in.next(class_name)) return;
            std::shared_ptr<InterfaceEntryList>& entries = description.classEntries[class_name];
            if (!entries) entries = std::make_shared<InterfaceEntryList>();
            std::shared_ptr<InterfaceObjectSet>& objects = description.classObjects[class_name];
            if (!objects) objects = std::make_shared<InterfaceObjectSet>();
            if (!read_block(in, class_name, *entries, objects.get())) return;
        } else if (line == "STATICBEGIN") {
            if (!read_block(in, std::string(), description.staticEntries, nullptr)) return;
        }
        // Any other line at top level, blank lines included, is skipped.
    }
}

void read_class_lines(std::FILE* file, InterfaceClassLines& classes) {
    LineSource in(file);
    std::set<std::string> collected;
    std::string class_name;
    std::string line;
    while (in.next(line) && line != "END") {
        if (line == "CLASSBEGIN") {
            if (!in.next(class_name)) return;
            collected.clear();
        } else if (line == "CLASSEND") {
            classes[class_name] = collected;
        } else {
            collected.insert(line);
        }
    }
}

}  // namespace

void env_read_interface_file(std::string path, InterfaceDescription& description) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return;
    read_description(file, description);
    std::fclose(file);
}

void env_read_interface_classes(std::string path, InterfaceClassLines& classes) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return;
    read_class_lines(file, classes);
    std::fclose(file);
}
