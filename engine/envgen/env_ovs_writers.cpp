/*
 * Generates the test environment as instruction text for the engine's stack interpreter. One text
 * fills the table of interface classes; the other is the body of OMThreadEnv::Execute, a loop that
 * expires a timeout or applies one event or operation to one chosen object, then waits. Each
 * thread text is assembled in the same order: thread_head, object_choice, class_blocks,
 * thread_closing. These parts are written separately but share jump labels and the locals LOC_0 to
 * LOC_5, so a change to one must be matched in the others. The full form also patches the program
 * text, so that constructors and destructors of interface classes report their objects.
 */
#include "env_ovs_writers.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "env_program_lookup.h"
#include "env_program_patch.h"
#include "read_line.h"

namespace {

// A file's text, built in memory and written at once.
class Text {
public:
    void line(const std::string& s) {
        text_ += s;
        text_ += '\n';
    }
    void blank() { text_ += '\n'; }
    void append(const Text& other) { text_ += other.text_; }
    // Mode "w" replaces an existing file. If the file cannot be opened the text is dropped without
    // any report, so callers cannot tell.
    void write(const std::string& path) const {
        std::FILE* out = std::fopen(path.c_str(), "w");
        if (!out) return;
        std::fwrite(text_.data(), 1, text_.size(), out);
        std::fclose(out);
    }

private:
    std::string text_;
};

std::string num(long long value) { return std::to_string(value); }

const char kInterfaceHead[] = "// inserting interface ids";
const char kInsertFunction[] = "FCTBEGIN|NORM|STATIC|OOVOID||insertinterfaceids||OOVOID";
const char kGen[] = "OOCALLVIRTUAL|OMReactive|OOINT||gen||OOREF|OMEvent||OOINT";

// The type constant is pushed twice because insert takes a key and a value; the class is entered
// under its own id with that same id as value.
void insert_interface_id(Text& t, const std::string& cls) {
    t.blank();
    t.line("OOGETSTATICADR|om_interfaceids");
    t.line("OOCONSTT|" + cls);
    t.line("OOCONSTT|" + cls);
    t.line("OOCALLNONVIRTUAL|OOMapInt|OOVOID||insert||OOINT||OOINT");
}

/* ---- The thread's fixed parts ---- */

enum class Form { Untimed, Timed, Full };

// Sends the time-out event held in LOC_2 (a list item) to its destination.
void send_timeout(Text& t) {
    // LOC_2 changes its meaning here: on entry it is the list item, afterwards the event. The
    // event is pushed before the item is deleted, because it can be reached only through the
    // item's data field. The final OOPOP drops the integer that gen returns.
    for (const char* s : {"OOLOADI|LOC_2", "OOGETI|OOSortedListItem|data", "OOCASTREF|OMEvent",
                          "// delete OOSortedListItem", "OOLOADI|LOC_2", "OODEL", "// now send event",
                          "OOSTOREI|LOC_2", "OOLOADI|LOC_2", "OOGETI|OMEvent|destination", "OOCASTREF|OMReactive",
                          "OOSTOREI|LOC_4", "OOLOADI|LOC_4", "OOLOADI|LOC_2", "OOCONSTI|1", kGen, "OOPOP"})
        t.line(s);
}

// The declarations fix the numbering used by every other part: LOC_1 is a scratch integer (index,
// size or list item), LOC_2 the event, LOC_3 the iterator, LOC_4 the target object and, in the
// full form, LOC_5 the index of a value choice. LOC_0 is the thread object itself. Timed adds the
// timeout part to Untimed, and Full adds LOC_5 and string set-up to Timed.
void thread_head(Text& t, Form form) {
    for (const char* s : {"// the environment thread", "FCTBEGIN|NORM|VIRT|OOVOID||OMThreadEnv::Execute||OOVOID",
                          "OOLOCAL|OOINT", "OOLOCAL|OOREF|OMEvent", "OOLOCAL|OOIterator", "OOLOCAL|OOREF|OMReactive"})
        t.line(s);
    if (form != Form::Untimed) t.blank();
    if (form == Form::Full) {
        t.line("OOLOCAL|OOINT");
        t.blank();
    }
    t.line("OOATOMICBEGIN");
    if (form == Form::Full) {
        t.blank();
        // The string set-up runs once, before the loop, but stands at the end of the function:
        // which strings are needed is known only after the class blocks have been generated.
        // FullWriter::strings writes str_init and jumps back to go_on.
        t.line("OOJMP|str_init");
        t.blank();
        t.line("OOLABEL|go_on");
    }
    t.line("OOLABEL|while_1");
    if (form == Form::Untimed) return;
    t.blank();
    // With an empty timeout list control goes straight to gen_event; otherwise a choice of two
    // decides between expiring the first timeout and generating a stimulus. When a timeout
    // expires, its key is subtracted from the key and delayTime of those still in the list. With
    // keys 3, 5 and 9, the item with key 3 is removed and the others become 2 and 6.
    for (const char* s : {"OOGETSTATICADR|om_alltimeoutslist", "OOGETI|OOSortedList|size", "OOSTOREI|LOC_1",
                          "OOLOADI|LOC_1", "OOCONSTI|0", "OOIFGI", "OOJMPZERO|gen_event", "OOCONSTI|2", "OONONDETI",
                          "OOCONSTI|0", "OOIFEQI", "OOJMPZERO|gen_event", "OOGETSTATICADR|om_alltimeoutslist",
                          "OOCALLNONVIRTUAL|OOSortedList|OOREF|OOSortedListItem||OOSortedList::getAndRemoveFirst||OOVOID",
                          "OOSTOREI|LOC_2", "// decrease timer and key values", "OOGETSTATICADR|om_alltimeoutslist",
                          "OOCALLNONVIRTUAL|OOSortedList|OOREF|OOSortedListItem||OOSortedList::getFirst||OOVOID",
                          "OOSTOREI|LOC_1", "OOLABEL|while_decrease_timer", "OOLOADI|LOC_1", "OOCONSTI|0", "OOIFNEQI",
                          "OOJMPZERO|end_decrease_timer", "OOLOADI|LOC_1", "OOGETI|OOSortedListItem|key",
                          "OOLOADI|LOC_2", "OOGETI|OOSortedListItem|key", "OOSUBI", "OOLOADI|LOC_1",
                          "OOPUTI|OOSortedListItem|key", "OOLOADI|LOC_1", "OOGETI|OOSortedListItem|data",
                          "OOCASTREF|OMTimeout", "OOGETI|OMTimeout|delayTime", "OOLOADI|LOC_2",
                          "OOGETI|OOSortedListItem|key", "OOSUBI", "OOLOADI|LOC_1", "OOGETI|OOSortedListItem|data",
                          "OOCASTREF|OMTimeout", "OOPUTI|OMTimeout|delayTime", "OOLOADI|LOC_1",
                          "OOGETI|OOSortedListItem|next", "OOSTOREI|LOC_1", "OOJMP|while_decrease_timer"})
        t.line(s);
    t.blank();
    // The removed item must stay alive until the loop above is done, since each subtraction reads
    // its key; send_timeout deletes it.
    t.line("OOLABEL|end_decrease_timer");
    send_timeout(t);
    t.blank();
    // Because keys were just reduced by the expired one, a key of 0 now marks a timeout due at the
    // same moment. With keys 3, 3 and 7 the rest become 0 and 4, so the second is sent too and the
    // loop stops at 4. Looking at the first item is enough as long as the list is sorted by key.
    for (const char* s : {"// if there are other timeouts that are due, send them also", "OOLABEL|while_other_timeouts",
                          "OOGETSTATICADR|om_alltimeoutslist", "OOGETI|OOSortedList|size", "OOIFI",
                          "OOJMPZERO|begin_waiting", "OOGETSTATICADR|om_alltimeoutslist",
                          "OOCALLNONVIRTUAL|OOSortedList|OOREF|OOSortedListItem||OOSortedList::getFirst||OOVOID",
                          "OOSTOREI|LOC_1", "OOLOADI|LOC_1", "OOGETI|OOSortedListItem|key", "OOCONSTI|0", "OOIFEQI",
                          "OOJMPZERO|begin_waiting", "OOGETSTATICADR|om_alltimeoutslist",
                          "OOCALLNONVIRTUAL|OOSortedList|OOREF|OOSortedListItem||OOSortedList::getAndRemoveFirst||OOVOID",
                          "OOSTOREI|LOC_2"})
        t.line(s);
    send_timeout(t);
    t.line("OOJMP|while_other_timeouts");
    t.line("OOJMP|begin_waiting");
    t.blank();
    t.line("OOLABEL|gen_event");
}

void object_choice(Text& t, Form form) {
    // Picks an index below the list's size, advances an iterator from the start by that many
    // places and keeps the object found there in LOC_4.
    for (const char* s : {"OOGETSTATICADR|om_allinterfaceobjects", "OOCALLNONVIRTUAL|OOList|OOINT||size||OOVOID",
                          "OOSTOREI|LOC_1", "OOLOADI|LOC_1", "OONONDETI", "OOSTOREI|LOC_1",
                          "OOGETSTATICADR|om_allinterfaceobjects", "OOCALLNONVIRTUAL|OOList|OOIterator||begin||OOVOID",
                          "OOSTORE|LOC_3", "OOLOAD|LOC_3", "OOLOADI|LOC_1",
                          "OOCALLSTATIC|OOIterator||IncIterator||OOIterator||OOINT", "OOSTORE|LOC_3",
                          "OOLOADADR|LOC_3", "OOCALLNONVIRTUAL|OOIterator|OOINT||get||OOVOID"})
        t.line(s);
    // In the full form the object stays uncast here, because the block may call an operation of
    // the object's own class; class_blocks then casts it just before gen.
    if (form != Form::Full) t.line("OOCASTREF|OMReactive");
    t.line("OOSTOREI|LOC_4");
    t.blank();
}

void thread_closing(Text& t, Form form) {
    t.line("OOLABEL|begin_waiting");
    // The values cleared here are leftovers of the finished step. The loop assigns each of these
    // locals again before reading it, so nothing is lost by the reset. A local that carried data
    // from one round to the next would have to be left out.
    if (form != Form::Untimed) {
        t.line("// resetting local vars");
        for (const char* local : {"LOC_1", "LOC_2", "LOC_4"}) {
            t.line("OOCONSTI|0");
            t.line(std::string("OOSTOREI|") + local);
        }
        if (form == Form::Full) {
            t.line("OOCONSTI|0");
            t.line("OOSTOREI|LOC_5");
        }
    }
    // The function's end is not written here: write_env adds FCTEND itself, while in the full form
    // the string set-up still has to follow inside the same function.
    for (const char* s : {"OOLOADI|LOC_0", "OOCALLNONVIRTUAL|OMThreadEnv|OOVOID||wait||OOVOID", "OOJMP|while_1",
                          "OOATOMICEND", "OORET"})
        t.line(s);
}

/* ---- Class blocks ---- */

struct ClassBlock {
    std::string name;
    // Must hold at least one entry when passed to class_blocks. A block without entries would
    // write the last next_ label of the block before it a second time.
    std::vector<Text> entries;
};

// Writes a chain of type tests. An object that is not of the block's class goes on to the next
// block's test, and from the last block back to while_1 for a new choice. Inside a block LOC_1
// receives the number of the chosen entry, and each entry is guarded by a comparison with its own
// position.
void class_blocks(Text& t, const std::vector<ClassBlock>& blocks, Form form) {
    int label = 1;  // the next-label number, over the whole file
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const ClassBlock& block = blocks[b];
        const std::size_t n = block.entries.size();
        t.line("OOLABEL|test_" + block.name);
        t.line("OOLOADI|LOC_4");
        t.line("OOTYPEOF|" + block.name);
        t.line(b + 1 < blocks.size() ? "OOJMPZERO|test_" + blocks[b + 1].name : std::string("OOJMPZERO|while_1"));
        if (n > 1 || form == Form::Untimed) {
            t.line("OOCONSTI|" + num(static_cast<long long>(n)));
            t.line("OONONDETI");
        } else {
            t.line("OOCONSTI|0");
        }
        t.line("OOSTOREI|LOC_1");
        t.blank();
        for (std::size_t i = 0; i < n; ++i) {
            // Labels are numbered through the whole file so that blocks cannot clash. For blocks
            // of two and one entries, the first uses next_1 between its entries and next_2 at its
            // end, and the second ends at next_3.
            if (i > 0) t.line("OOLABEL|next_" + num(label - 1));
            t.line("OOLOADI|LOC_1");
            t.line("OOCONSTI|" + num(static_cast<long long>(i)));
            t.line("OOIFEQI");
            t.line("OOJMPZERO|next_" + num(label));
            // An event entry does not jump away when done; it falls through the remaining
            // comparisons, which fail, down to the shared gen call. LOC_1 must therefore keep its
            // value while an entry runs, which is why value choices use LOC_5.
            t.append(block.entries[i]);
            ++label;
        }
        t.line("OOLABEL|next_" + num(label - 1));
        // Reached with the new event in LOC_2. Operation entries never get here, as they leave by
        // a jump to check_after_opcall.
        t.line("OOLOADI|LOC_4");
        if (form == Form::Full) t.line("OOCASTREF|OMReactive");
        t.line("OOLOADI|LOC_2");
        t.line("OOCONSTI|1");
        t.line(kGen);
        t.line("OOPOP");
        t.line("OOJMP|begin_waiting");
        t.blank();
    }
}

// The constructor an event is made with: the first member constructor, else the first virtual one.
const OOVMSourceFunction* first_constructor(const std::string& event) {
    const OOVMSourceClass* cls = OOVMSourceInfo::FindClass(event);
    if (!cls) return nullptr;
    if (!cls->memberConstructors.empty()) return cls->memberConstructors.begin()->second;
    if (!cls->virtConstructors.empty()) return cls->virtConstructors.begin()->second;
    return nullptr;
}

// Uses the type already resolved in the function if there is one, otherwise looks it up by name.
// The result may be null, so the callers below then decide by the name alone.
const OOVMSourceType* param_type(const OOVMSourceFunction& fn, std::size_t p) {
    if (p < fn.paramTypes.size() && fn.paramTypes[p]) return fn.paramTypes[p];
    return OOVMSourceInfo::FindType(fn.paramTypeNames[p]);
}

bool is_reference(const std::string& name, const OOVMSourceType* type) {
    // Without a type the first field of the name decides: "OOREF|OOCHAR" counts as a reference,
    // "OMString" does not.
    return type ? type->isReference != 0 : first_field(name) == "OOREF";
}

// A one-word value that is neither a reference nor a float: made with OOSYMBOLICI.
bool is_integer_word(const std::string& name, const OOVMSourceType* type) {
    if (name == "OOINT" || name == "OOCHAR") return true;
    return type && type->size == 1 && type->isReference == 0 && name != "OOFLOAT";
}

// The code of a listed character value: a number stands for itself, a character ('c' or c) for
// its byte.
std::string char_value(const std::string& v) {
    // Quotes settle the case of a digit: 7 stays the code 7, while '7' becomes 55. A lone minus
    // sign has no digits after it and is taken as a character, giving 45. Of a longer unquoted
    // text only the first character counts, and an empty value gives 0.
    const bool quoted = v.size() == 3 && v.front() == '\'' && v.back() == '\'';
    const std::size_t digits = !v.empty() && v[0] == '-' ? 1 : 0;
    if (!quoted && v.size() > digits && v.find_first_not_of("0123456789", digits) == std::string::npos) return v;
    const char c = quoted ? v[1] : v.empty() ? '\0' : v[0];
    return num(static_cast<long long>(static_cast<unsigned char>(c)));
}

// Writes the event's creation; false when the event cannot be made.
bool event_text(Text& t, const std::string& event) {
    // The arguments are gathered in a text of their own, so a parameter that cannot be made leaves
    // t untouched. References are passed as null, and floats and one-word values as symbolic ones.
    const OOVMSourceFunction* ctor = first_constructor(event);
    if (!ctor) return false;
    Text args;
    for (std::size_t p = 0; p < ctor->paramTypeNames.size(); ++p) {
        const std::string& name = ctor->paramTypeNames[p];
        const OOVMSourceType* type = param_type(*ctor, p);
        if (name == "OOFLOAT") args.line("OOSYMBOLICF");
        else if (is_reference(name, type)) args.line("OOCONSTI|0");
        else if (is_integer_word(name, type)) args.line("OOSYMBOLICI");
        else return false;
    }
    t.line("OONEW|" + event);
    t.line("OOSTOREI|LOC_2");
    t.line("OOLOADI|LOC_2");
    t.append(args);
    t.line("OOCALLNONVIRTUAL|" + event + "|" + ctor->signature);
    // Drops the constructor's result and stores the event again as an OMEvent, the type that gen
    // expects.
    for (const char* s : {"OOPOP", "OOLOADI|LOC_2", "OOCASTREF|OMEvent", "OOSTOREI|LOC_2"}) t.line(s);
    t.blank();
    return true;
}

// Serves the Untimed and Timed forms, which know each class only as a set of lines; arguments are
// therefore never limited to a range or list.
void write_env(const std::string& prefix, const InterfaceClassLines* classes, Form form) {
    std::vector<ClassBlock> blocks;
    if (classes) {
        for (const auto& [cls, lines] : *classes) {
            ClassBlock block{cls, {}};
            for (const std::string& line : lines) {
                if (line.find('|') != std::string::npos) continue;  // operations: no statement here
                Text entry;
                // The set can also contain keyword lines such as EVBEGIN. They need no filter of
                // their own: a line that names no class with a constructor makes event_text fail
                // and is left out.
                if (event_text(entry, line)) block.entries.push_back(std::move(entry));
            }
            if (!block.entries.empty()) blocks.push_back(std::move(block));
        }
    }
    Text t;
    thread_head(t, form);
    object_choice(t, form);
    class_blocks(t, blocks, form);
    thread_closing(t, form);
    t.line("FCTEND");
    t.blank();
    t.line("END");
    t.write(env_ovs_path(prefix));
}

/* ---- The full form: limits, value choices, strings and operation calls ---- */

class FullWriter {
public:
    // The argument lines of one parameter; false when no instruction can make it.
    bool argument(Text& t, const InterfaceEntry& entry, int32_t k, const std::string& name, const OOVMSourceType* type) {
        // Limits win over a value list given for the same parameter, and an empty list counts as
        // none. Parameter numbers start at 1, as in the description.
        const auto limits = entry.paraLimits.find(k);
        const auto values = entry.paraValues.find(k);
        const std::vector<std::string>* list =
            limits == entry.paraLimits.end() && values != entry.paraValues.end() && !values->second.empty()
                ? &values->second
                : nullptr;
        const bool isEnum = type && type->isEnum != 0;
        if (name == "OOINT" || isEnum || name == "OOFLOAT") {
            const bool real = name == "OOFLOAT";
            const std::string kind = real ? "OOSYMBOLICF" : "OOSYMBOLICI";
            const std::string push = real ? "OOCONSTF|" : "OOCONSTI|";
            // The bounds are copied verbatim, on the stack and in the instruction, and an open
            // side is not pushed. For an integer, 1 and 5 give OOCONSTI|1, OOCONSTI|5,
            // OOSYMBOLICIUPDOWNLIMIT|1|5, while 0 and POSINF give OOCONSTI|0,
            // OOSYMBOLICIDOWNLIMIT|0.
            if (limits != entry.paraLimits.end()) {
                const std::string& lo = limits->second[0];
                const std::string& hi = limits->second[1];
                // The interpreter takes the bounds from the stack: each is pushed, lower first.
                if (lo == "MININF" && hi == "POSINF") {
                    t.line(kind);
                } else if (lo == "MININF") {
                    t.line(push + hi);
                    t.line(kind + "UPLIMIT|" + hi);
                } else if (hi == "POSINF") {
                    t.line(push + lo);
                    t.line(kind + "DOWNLIMIT|" + lo);
                } else {
                    t.line(push + lo);
                    t.line(push + hi);
                    t.line(kind + "UPDOWNLIMIT|" + lo + "|" + hi);
                }
            } else if (list) {
                std::vector<std::string> lines;
                for (const std::string& v : *list) lines.push_back(push + v);
                choice(t, lines);
            } else {
                t.line(kind);
            }
            return true;
        }
        if (name == "OOCHAR" && list) {
            // A character parameter with a value list: a choice of the listed characters.
            std::vector<std::string> lines;
            for (const std::string& v : *list) lines.push_back("OOCONSTI|" + char_value(v));
            choice(t, lines);
            return true;
        }
        const bool reference = is_reference(name, type);
        if ((name == "OOREF|OOCHAR" || name == "OMString") && list) {
            std::vector<std::string> lines;
            for (const std::string& v : *list) {
                // Numbers run from 1 without gaps, because entries are only ever added or removed
                // at the end of the map. Each listed value gets its own pair of globals, even if
                // the same text occurs twice.
                const int g = static_cast<int>(strings_.size()) + 1;
                strings_.emplace(g, v);
                // A character pointer receives the address of the character array, an OMString by
                // value the content of the string object built from it.
                lines.push_back(reference ? "OOGETSTATICADR|GLOBALSTR_" + num(g) : "OOGETSTATIC|GLOBALOMSTR_" + num(g));
            }
            choice(t, lines);
            return true;
        }
        if (reference) {
            // A reference without a usable value list is passed as null.
            t.line("OOCONSTI|0");
            return true;
        }
        if (is_integer_word(name, type)) {
            t.line("OOSYMBOLICI");
            return true;
        }
        return false;
    }

    // The argument lines of a function's parameters; false (and counters unchanged) when one of
    // them cannot be made.
    bool arguments(Text& t, const InterfaceEntry& entry, const OOVMSourceFunction& fn) {
        // Remembers the counters and the number of strings. When a parameter fails, the caller
        // throws away the text made so far; without going back, strings used only in that text
        // would still be declared and initialised by strings().
        const int nextval = nextval_;
        const int endchooseval = endchooseval_;
        const std::size_t strings = strings_.size();
        for (std::size_t p = 0; p < fn.paramTypeNames.size(); ++p) {
            if (argument(t, entry, static_cast<int32_t>(p + 1), fn.paramTypeNames[p], param_type(fn, p))) continue;
            nextval_ = nextval;
            endchooseval_ = endchooseval;
            while (strings_.size() > strings) strings_.erase(std::prev(strings_.end()));
            return false;
        }
        return true;
    }

    bool event(Text& t, const InterfaceEntry& entry) {
        const OOVMSourceFunction* ctor = first_constructor(entry.name);
        if (!ctor) return false;
        // Separate text for the same reason as in event_text; here the arguments also follow the
        // entry's limits and value lists.
        Text args;
        if (!arguments(args, entry, *ctor)) return false;
        t.line("OONEW|" + entry.name);
        t.line("OOSTOREI|LOC_2");
        t.line("OOLOADI|LOC_2");
        t.append(args);
        t.line("OOCALLNONVIRTUAL|" + entry.name + "|" + ctor->signature);
        for (const char* s : {"OOPOP", "OOLOADI|LOC_2", "OOCASTREF|OMEvent", "OOSTOREI|LOC_2"}) t.line(s);
        t.blank();
        return true;
    }

    bool operation(Text& t, const std::string& cls, const InterfaceEntry& entry) {
        // The description gives just a name, so the function, and with it the full signature
        // needed for the call, comes from the loaded program. An operation not found there is left
        // out of the block.
        const OOVMSourceFunction* fn = index_.operation(cls, entry.name);
        if (!fn) return false;
        Text args;
        if (!arguments(args, entry, *fn)) return false;
        t.line("OOLOADI|LOC_4");
        t.append(args);
        t.line("OOCALLNONVIRTUAL|" + cls + "|" + fn->signature);
        // The result is not used but has to leave the stack, one OOPOPI for each word of its size;
        // a void function or one with an unresolved return type gets none.
        const int32_t words = fn->returnTypeName == "OOVOID" || !fn->returnType ? 0 : fn->returnType->size;
        for (int32_t w = 0; w < words; ++w) t.line("OOPOPI");
        // Skips the gen call at the end of the block, since an operation leaves no new event in
        // LOC_2. The target label is written by env_write_env_ovs_full.
        t.line("OOJMP|check_after_opcall");
        t.blank();
        return true;
    }

    // Must run after the last entry has been generated, when strings_ is complete. It also closes
    // the thread function, and the declarations of the globals follow outside it.
    void strings(Text& t) const {
        t.line("OOLABEL|str_init");
        for (const auto& [g, value] : strings_) {
            const std::string s = "GLOBALSTR_" + num(g);
            // Each character is stored by pushing value, array address and index. For "ab" that is
            // 97 at 0, 98 at 1 and the terminating 0 at 2, which is why the array is declared with
            // size() + 1 elements. The array is filled before the OMString constructor is given
            // its address.
            for (std::size_t j = 0; j < value.size(); ++j) {
                t.line("OOCONSTI|" + num(static_cast<signed char>(value[j])));
                t.line("OOGETSTATICADR|" + s);
                t.line("OOCONSTI|" + num(static_cast<long long>(j)));
                t.line("OOPUTARRAYC");
            }
            t.line("OOCONSTI|0");
            t.line("OOGETSTATICADR|" + s);
            t.line("OOCONSTI|" + num(static_cast<long long>(value.size())));
            t.line("OOPUTARRAYC");
            t.line("OOGETSTATICADR|GLOBALOMSTR_" + num(g));
            t.line("OOGETSTATICADR|" + s);
            t.line("OOCALLNONVIRTUAL|OMString|OOREF|OMString||OMString::OMString||OOREF|OOCHAR");
            t.line("OOPOPI");
        }
        t.line("OOJMP|go_on");
        t.line("FCTEND");
        t.blank();
        for (const auto& [g, value] : strings_) {
            t.line("VAR|NORM|STATIC|GLOBALSTR_" + num(g) + "|OOARRAY|" + num(static_cast<long long>(value.size()) + 1) +
                   "|OOCHAR");
            t.line("VAR|NORM|STATIC|GLOBALOMSTR_" + num(g) + "|OMString");
        }
    }

private:
    // A nondeterministic choice among the value lines.
    void choice(Text& t, const std::vector<std::string>& lines) {
        const std::size_t n = lines.size();
        if (n > 1) {
            t.line("OOCONSTI|" + num(static_cast<long long>(n)));
            t.line("OONONDETI");
        } else {
            t.line("OOCONSTI|0");
        }
        t.line("OOSTOREI|LOC_5");
        for (std::size_t j = 0; j < n; ++j) {
            t.line("OOLABEL|nextval_" + num(nextval_));
            t.line("OOLOADI|LOC_5");
            t.line("OOCONSTI|" + num(static_cast<long long>(j)));
            t.line("OOIFEQI");
            // The last value is taken without a test: OOPOPI removes the comparison result that
            // OOJMPZERO would have consumed. With two values and both counters at 0, index 0 takes
            // the first, anything else jumps to nextval_1 and takes the second, and both paths
            // meet at endchooseval_0.
            t.line(j + 1 < n ? "OOJMPZERO|nextval_" + num(nextval_ + 1) : std::string("OOPOPI"));
            t.line(lines[j]);
            t.line("OOJMP|endchooseval_" + num(endchooseval_));
            ++nextval_;
        }
        t.line("OOLABEL|endchooseval_" + num(endchooseval_));
        ++endchooseval_;
    }

    EnvProgramIndex index_;
    // Next free numbers of the nextval_ and endchooseval_ labels. They run on over all entries of
    // the file, so one FullWriter must serve the whole of it.
    int nextval_ = 0;
    int endchooseval_ = 0;
    // String number, as used in GLOBALSTR_ and GLOBALOMSTR_, to its text.
    std::map<int, std::string> strings_;
};

/* ---- The restricted patch ---- */

void copy_restricted(std::FILE* in, std::FILE* out, const InterfaceDescription& description) {
    // The patterns end at the empty field before the parameter list, so every overload of a
    // constructor matches. Destructors are listed in both forms, member and virtual.
    std::vector<std::string> constructors;
    std::vector<std::string> destructors;
    for (const auto& [k, objects] : description.classObjects) {
        constructors.push_back("NORM|MEMBER|OOREF|" + k + "||" + k + "::" + k + "||");
        destructors.push_back("NORM|MEMBER|OOVOID||" + k + "::~DESTRUCTOR||");
        destructors.push_back("NORM|VIRT|OOVOID||" + k + "::~DESTRUCTOR||");
    }
    const auto contains_any = [](const std::string& rest, const std::vector<std::string>& patterns) {
        for (const std::string& p : patterns)
            if (rest.find(p) != std::string::npos) return true;
        return false;
    };
    // Tell whether the current function is a constructor or destructor of an interface class; they
    // hold from its FCTBEGIN to its FCTEND.
    bool add = false;
    bool remove = false;
    std::string line;
    while (read_whole_line(in, line) && line != "END") {
        const std::size_t bar = line.find('|');
        const std::string token = line.substr(0, bar);
        const std::string rest = bar == std::string::npos ? std::string() : line.substr(bar + 1);
        if (token == "FCTBEGIN") {
            if (contains_any(rest, constructors)) add = true;
            else if (contains_any(rest, destructors)) remove = true;
        } else if (add && token == "OORETI") {
            // The call goes in front of every return, so a function with several exits reports its
            // object on each of them. A constructor returns a reference and ends with OORETI, a
            // destructor returns nothing and ends with OORET. LOC_0 is the object itself. The
            // inserted call consumes what it pushes, so a result waiting for OORETI stays on top.
            std::fputs("OOLOADI|LOC_0\nOOCALLSTATIC|OOVOID||AddInterfaceObjs||OOINT\n", out);
        } else if (remove && token == "OORET") {
            std::fputs("OOLOADI|LOC_0\nOOCALLSTATIC|OOVOID||RemoveInterfaceObjs||OOINT\n", out);
        } else if (token == "FCTEND") {
            add = false;
            remove = false;
        }
        std::fputs(line.c_str(), out);
        std::fputc('\n', out);
    }
    // The loop stops before copying the END line, so it is written here; the output ends with it
    // even if the input had none.
    std::fputs("END\n", out);
}

}  // namespace

void env_write_interface_ovs(std::string prefix, const InterfaceClassLines* classes) {
    Text t;
    t.line(kInterfaceHead);
    t.line(kInsertFunction);
    if (classes) {
        // A class block without any line is not registered as an interface class.
        for (const auto& [cls, lines] : *classes)
            if (!lines.empty()) insert_interface_id(t, cls);
    }
    t.line("OORET");
    t.line("FCTEND");
    t.blank();
    t.line("END");
    t.write(interface_ovs_path(prefix));
}

// Besides writing the interface text this changes the program file, and it does so for a null
// description too, with no patterns to match. copy_restricted adds its calls without checking
// whether the text already contains them.
void env_write_interface_ovs_restricted(std::string prefix, const InterfaceDescription* description) {
    const InterfaceDescription empty;
    const InterfaceDescription& d = description ? *description : empty;
    Text t;
    t.line(kInterfaceHead);
    t.line(kInsertFunction);
    t.line("OOLOCAL|OOINT");
    for (const auto& [cls, objects] : d.classObjects) {
        insert_interface_id(t, cls);
        // -1 stands for every object, so such a class is registered without a restriction. Any
        // other class gets a set of admitted numbers in om_restrictedids; for an empty object set
        // that is an empty set. LOC_0 holds the set while the numbers are appended.
        if (objects && objects->count(-1) != 0) continue;
        t.blank();
        for (const char* s : {"OONEW|oointset", "OOCALLNONVIRTUAL|oointset|OOREF|oointset||oointset::oointset||OOVOID",
                              "OOSTOREI|LOC_0", "OOGETSTATICADR|om_restrictedids"})
            t.line(s);
        t.line("OOCONSTT|" + cls);
        t.line("OOLOADI|LOC_0");
        t.line("OOCALLNONVIRTUAL|ooiimap|OOVOID||ooiimap::add||OOINT||OOINT");
        if (objects) {
            for (int32_t number : *objects) {
                t.line("OOLOADI|LOC_0");
                t.line("OOCONSTI|" + num(number));
                t.line("OOCALLNONVIRTUAL|oointset|OOVOID||oointset::append||OOINT");
            }
        }
    }
    t.line("OORET");
    t.line("FCTEND");
    t.blank();
    t.line("END");
    t.write(interface_ovs_path(prefix));
    env_rewrite_program_text(engine_program_file(),
                             [&d](std::FILE* in, std::FILE* out) { copy_restricted(in, out, d); });
}

void env_write_restricted_interface_entry(std::string prefix, const InterfaceDescription* description) {
    env_write_interface_ovs_restricted(prefix, description);
}

// Searches the bodies of functions whose class ClassSetContains relates to OMReactive for a call
// whose text contains schedTm, and answers 1 at the first one. Without OMReactive in the program
// the answer is 0.
int env_program_uses_timeouts() {
    const OOVMSourceClass* reactive = OOVMSourceInfo::FindClass("OMReactive");
    if (!reactive) return 0;
    for (const auto& [signature, function] : OOVMSourceInfo::Functions()) {
        const std::string name = OOVMSourceInfo::ClassOfSignature(signature);
        const OOVMSourceClass* cls = name.empty() ? nullptr : OOVMSourceInfo::FindClass(name);
        if (!cls || OOVMSourceInfo::ClassSetContains(*cls, *reactive) == 0) continue;
        for (const auto& instruction : function->body) {
            if ((instruction->opcode == OOCALLNONVIRTUAL || instruction->opcode == OOCALLVIRTUAL) &&
                instruction->text.find("schedTm") != std::string::npos)
                return 1;
        }
    }
    return 0;
}

void env_write_env_ovs(std::string prefix, const InterfaceClassLines* classes) {
    if (env_program_uses_timeouts() == 1) env_write_env_ovs_timed(prefix, classes);
    else env_write_env_ovs_untimed(prefix, classes);
}

void env_write_env_ovs_timed(std::string prefix, const InterfaceClassLines* classes) {
    env_write_interface_ovs(prefix, classes);
    write_env(prefix, classes, Form::Timed);
}

void env_write_env_ovs_untimed(std::string prefix, const InterfaceClassLines* classes) {
    env_write_interface_ovs(prefix, classes);
    write_env(prefix, classes, Form::Untimed);
}

// Always includes the timeout part, without asking env_program_uses_timeouts. Stimuli come from
// the class entries alone; the description's static entries are not used.
void env_write_env_ovs_full(std::string prefix, const InterfaceDescription* description) {
    env_write_interface_ovs_restricted(prefix, description);
    FullWriter writer;
    std::vector<ClassBlock> blocks;
    if (description) {
        for (const auto& [cls, entries] : description->classEntries) {
            ClassBlock block{cls, {}};
            if (entries) {
                for (const InterfaceEntry& entry : *entries) {
                    Text text;
                    const bool written = entry.kind == 1 ? writer.event(text, entry) : writer.operation(text, cls, entry);
                    if (written) block.entries.push_back(std::move(text));
                }
            }
            if (!block.entries.empty()) blocks.push_back(std::move(block));
        }
    }
    Text t;
    thread_head(t, Form::Full);
    object_choice(t, Form::Full);
    class_blocks(t, blocks, Form::Full);
    // Has to stand directly before thread_closing: if EventInSystem answers nonzero, control falls
    // through into begin_waiting. Otherwise the operation left nothing to wait for and the loop
    // starts again at while_1.
    t.line("OOLABEL|check_after_opcall");
    t.line("OOCALLSTATIC|OOINT||EventInSystem||OOVOID");
    t.line("OOIFI");
    t.line("OOJMPZERO|while_1");
    t.blank();
    thread_closing(t, Form::Full);
    writer.strings(t);
    t.blank();
    t.line("END");
    t.write(env_ovs_path(prefix));
}
