/* Analyses over the loaded and linked program: the events a reactive class must get from its
 * environment (the derived interface description), the relevance of functions to member variables,
 * and the class program marker files of a folder.
 *
 * All of them read the engine's one program model (OOVMSourceInfo) as the caller loaded it and
 * change nothing in it. The loading entries that reset and read programs first live in the
 * interpreter's env_program_load module.
 */
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct OOVMSourceFunction;

/* ---- Derived interface description ---- */

// Set by a caller immediately around env_derive_interface_file to have the description written.
extern int env_derive_write_flag;

// Event classes (OMEvent and the classes derived from it, apart from OMEvent, OMStartBehaviorEvent
// and OMTimeout) with the id their first member constructor stores into "lId": the constant of the
// nearest OOCONSTI before the last such store. A class without such a store gets no id. When two
// classes share an id, the id names the later class in name order.
void env_collect_event_ids(std::map<std::string, int32_t>& idsByName,
                           std::map<int32_t, std::string>& namesById);
// Reactive class (derived from OMReactive, not OMReactive itself) -> the event ids that its
// functions use as integer constants.
void env_collect_consumed_events(const std::map<int32_t, std::string>& namesById,
                                 std::map<std::string, std::set<int32_t>>& consumed);
// Class -> the event ids that some function creates after a reference cast to that class or to
// one of its base classes (the nearest OOCASTREF before the OONEW; its operand after the first
// "|" names the receiver). An OONEW without such a cast adds nothing.
void env_collect_sent_events(const std::map<std::string, int32_t>& idsByName,
                             std::map<std::string, std::set<int32_t>>& sent);
// Reactive class -> the names of the events it consumes but nobody in the program sends to it.
// Classes without such an event have no entry.
void env_collect_external_events(std::map<std::string, std::set<std::string>>& external);
// Writes the external events as an interface description file ("CLASSBEGIN", class, event names,
// "CLASSEND" per class, then "END"). A file that cannot be opened is not written.
void env_write_derived_interface(const std::string& path);

// The event-id step into the engine-wide maps below.
void env_fill_event_maps();
extern std::map<std::string, int32_t> env_event_ids_by_name;
extern std::map<int32_t, std::string> env_event_names_by_id;

// The signatures of the loaded program that enter class K from outside: K's
// "OOINT||K::rootState_dispatchEvent||OOINT" when the program has it, and every non-constructor
// member of K called with OOCALLNONVIRTUAL from a function of another class. Byte-wise order.
std::set<std::string> env_class_entry_signatures(const std::string& className);

/* ---- Relevance analysis ---- */

// What one function body does directly.
struct FunctionSummary {
    std::set<int32_t> callees;         // numbers of the functions it calls
    std::set<int32_t> readMembers;     // member keys it reads
    std::set<int32_t> writtenMembers;  // member keys it writes
};

// A set of function numbers as a bit set (bit k for number k), compact for the dense sets of the
// reachability tables.
class EnvFunctionSet {
public:
    bool contains(int32_t k) const {
        return k >= 0 && static_cast<std::size_t>(k / 64) < words_.size() && ((words_[k / 64] >> (k % 64)) & 1U);
    }
    void insert(int32_t k);
    std::vector<int32_t> elements() const;  // ascending
    // Calls visit(k) for every element k in ascending order.
    template <typename Visit>
    void for_each(Visit visit) const {
        for (std::size_t w = 0; w < words_.size(); ++w) {
            for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1)
                visit(static_cast<int32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
        }
    }
    bool empty() const { return words_.empty(); }
    void trim();                            // drops trailing zero words

private:
    std::vector<std::uint64_t> words_;
};

// The nine tables of a run. Keys are function numbers (member keys for the summaries' sets); the
// sorted vectors hold no duplicates. A member key is 10000 times the class index plus the member
// number.
struct EnvRelevanceTables {
    std::map<const OOVMSourceFunction*, FunctionSummary> functionSummaries;
    std::map<int32_t, std::vector<int32_t>> directCallees;
    std::map<int32_t, std::vector<int32_t>> callerClasses;
    std::map<int32_t, std::vector<int32_t>> directCallers;  // x itself and its direct callers
    std::map<int32_t, EnvFunctionSet> reachableFunctions;
    std::map<int32_t, EnvFunctionSet> reachingFunctions;
    std::map<int32_t, std::vector<int32_t>> reachingClasses;
    std::map<int32_t, std::vector<int32_t>> transitiveWrites;
    std::map<int32_t, std::vector<int32_t>> transitiveReads;
};

// The tables of the last run (empty before the first).
const EnvRelevanceTables& env_relevance_tables();

// Empties the tables and fills them for the loaded and linked program.
void env_compute_relevance();
// Adds the function's direct calls (resolved static, non-virtual and virtual calls), member reads
// (OOGETI/F/C, OOGETADR) and member writes (OOPUTI/F/C) to the summary.
void env_summarize_function(const OOVMSourceFunction& function, FunctionSummary& summary);
// Adds every function number reachable from f through the call table to the set (f only when it
// lies on a cycle). env_collect_callers walks the callers' table the same way.
void env_collect_reachable(int32_t f, std::set<int32_t>& reached);
void env_collect_callers(int32_t f, std::set<int32_t>& reached);
// The stored sets, or null when the function has no entry.
const std::vector<int32_t>* env_caller_classes_of(int32_t f);
const std::vector<int32_t>* env_reaching_classes_of(int32_t f);
const EnvFunctionSet* env_reaching_functions_of(int32_t f);

// Flags per function number (1 relevant), env_relevant_function_count entries; null before the
// first selection.
extern int* relevantFunctionFlags;
std::size_t env_relevant_function_count();
// Marks the fixed root functions, the named functions, the member constructors of the class and
// every function whose transitive writes or reads meet the member set, and lists the marked
// functions' signatures in relfuncs.txt of the working folder.
void env_select_relevant_functions(const std::set<int32_t>& members, std::string className,
                                   const std::vector<std::string>& signatures,
                                   const std::set<std::string>& signatureSet);

/* ---- Class program marker files ---- */

// Adds folder + "/" + class + "asg" for every class of the program whose marker file can be opened
// for reading. The class program to read for a marker is the path without "asg" plus ".ovs".
void env_find_asg_files(std::string folder, std::set<std::string>& found);
