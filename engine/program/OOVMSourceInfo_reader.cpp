// The reader of OOVM program texts (.ovs): one record a line, keyword first; the first line is a
// heading; "END" or the end of the file ends the text.
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "OOVMSourceInfo.h"
#include "classmap_reports.h"
#include "engine_errors.h"
#include "error_position.h"
#include "read_line.h"
#include "record_tokens.h"

// The state of one call of the reader; the model's current records live in OOVMSourceInfo.
struct OOVMProgramReader {
    enum class State { Top, Class, Body, Enum };

    std::FILE* file = nullptr;
    State state = State::Top;
    bool in_class = false;
    // Source-line texts waiting for the next ordinary instruction, oldest first.
    std::vector<std::string> pending;
    // The classes this text defined: a second definition in one text is an error.
    std::set<std::string> classes_of_this_file;

    // The number of the line last read (the heading is line 1).
    int line = 0;

    // Reads the next record that is not a comment: false at the end of the file.
    bool next(std::string& key, std::string& rest) {
        do {
            if (!read_whole_line(file, rest)) return false;
            ++line;
            key = cut_token(rest, "|");
        } while (is_comment_key(key));
        return true;
    }

    // Leaving a body other than through FCTEND: the function is never registered.
    void leave_body() {
        if (state == State::Body) OOVMSourceInfo::DropOpenFunction();
    }

    // Handles one record; false stops the reading of the file.
    bool handle(const std::string& key, std::string& rest) {
        if (state != State::Top) {
            if (key == "CLASSEND") {
                leave_body();
                in_class = false;
                state = State::Top;
                return true;
            }
            if (key == "ENUMEND") {
                leave_body();
                state = in_class ? State::Class : State::Top;
                return true;
            }
        }
        if (key == "FCTEND") {
            if (state != State::Body) {
                // No body is open: nothing to register.
                errorcontainer_add("SOURCEFILEREADER: FCTEND outside a function body");
                return true;
            }
            OOVMSourceInfo::RegisterOpenFunction();
            state = in_class ? State::Class : State::Top;
            return true;
        }
        switch (state) {
        case State::Top: return top_level(key, rest);
        case State::Class: return class_block(key, rest);
        case State::Body: body_line(key, rest); return true;
        case State::Enum:
            OOVMSourceInfo::currentEnum->values[key] = oovm_atoi(rest);
            return true;
        }
        return true;
    }

    bool top_level(const std::string& key, std::string& rest) {
        if (key == "CLASSBEGIN") return class_begin(rest);
        if (key == "ENUMBEGIN") return enum_begin(rest);
        if (key == "VAR") {
            OOVMSourceInfo::ReadGlobalVariableDeclaration(std::move(rest));
        } else if (key == "FCTBEGIN") {
            OOVMSourceInfo::CurrentDefinitionLine = rest;
            auto fn = OOVMSourceInfo::ReadFunctionDefinition(rest);
            if (fn == nullptr) {
                errorcontainer_add("SOURCEFILEREADER: wrong function definition <" + rest + ">");
                return false;
            }
            OOVMSourceInfo::currentFunction = fn.get();
            OOVMSourceInfo::openFunction = std::move(fn);
            OOVMSourceInfo::positionCounter = 1;
            state = State::Body;
        }
        return true;
    }

    bool class_begin(const std::string& name) {
        OOVMSourceInfo::currentClassName = name;
        const auto known = OOVMSourceInfo::classMap.find(name);
        if (known != OOVMSourceInfo::classMap.end() && !classes_of_this_file.contains(name)) {
            // A class an earlier text (the framework library, read first) defined: the program's
            // definition takes the place of its declarations; the functions defined so far stay.
            redeclare(*known->second);
            classes_of_this_file.insert(name);
            OOVMSourceInfo::currentClass = known->second.get();
            in_class = true;
            state = State::Class;
            return true;
        }
        if (known != OOVMSourceInfo::classMap.end()) {
            errorcontainer_add("SOURCEFILEREADER: Double class definition <" + name + ">");
            return false;
        }
        classes_of_this_file.insert(name);
        auto cls = std::make_unique<OOVMSourceClass>(name);
        if (std::count(name.begin(), name.end(), '<') != std::count(name.begin(), name.end(), '>')) {
            classmapcreationerror();
        }
        OOVMSourceInfo::currentClass = cls.get();
        OOVMSourceInfo::classMap.emplace(name, std::move(cls));
        in_class = true;
        state = State::Class;
        return true;
    }

    // Empties what a class block declares, for the block that follows to declare it anew.
    static void redeclare(OOVMSourceClass& cls) {
        cls.superClasses.clear();
        cls.virtualSuperClasses.clear();
        for (std::vector<std::string>* list :
             {&cls.synStaticVarDecls, &cls.synMemberVarDecls, &cls.staticVarDecls, &cls.memberVarDecls,
              &cls.virtConstructorDecls, &cls.memberConstructorDecls, &cls.virtDestructorDecls,
              &cls.memberDestructorDecls, &cls.synMemberFunctionDecls, &cls.synVirtFunctionDecls,
              &cls.synStaticFunctionDecls, &cls.memberFunctionDecls, &cls.virtFunctionDecls, &cls.staticFunctionDecls}) {
            list->clear();
        }
    }

    bool enum_begin(const std::string& rest) {
        const std::string name = state == State::Class ? OOVMSourceInfo::currentClass->name + "::" + rest : rest;
        OOVMSourceInfo::currentEnumName = name;
        if (OOVMSourceInfo::enumMap.count(name) != 0) {
            errorcontainer_add("SOURCEFILEREADER: Double enum definition <" + name + ">");
            return false;
        }
        auto en = std::make_unique<OOVMSourceEnum>(name);
        OOVMSourceInfo::currentEnum = en.get();
        OOVMSourceInfo::enumMap.emplace(name, std::move(en));
        state = State::Enum;
        return true;
    }

    bool class_block(const std::string& key, std::string& rest) {
        OOVMSourceClass& cls = *OOVMSourceInfo::currentClass;
        if (key == "SCLASS") {
            cls.superClasses.push_back(std::move(rest));
        } else if (key == "VSCLASS") {
            cls.virtualSuperClasses.push_back(std::move(rest));
        } else if (key == "VAR") {
            OOVMSourceInfo::ReadMemberVariableDeclaration(cls, std::move(rest));
        } else if (key == "CONS") {
            OOVMSourceInfo::ReadConstructorDeclaration(cls, std::move(rest));
        } else if (key == "DES") {
            OOVMSourceInfo::ReadDestructorDeclaration(cls, std::move(rest));
        } else if (key == "FCT") {
            OOVMSourceInfo::ReadMemberFunctionDeclaration(cls, std::move(rest));
        } else if (key == "ENUMBEGIN") {
            return enum_begin(rest);
        }
        return true;
    }

    // The pending texts joined newest first, each apart by a line feed; none is pending afterwards.
    // Joined once here, so a long run of source lines costs time in proportion to its length.
    std::string take_pending() {
        std::size_t length = pending.size() - 1;
        for (const std::string& text : pending) length += text.size();
        std::string joined;
        joined.reserve(length);
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
            if (it != pending.rbegin()) joined += '\n';
            joined += *it;
        }
        pending.clear();
        return joined;
    }

    void body_line(const std::string& key, std::string& rest) {
        if (key == "OOSOURCELINE") {
            pending.push_back(std::move(rest));
            return;
        }
        auto instr = OOVMSourceInfo::ParseInstruction(key, std::move(rest));
        if (instr == nullptr) return;
        OOVMSourceFunction& fn = *OOVMSourceInfo::openFunction;
        const std::int32_t op = instr->opcode;
        if (op == OOLABEL) fn.labels[instr->text] = OOVMSourceInfo::positionCounter;
        if (op != OOLOCAL) ++OOVMSourceInfo::positionCounter;
        if (op != OOLABEL && op != OOLOCAL && !pending.empty()) {
            OOVMSourceInfo::sourceTexts[instr.get()] = take_pending();
        }
        fn.body.push_back(std::move(instr));
    }
};

void OOVMSourceInfo::SOURCEFILEREADER(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr) return;
    OOVMProgramReader reader;
    reader.file = file;
    std::string rest;
    // The first line is a heading; only "END" there means an empty text.
    if (read_whole_line(file, rest) && cut_token(rest, "|") != "END") {
        reader.line = 1;
        std::string key;
        // The messages of a record name its line in the error file.
        while (reader.next(key, rest)) {
            errorcontainer_position_set(&fileName, reader.line);
            if (!reader.handle(key, rest) || key == "END") break;
        }
    }
    // A body still open at the end of the text never reached FCTEND and is not registered.
    reader.leave_body();
    errorcontainer_position_set(nullptr, 0);
    std::fclose(file);
}

void OOVMSourceInfo::FreeFunction(std::unique_ptr<OOVMSourceFunction> fn, OOVMSourceFunction* keeper) {
    // Entries of the class's function maps that hold the record now hold the kept one (or go).
    if (OOVMSourceClass* cls = FindClass(ClassOfSignature(fn->signature))) {
        for (OOVMFunctionMap* map : cls->FunctionMaps()) {
            const auto it = map->find(fn->signature);
            if (it == map->end() || it->second != fn.get()) continue;
            if (keeper != nullptr) {
                it->second = keeper;
            } else {
                map->erase(it);
            }
        }
    }
    for (const auto& instr : fn->body) sourceTexts.erase(instr.get());
    if (currentFunction == fn.get()) currentFunction = nullptr;
}

void OOVMSourceInfo::DropOpenFunction() {
    if (openFunction == nullptr) return;
    const auto it = functionMap.find(openFunction->signature);
    FreeFunction(std::move(openFunction), it == functionMap.end() ? nullptr : it->second.get());
}

void OOVMSourceInfo::RegisterOpenFunction() {
    std::unique_ptr<OOVMSourceFunction> fn = std::move(openFunction);
    currentFunction = nullptr;
    // The locals move to the front in their order; their types become the function's local types.
    auto& body = fn->body;
    std::stable_partition(body.begin(), body.end(), [](const auto& instr) { return instr->opcode == OOLOCAL; });
    for (const auto& instr : body) {
        if (instr->opcode != OOLOCAL) break;
        fn->localTypeNames.push_back(instr->text);
    }
    // Of two definitions of one key the longer body stays, the earlier one on a tie; both the
    // program's and the class's maps then hold the kept record, and the other is freed.
    const auto it = functionMap.find(fn->signature);
    if (it == functionMap.end()) {
        functionMap.emplace(fn->signature, std::move(fn));
    } else if (fn->body.size() > it->second->body.size()) {
        std::unique_ptr<OOVMSourceFunction> old = std::move(it->second);
        it->second = std::move(fn);
        FreeFunction(std::move(old), it->second.get());
    } else {
        FreeFunction(std::move(fn), it->second.get());
    }
}
