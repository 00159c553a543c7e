// Writers of Interface.cpp and Env.cpp.
#include "env_cpp_writers.h"

#include <cstdio>
#include <set>
#include <string_view>
#include <vector>

#include "checked_file.h"
#include "engine_errors.h"
#include "env_program_lookup.h"
#include "env_trace_calls.h"
#include "env_trace_files.h"

namespace {

const InterfaceDescription& described(const InterfaceDescription* description) {
    static const InterfaceDescription empty;
    return description != nullptr ? *description : empty;
}

// A file built in memory and written in one piece.
class CppText {
public:
    CppText& operator<<(std::string_view text) {
        text_ += text;
        return *this;
    }
    // Integer arguments of other widths convert to this overload, so counts and object numbers
    // come out in decimal. A single char would convert too and print as its code; pass text as a
    // string.
    CppText& operator<<(long long number) {
        text_ += std::to_string(number);
        return *this;
    }
    // Writes the text to the file in one piece; false, with a message in the error container and
    // no file under the name, when the file cannot be written whole.
    bool write(const std::string& path) const {
        if (write_file_checked(path, text_, "w")) return true;
        errorcontainer_add("The environment file " + path + " cannot be written.");
        return false;
    }

private:
    std::string text_;
};

/* ---- Interface.cpp ---- */

enum class InterfaceForm { Plain, Trace, Traces };

// Builds the add and remove functions that count the objects of the described classes. The forms
// differ in where the object counts come from: Plain has none and declares no pointer arrays,
// Trace reads the trace file itself, and Traces takes that file as a list of trace files and
// gathers all of them into the same map.
void write_interface(const std::string& prefix, const InterfaceDescription& d, InterfaceForm form) {
    const std::string path = prefix + "Interface.cpp";
    // Tried first: a file that cannot be written reads no trace (the trial leaves no file).
    if (!CheckedFile(path, "w").open()) return;

    const std::string& trace = engine_trace_file();
    TraceObjectCounts counts;
    if (form == InterfaceForm::Trace) env_count_trace_objects(trace, counts);
    if (form == InterfaceForm::Traces) {
        for (const std::string& file : env_read_trace_lines(trace)) env_count_trace_objects(file, counts);
    }
    // All counts are checked before any text is built, so one negative number rejects the whole
    // file and not just the array of its class.
    for (const auto& [c, n] : counts) {
        if (n >= 0) continue;
        // An array of the class's objects cannot have a negative size: no file.
        errorcontainer_add("The trace names object " + std::to_string(n) + " of class " + c +
                           ": an object number is never negative; " + path + " is not written.");
        // Deletes a file left under this name by an earlier run as well, so that an old interface
        // is not mistaken for the result of this trace.
        std::remove(path.c_str());
        return;
    }
    const bool traced = form != InterfaceForm::Plain;
    const bool subtype = engine_itf_subtype();

    CppText out;
    if (traced) out << "// interface file for trace <" << trace << ">\n\n";
    else out << "// interface file\n\n";
    out << "// includes\n" << "#include \"omvex.h\"\n" << "#include \"omvexut.h\"\n" << "#include \"oxf/oxf.h\"\n\n\n";
    out << (traced ? "// global vars for counting interface objects and storing pointers\n"
                   : "// global vars for counting interface objects\n");
    // The generated code raises NUM_ before it stores, so the first object goes to index 1 and
    // slot 0 stays unused. A count of 2 therefore needs size 3, for the indices 0 to 2. The cast
    // comes before the addition so that the largest count of a narrower type cannot overflow.
    const auto array_size = [&](const std::string& c) -> long long {
        if (!traced) return 0;
        const auto it = counts.find(c);
        return it != counts.end() ? static_cast<long long>(it->second) + 1 : 0;
    };
    for (const auto& [c, objects] : d.classObjects) {
        out << "int NUM_" << c << ";\n";
        // A class gets an array only if it is both described and counted in the trace; the same
        // condition guards the store in checkInterfaceAdd below, and the two must stay in step or
        // the generated code would name an array that does not exist.
        if (traced && counts.count(c) != 0) out << c << "* the_" << c << "[" << array_size(c) << "];\n";
    }

    out << "\n// add function\n" << "void checkInterfaceAdd(void* p) {\n";
    bool first = true;
    // The tests form one else-if chain, so an object counts for the first class that matches, in
    // the order of the description's container. Under the subtype test this order decides which
    // counter an object of a derived class raises.
    for (const auto& [c, objects] : d.classObjects) {
        if (!first) out << "  else";
        first = false;
        out << (subtype ? "  if (omvex_subinstanceOf(p,\"" : "  if (omvex_instanceOf(p,\"") << c << "\")) {\n";
        out << "    ++NUM_" << c << ";\n";
        if (traced && counts.count(c) != 0) {
            out << "    if (NUM_" << c << " < " << array_size(c) << ")\n";
            out << "      the_" << c << "[NUM_" << c << "] = (" << c << "*)p;\n";
        }
        // The number -1 in the set stands for all objects of the class and outweighs the other
        // numbers in it. A null set still gets the class counted, but puts none of its objects on
        // the interface list.
        if (objects != nullptr && objects->count(-1) != 0) {
            out << "    om_allinterfaceobjects->push_back(p);\n";
        } else if (objects != nullptr) {
            bool first_number = true;
            // The numbers are compared with NUM_ after its increment, so 1 means the first object.
            // The set {1, 3} gives a test for 1 followed by an else with the test for 3.
            for (const std::int32_t n : *objects) {
                if (!first_number) out << "    else";
                first_number = false;
                out << "    if (NUM_" << c << " == " << n << ")\n" << "      om_allinterfaceobjects->push_back(p);\n";
            }
        }
        out << "  }\n";
    }
    out << "}\n" << "\n\n// remove function\n" << "void checkInterfaceRemove(void* p) {\n";
    first = true;
    // The chain repeats the tests and the order of checkInterfaceAdd, so that removing an object
    // lowers the counter its addition raised. Change both loops together.
    for (const auto& [c, objects] : d.classObjects) {
        if (!first) out << "  else";
        first = false;
        out << (subtype ? "  if (omvex_subinstanceOf(p,\"" : "  if (omvex_instanceOf(p,\"") << c << "\")) \n";
        out << "    --NUM_" << c << ";\n";
    }
    // Stands after the chain and not inside a branch, so the generated function takes the object
    // off the list whichever class matched, or none.
    out << "  om_allinterfaceobjects->remove(p);\n" << "}\n\n";
    // The result can be dropped here: a failed write has already put its message in the error
    // container.
    out.write(path);
}

/* ---- Env.cpp: the interface entries as the program resolves them ---- */

struct PlannedEntry {
    // Points into the caller's description, which has to outlive the plan.
    const InterfaceEntry* entry = nullptr;
    const OOVMSourceFunction* fn = nullptr;  // null: not in the program
    std::vector<std::string> arguments;      // argument texts of the call
};

// The plan is made once, ahead of the Execute text: chooser functions must stand before Execute in
// the generated file, while the calls to them are written much later from the argument texts kept
// here. The number of resolved entries is also the number of actions the main loop chooses from.
struct PlannedClass {
    std::string name;
    std::vector<PlannedEntry> entries;
    long long resolved = 0;  // entries with a function
};

// Builds the call by dropping the sides that are unbounded. With the family omvex_symint, the
// limits 0 and 9 give omvex_symintupdownlimit(0,9), MININF and 9 give omvex_symintuplimit(9), and
// MININF with POSINF gives omvex_symint(). The limits are pasted in as text and not checked as
// numbers.
std::string symbolic_argument(const char* family, const std::string& lower, const std::string& upper) {
    const bool no_lower = lower == "MININF";
    const bool no_upper = upper == "POSINF";
    const std::string f(family);
    if (no_lower && no_upper) return f + "()";
    if (no_lower) return f + "uplimit(" + upper + ")";
    if (no_upper) return f + "downlimit(" + lower + ")";
    return f + "updownlimit(" + lower + "," + upper + ")";
}

// The C++ type of a chooser of type class "other": a reference "OOREF|X" is a pointer to X, with
// the program's basic types by their C++ names; anything else is chosen as an integer.
std::string other_chooser_type(const std::string& type) {
    std::string base = type;
    std::string stars;
    // Strips one reference level per round; rfind with position 0 tests for the prefix alone, and
    // 6 is its length. "OOREF|OOREF|OOINT" leaves OOINT and two stars, hence int**, and
    // "OOREF|Counter" becomes Counter*.
    while (base.rfind("OOREF|", 0) == 0) {
        base.erase(0, 6);
        stars += '*';
    }
    if (stars.empty()) return "int";
    if (base == "OOVOID") base = "void";
    else if (base == "OOINT") base = "int";
    else if (base == "OOCHAR") base = "char";
    else if (base == "OOFLOAT") base = "float";
    else if (base == "OODOUBLE") base = "double";
    return base + stars;
}

// An enumeration's chooser returns the enumeration (the called function takes no int for it);
// its values are converted, so that a listed number is accepted as well as an enumerator.
void write_chooser(CppText& out, const std::string& name, const std::string& type, EnvTypeClass type_class,
                   bool is_enum, const std::vector<std::string>& values) {
    std::string ctype;
    switch (type_class) {
    case EnvTypeClass::String: ctype = "char*"; break;
    case EnvTypeClass::Integer: ctype = is_enum ? type : "int"; break;
    case EnvTypeClass::Float: ctype = "float"; break;
    case EnvTypeClass::Other: ctype = other_chooser_type(type); break;
    }
    // For an enumeration Color the value 3 becomes static_cast<Color>(3), and the same wrapping
    // gives the initial value of ret. Other types take the text unchanged.
    const auto value = [&](const std::string& v) { return is_enum ? "static_cast<" + ctype + ">(" + v + ")" : v; };
    out << ctype << " " << name << "() {\n" << "  " << ctype << " ret = " << value("0") << ";\n";
    // A choice is generated only for two or more values, and only then is the nondet flag raised,
    // which the main loop reads at the end of its pass. A single value is reached through i = 0;
    // an empty list falls to the default case and returns the initial value.
    if (values.size() > 1) out << "  int i = omvex_nondet(" << static_cast<long long>(values.size()) << "); nondet = 1;\n";
    else out << "  int i = 0;\n";
    out << "  switch(i) {\n";
    long long j = 0;
    for (const std::string& v : values) {
        if (type_class == EnvTypeClass::String) out << "    case " << j << ": ret = \"" << v << "\"; break;\n";
        else out << "    case " << j << ": ret = " << value(v) << "; break;\n";
        ++j;
    }
    out << "    default: break;\n" << "  }\n" << "  return ret;\n" << "}\n\n";
}

// Resolves every entry, writes the chooser functions (in class, entry and argument order) and
// keeps the argument texts of each call.
std::vector<PlannedClass> plan_classes(const InterfaceDescription& d, const EnvProgramIndex& index, CppText& out) {
    std::vector<PlannedClass> classes;
    // Shared by all classes, since the choosers are free functions in one generated file and their
    // names must not collide.
    std::set<std::string> chooser_names;
    for (const auto& [c, entries] : d.classEntries) {
        PlannedClass pc;
        pc.name = c;
        if (entries != nullptr) {
            for (const InterfaceEntry& e : *entries) {
                PlannedEntry pe;
                pe.entry = &e;
                // Events are found by their name alone, operations within their class, so an
                // operation that exists only in another class stays unresolved unless the lookup
                // itself finds it for this one.
                pe.fn = e.kind == 1 ? env_event_constructor(e.name) : index.operation(c, e.name);
                if (pe.fn == nullptr) {
                    // An unresolved entry is kept without arguments, so that the main loop can
                    // mention it in a comment; it does not count as resolved.
                    pc.entries.push_back(std::move(pe));
                    continue;
                }
                const std::string plain(env_plain_name(e.name));
                // The position among the resolved entries, the same number the main loop later
                // tests for this entry. It also makes the fallback chooser name distinct: if
                // add_choosePara_1 is taken, the first resolved entry of Counter uses
                // Counter_0_add_choosePara_1.
                const long long k = pc.resolved++;
                for (std::size_t p = 0; p < pe.fn->paramTypeNames.size(); ++p) {
                    // The description numbers parameters from 1, the program's list from 0.
                    const std::int32_t n = static_cast<std::int32_t>(p + 1);
                    const std::string& type = env_param_type(*pe.fn, p);
                    const bool is_enum = env_param_is_enum(*pe.fn, p);
                    const EnvTypeClass type_class = env_type_class(type, is_enum);
                    const auto limits = e.paraLimits.find(n);
                    const auto values = e.paraValues.find(n);
                    // Limits win over listed values: a parameter with both gets a symbolic
                    // argument and its values are ignored. One with neither is treated as
                    // unbounded on both sides.
                    if (limits == e.paraLimits.end() && values != e.paraValues.end()) {
                        std::string name = plain + "_choosePara_" + std::to_string(n);
                        if (!chooser_names.insert(name).second) {
                            name = c + "_" + std::to_string(k) + "_" + plain + "_choosePara_" + std::to_string(n);
                            chooser_names.insert(name);
                        }
                        write_chooser(out, name, type, type_class, is_enum, values->second);
                        pe.arguments.push_back(name + "()");
                        continue;
                    }
                    const std::string lower = limits != e.paraLimits.end() ? limits->second[0] : "MININF";
                    const std::string upper = limits != e.paraLimits.end() ? limits->second[1] : "POSINF";
                    switch (type_class) {
                    case EnvTypeClass::Integer: pe.arguments.push_back(symbolic_argument("omvex_symint", lower, upper)); break;
                    case EnvTypeClass::Float: pe.arguments.push_back(symbolic_argument("omvex_symfloat", lower, upper)); break;
                    // Limits have no effect from here on: strings and other types get a constant
                    // argument.
                    case EnvTypeClass::String: pe.arguments.push_back(type == "OMString" ? "\"\"" : "0"); break;
                    case EnvTypeClass::Other: pe.arguments.push_back("0"); break;
                    }
                }
                pc.entries.push_back(std::move(pe));
            }
        }
        classes.push_back(std::move(pc));
    }
    return classes;
}

/* ---- Env.cpp: trace replay ---- */

enum class ReplayForm { OneTrace, PrefixTraces, Macro };

struct ReplayLiterals {
    const char* indent;       // of the comment, event, call and timeout lines
    const char* idle_indent;  // of the idle wait after an environment record; null: none
};

ReplayLiterals literals(ReplayForm form) {
    switch (form) {
    case ReplayForm::OneTrace: return {"  ", "  "};
    case ReplayForm::PrefixTraces: return {"      ", "        "};
    case ReplayForm::Macro: break;
    }
    // Macro has no idle indent because replay_trace writes the waits of that form itself, between
    // the trace lines.
    return {"          ", nullptr};
}

// The event or call text of an ES or MC line: after the third "|", up to the ")" that closes the
// first "(" (quoted strings opaque); the fourth field when there is no such ")".
std::string message_of(const std::string& line, const TraceRecord& record) {
    // Cuts the call out of the raw line because its arguments may contain a bar themselves. For
    // "a|b|c|ev(1|2)|d" the rest after the third bar is "ev(1|2)|d" and the result "ev(1|2)",
    // where the fourth field alone would end at the inner bar.
    std::size_t at = 0;
    for (int bars = 0; bars < 3; ++bars) {
        at = line.find('|', at);
        if (at == std::string::npos) return record.message;
        ++at;
    }
    const std::string_view rest = std::string_view(line).substr(at);
    const std::size_t open = rest.find('(');
    if (open == std::string_view::npos) return record.message;
    const std::size_t close = call_text_close(rest, open);
    if (close == std::string_view::npos) return record.message;
    return std::string(rest.substr(0, close + 1));
}

// Translates a trace into statements of Execute. The values of the whole trace are collected
// first, since translating a call needs them. Records of OMThreadEnv[1] become generated events or
// calls, TP records of other sources advance the time, and the rest give no stimulus. The targets
// are written as elements of the the_ arrays, which only the traced forms of Interface.cpp define.
void replay_trace(CppText& out, const std::string& trace, ReplayForm form, const EnvProgramIndex& index) {
    const ReplayLiterals lit = literals(form);
    const std::string in(lit.indent);
    TraceValueMap values;
    env_read_trace_values(trace, values);
    const std::vector<std::string> lines = env_read_trace_lines(trace);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        const TraceRecord r = env_split_trace_record(line);
        if (r.source == "OMThreadEnv[1]") {
            if (r.kind == "ES" || r.kind == "MC") {
                // "Counter[2]" gives Counter; a target without a bracket is kept whole, as find
                // then returns npos.
                const std::string receiver_class = r.target.substr(0, r.target.find('['));
                const std::string call = env_trace_call_to_cpp(message_of(line, r), values, receiver_class, index);
                out << in << "// " << line << "\n";
                if (r.kind == "ES") out << in << "the_" << r.target << "->gen(new " << call << ");\n";
                else out << in << "the_" << r.target << "->" << call << ";\n";
            }
            // Depends on the source only: an environment record of another kind sends no stimulus
            // but still gets its wait.
            if (lit.idle_indent != nullptr) out << lit.idle_indent << "// go idle\n" << lit.idle_indent << "wait();\n";
        } else if (r.kind == "TP") {
            out << in << "// waiting for timeout " << r.source << "\n";
            out << in << "OXFTimerManager::instance()->AdvanceTime();\n";
            out << in << "// go idle\n" << in << "wait();\n";
        }
        // Waits go between lines, also after records that gave no statement, but not after the
        // last one: there the main loop's own wait at the end of the pass takes over. After an
        // operation call the wait depends on an event being in the system.
        if (form == ReplayForm::Macro && k + 1 < lines.size()) {
            if (r.kind == "MC") out << "          if (OXF::EventInSystem())\n" << "            wait();\n";
            else out << "          // go idle\n" << "          wait();\n";
        }
    }
}

/* ---- Env.cpp ---- */

enum class EnvForm { Plain, PrefixTrace, PrefixTraces, Macro };

void write_head(CppText& out, const std::string& first_line, const InterfaceDescription& d) {
    out << first_line << "// includes\n" << "#include \"omvex.h\"\n" << "#include \"omvexut.h\"\n"
        << "#include \"oxf/omstring.h\"\n" << "#include \"oxf/oxf.h\"\n";
    for (const auto& [c, entries] : d.classEntries) out << "#include \"" << c << ".h\"\n";
}

void write_env(const std::string& prefix, const InterfaceDescription& d, EnvForm form) {
    const std::string& trace = engine_trace_file();
    const bool subtype = engine_itf_subtype();
    const EnvProgramIndex index;
    // In these two forms the trace file is a list with one trace file name a line, and a name's
    // position becomes its case number. For a single prefix trace the file is the trace itself,
    // and the plain form does not read it.
    const std::vector<std::string> trace_list =
        form == EnvForm::PrefixTraces || form == EnvForm::Macro ? env_read_trace_lines(trace) : std::vector<std::string>();

    CppText out;
    write_head(out, form == EnvForm::Plain ? std::string("// auto-generated environment file\n\n")
                                           : "// auto-generated environment file with prefix trace <" + trace + ">\n\n",
               d);
    out << "\n// for recognizing if nondeterminism occurred\n" << "int nondet = 0;\n"
        << "\n// choose functions for concrete parameter values\n";
    // Must run at this point, because it writes the chooser functions into the text as a side
    // effect, between their heading and Execute.
    const std::vector<PlannedClass> classes = plan_classes(d, index, out);

    out << "\n\n// execute-method of environment thread\n" << "void OMThreadEnv::Execute() {\n" << "  // avoid nondet\n"
        << "  omvex_atomicbegin();\n\n";
    // The single prefix is replayed ahead of the loop and without a choice, so each run of the
    // generated thread starts with it.
    if (form == EnvForm::PrefixTrace) {
        out << "  // apply prefix trace to system\n";
        replay_trace(out, trace, ReplayForm::OneTrace, index);
    }
    out << "  // save typeids of all relevant classes (classes in interface) and\n"
        << "  // declare one variable for all relevant classes (in interface)\n";
    for (const PlannedClass& c : classes) {
        out << "  int " << c.name << "_typeid = omvex_gettypeid(\"" << c.name << "\");\n";
        out << "  " << c.name << "* " << c.name << "_obj = 0;\n";
    }
    out << "\n  int num_tmouts  = 0; // counts number of timeouts\n" << "  int num_itfobjs = 0; // num of interface objects\n"
        << "  int i = 0;\n" << "  int k = 0;\n" << "  int towait = 0;   // indicates if env has to wait for system\n"
        << "  int opcalled = 0; // indicates if operation was called\n" << "  void* obj    = 0;\n\n";

    if (form == EnvForm::PrefixTraces) {
        out << "  // choose one prefix trace\n" << "  i = omvex_nondet(" << static_cast<long long>(trace_list.size()) << ");\n"
            << "  switch(i) {\n";
        long long j = 0;
        for (const std::string& t : trace_list) {
            out << "    case " << j++ << ":\n";
            replay_trace(out, t, ReplayForm::PrefixTraces, index);
            out << "    break;\n";
        }
        // i also selects the action in the main loop, so the generated code clears the trace
        // number first.
        out << "    default: break;\n" << "  }\n" << "  i = 0;\n\n";
    }

    const bool macro = form == EnvForm::Macro;
    // The value of i selects the branch. In the plain and prefix forms 0 takes a timeout and 1
    // stimulates; with macrosteps 1 replays a trace and 2 stimulates. When no timeout is pending,
    // 0 has to be excluded: the macro form draws from two and adds one, giving 1 or 2, and the
    // other forms set 1 directly.
    out << "  // the main loop\n" << "  while (1) {\n\n" << "    // get num of timeouts\n"
        << "    num_tmouts = om_alltimeoutslist->getSize();\n\n"
        << "    // if there are timeouts, choose nondeterministically between\n"
        << (macro ? "    // passing time (taking timeout), taking macrostep or generating event/operation\n"
                  : "    // passing time (taking timeout) or generating event/operation\n")
        << "    if (num_tmouts > 0)\n"
        << (macro ? "      { i = omvex_nondet(3); nondet = 1; }\n" : "      { i = omvex_nondet(2); nondet = 1; }\n")
        << "    else\n" << (macro ? "      { i = omvex_nondet(2); i = i + 1; nondet = 1; }\n\n" : "      i = 1;\n\n")
        << "    if (i == 0) { // take timeout\n" << "      OXFTimerManager::instance()->AdvanceTime();\n"
        << "    } // end handling timeouts\n\n";
    if (macro) {
        out << "    else if (i == 1) { // take macrostep\n\n" << "      i = omvex_nondet("
            << static_cast<long long>(trace_list.size()) << ");\n" << "      switch(i) {\n";
        long long j = 0;
        for (const std::string& t : trace_list) {
            out << "        case " << j++ << ":\n";
            replay_trace(out, t, ReplayForm::Macro, index);
            out << "        break;\n";
        }
        out << "        default: break;\n" << "      }\n" << "      i = 0;\n" << "    }\n\n";
    }

    out << "    else {// call operation or generate event\n\n" << "      // get num of interface objects\n"
        << "      num_itfobjs = om_allinterfaceobjects->getSize();\n\n"
        // Without an object and a timeout nothing is left to stimulate: the thread ends (no other
        // pass could change that), and with it the run once the system is idle.
        << "      // no interface object and no timeout: nothing to stimulate, the environment ends\n"
        << "      if (num_itfobjs == 0 && num_tmouts == 0)\n" << "        break;\n\n"
        << "      // if there are more than 1 objects, choose nondeterministically one object\n"
        << "      if (num_itfobjs > 1)\n" << "        { i = omvex_nondet(num_itfobjs); nondet = 1; }\n" << "      else\n"
        << "        i = 0;\n" << "      obj = om_allinterfaceobjects->getAt(i);\n\n" << "      // test class of chosen object\n";
    // Separate ifs, unlike the else-if chain in Interface.cpp: an object that passes the test for
    // several listed classes runs through the block of each in the same pass.
    for (const PlannedClass& c : classes) {
        out << (subtype ? "      if (omvex_subtypeOf(obj," : "      if (omvex_typeOf(obj,") << c.name
            << "_typeid)) {// obj is of class " << c.name << "\n";
        out << "        " << c.name << "_obj = (" << c.name << "*)obj;\n\n";
        // With a single resolved entry no choice is made and k = 0 selects it; with none, no test
        // of k follows.
        if (c.resolved > 1) {
            out << "        // choose nondeterministically one interface action (operation,event) of class " << c.name << "\n"
                << "        k = omvex_nondet(" << c.resolved << "); nondet = 1;\n";
        } else {
            out << "        k = 0;\n";
        }
        long long k = 0;
        for (const PlannedEntry& pe : c.entries) {
            // An entry without a function takes no number, so the tests run from 0 to resolved - 1
            // and match the range of the choice above. Numbering it would leave the last action
            // out of reach.
            if (pe.fn == nullptr) {
                out << "        // not in the program: " << pe.entry->name << "\n";
                continue;
            }
            const std::string_view plain = env_plain_name(pe.entry->name);
            out << "        if (k == " << k++ << ")\n";
            // Only an operation sets opcalled. At the end of the pass the environment then waits
            // just if an event is in the system, whereas after a generated event it waits
            // regardless.
            if (pe.entry->kind == 1) out << "          " << c.name << "_obj->gen(new " << plain << "(";
            else out << "          { opcalled = 1; " << c.name << "_obj->" << plain << "(";
            for (std::size_t a = 0; a < pe.arguments.size(); ++a) {
                if (a > 0) out << ",";
                out << pe.arguments[a];
            }
            out << ")" << (pe.entry->kind == 1 ? ");\n" : "; }\n");
        }
        out << "      }\n";
    }
    out << "\n    } // end call op/event\n\n"
        << "    // after operation was called, check if there is an event in the system\n"
        << "    // if yes, then env will wait until system is idle, otherwise env performs another round\n"
        << "    if (opcalled == 1) \n" << "      towait = OXF::EventInSystem();\n" << "    else\n" << "      towait = 1;\n\n"
        << "    // reset all vars\n";
    for (const PlannedClass& c : classes) out << "    " << c.name << "_obj = 0;\n";
    // A pass that made no choice makes a choice with one outcome here, so a pass that gets this
    // far contains at least one omvex_nondet call. The flag is cleared afterwards for the next
    // pass, as are the variables that select the actions.
    out << "    num_tmouts  = 0;\n" << "    num_itfobjs = 0;\n" << "    i = 0;\n" << "    k = 0;\n" << "    opcalled = 0;\n"
        << "    obj = 0;\n\n" << "    if (!nondet)\n" << "      nondet = omvex_nondet(1);\n" << "    nondet = 0;\n\n"
        << "    if (towait == 1) {\n" << "      towait = 0;\n" << "      wait();\n" << "    }\n\n" << "  }\n" << "}\n\n";
    out.write(prefix + "Env.cpp");
}

}  // namespace

void env_write_interface_cpp(std::string prefix, const InterfaceDescription* description) {
    write_interface(prefix, described(description), InterfaceForm::Plain);
}

void env_write_trace_interface_cpp(std::string prefix, const InterfaceDescription* description) {
    write_interface(prefix, described(description), InterfaceForm::Trace);
}

void env_write_traces_interface_cpp(std::string prefix, const InterfaceDescription* description) {
    write_interface(prefix, described(description), InterfaceForm::Traces);
}

void env_generate_env(std::string prefix, const InterfaceDescription* description) {
    env_write_env_cpp(std::move(prefix), description);
}

// The interface comes first, but its failure does not stop Env.cpp from being written; a caller
// learns of trouble through the error container.
void env_write_env_cpp(std::string prefix, const InterfaceDescription* description) {
    env_write_interface_cpp(prefix, description);
    write_env(prefix, described(description), EnvForm::Plain);
}

// Needs the traced interface, because the replayed prefix addresses its objects through the arrays
// defined there.
void env_write_prefix_trace_env_cpp(std::string prefix, const InterfaceDescription* description) {
    env_write_trace_interface_cpp(prefix, description);
    write_env(prefix, described(description), EnvForm::PrefixTrace);
}

// The interface is counted over all listed traces, since any of them may be chosen at run time and
// its objects need their array slots.
void env_write_prefix_traces_env_cpp(std::string prefix, const InterfaceDescription* description) {
    env_write_traces_interface_cpp(prefix, description);
    write_env(prefix, described(description), EnvForm::PrefixTraces);
}

// Takes the same list of traces as the prefix form, but offers them again in each pass of the main
// loop instead of once before it.
void env_write_macro_env_cpp(std::string prefix, const InterfaceDescription* description) {
    env_write_traces_interface_cpp(prefix, description);
    write_env(prefix, described(description), EnvForm::Macro);
}

// Replays one trace and nothing else: there is no main loop and no chooser, and the described
// entries serve only for the includes.
void env_write_trace_env_cpp(std::string prefix, const InterfaceDescription* description) {
    env_write_trace_interface_cpp(prefix, description);
    const InterfaceDescription& d = described(description);
    const std::string& trace = engine_trace_file();
    CppText out;
    write_head(out, "// auto-generated environment file for trace in <" + trace + ">\n\n", d);
    out << "\n\n// execute-method of environment thread\n" << "void OMThreadEnv::Execute() {\n" << "  // avoid nondet\n"
        << "  omvex_atomicbegin();\n\n";
    // The temporary index lives until the call returns, which is long enough as replay_trace keeps
    // no reference to it.
    replay_trace(out, trace, ReplayForm::OneTrace, EnvProgramIndex());
    out << "  wait();\n" << "\n}\n\n";
    out.write(prefix + "Env.cpp");
}
