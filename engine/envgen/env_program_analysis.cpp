/*
 * Reads the loaded program through OOVMSourceInfo and answers two kinds of question about it. The
 * first half finds, by scanning instruction bodies, which events a class derived from OMReactive
 * consumes that no code in the program sends to it, and can write them out as class blocks. The
 * second half builds call graph and member access tables, then flags the functions that matter for
 * a given set of members. These tables are shared state: env_compute_relevance fills them, so it
 * has to run before the selection, the collectors and the lookup functions that read them. A new
 * run starts from empty tables, while the event maps are only added to.
 */
#include "env_program_analysis.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "win_path.h"

int env_derive_write_flag = 0;
// Empty until env_fill_event_maps has run.
std::map<std::string, int32_t> env_event_ids_by_name;
std::map<int32_t, std::string> env_event_names_by_id;
// Indexed by function number, 1 for a relevant function. Null until the first selection; the
// memory belongs to flagStore, so nobody else may free it, and a pointer copied from here dangles
// after the next selection.
int* relevantFunctionFlags = nullptr;

namespace {

using Body = std::vector<std::unique_ptr<OOVMSourceInstruction>>;

// The nearest instruction with the opcode before position i of the body, or null.
const OOVMSourceInstruction* nearest_before(const Body& body, std::size_t i, int32_t opcode) {
    // The step down comes before the test, so the instruction at i itself is not considered and i
    // = 0 gives null.
    while (i > 0) {
        --i;
        if (body[i]->opcode == opcode) return body[i].get();
    }
    return nullptr;
}

// The class of the function's qualified name, when the program has it.
OOVMSourceClass* class_of(const OOVMSourceFunction& function) {
    const std::string name = OOVMSourceInfo::ClassOfSignature(function.signature);
    return name.empty() ? nullptr : OOVMSourceInfo::FindClass(name);
}

// The base class itself does not count; classes are compared by address, not by name.
bool is_reactive(const OOVMSourceClass& cls, const OOVMSourceClass& reactive) {
    return &cls != &reactive && OOVMSourceInfo::ClassSetContains(cls, reactive) != 0;
}

}  // namespace

/* ---- Derived interface description ---- */

void env_collect_event_ids(std::map<std::string, int32_t>& idsByName,
                           std::map<int32_t, std::string>& namesById) {
    // An event's id is not stored as such, so it is recovered from the constructor code: the
    // constant loaded before the put into lId. A body with OOCONSTI 5 followed by OOPUTI "X|lId"
    // gives id 5. If two classes yield the same id, both names stay in idsByName, but namesById
    // keeps the class visited last.
    OOVMSourceClass* event = OOVMSourceInfo::FindClass("OMEvent");
    if (!event) return;
    const OOVMSourceClass* start = OOVMSourceInfo::FindClass("OMStartBehaviorEvent");
    const OOVMSourceClass* timeout = OOVMSourceInfo::FindClass("OMTimeout");
    OOVMSourceInfo::ClassSet events;
    OOVMSourceInfo::CollectClassesRelatedTo(*event, events);
    for (const OOVMSourceClass* cls : events) {
        // The emptiness test must come before begin() is dereferenced below. A start or time-out
        // class the program lacks is null here and excludes nothing.
        if (cls == event || cls == start || cls == timeout || cls->memberConstructors.empty()) continue;
        const Body& body = cls->memberConstructors.begin()->second->body;
        bool found = false;
        int32_t id = 0;
        // The loop runs to the end of the body on purpose of the result: with several puts into
        // lId the last one decides.
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (body[i]->opcode != OOPUTI) continue;
            const std::string& text = body[i]->text;
            const std::size_t bar = text.rfind('|');
            // Only the part after the last bar names the member; a text without a bar is compared
            // whole.
            if ((bar == std::string::npos ? text : text.substr(bar + 1)) != "lId") continue;
            // The constant need not directly precede the put; the closest one earlier in the body
            // is taken. Without one the put is ignored.
            if (const OOVMSourceInstruction* constant = nearest_before(body, i, OOCONSTI)) {
                id = constant->i;
                found = true;
            }
        }
        if (!found) continue;
        idsByName[cls->name] = id;
        namesById[id] = cls->name;
    }
}

// Consumption is recognised by value: an integer constant equal to a known event id, in a function
// of a reactive class, counts for that class. The id map must therefore be filled first, and the
// result is credited to the class that owns the function, not to its bases or derived classes.
void env_collect_consumed_events(const std::map<int32_t, std::string>& namesById,
                                 std::map<std::string, std::set<int32_t>>& consumed) {
    const OOVMSourceClass* reactive = OOVMSourceInfo::FindClass("OMReactive");
    if (!reactive) return;
    for (const auto& [signature, function] : OOVMSourceInfo::Functions()) {
        const OOVMSourceClass* cls = class_of(*function);
        if (!cls || !is_reactive(*cls, *reactive)) continue;
        for (const auto& instruction : function->body) {
            if (instruction->opcode == OOCONSTI && namesById.count(instruction->i) != 0)
                consumed[cls->name].insert(instruction->i);
        }
    }
}

// A send is recognised as an OONEW of an event class, with the receiver taken from the nearest
// reference cast before it. Creations without such a cast, or with a receiver class the program
// lacks, are left out, so their events can still come out as external.
void env_collect_sent_events(const std::map<std::string, int32_t>& idsByName,
                             std::map<std::string, std::set<int32_t>>& sent) {
    for (const auto& [signature, function] : OOVMSourceInfo::Functions()) {
        const Body& body = function->body;
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (body[i]->opcode != OONEW) continue;
            const auto id = idsByName.find(body[i]->text);
            if (id == idsByName.end()) continue;
            const OOVMSourceInstruction* cast = nearest_before(body, i, OOCASTREF);
            if (!cast) continue;
            // The cast's operand is "source|target"; the target receives the event.
            const std::size_t bar = cast->text.find('|');
            if (bar == std::string::npos) continue;
            OOVMSourceClass* receiver = OOVMSourceInfo::FindClass(cast->text.substr(bar + 1));
            if (!receiver) continue;
            OOVMSourceInfo::ClassSet related;
            OOVMSourceInfo::CollectClassesRelatedTo(*receiver, related);
            // Added explicitly so that the receiver is in the set whatever the collection put
            // there; inserting it twice does no harm.
            related.insert(receiver);
            for (const OOVMSourceClass* cls : related) sent[cls->name].insert(id->second);
        }
    }
}

// Set difference per class: with consumed ids {3, 5} and sent ids {5}, only the name of event 3 is
// kept. A class whose consumed events are all sent gets no entry at all.
void env_collect_external_events(std::map<std::string, std::set<std::string>>& external) {
    std::map<std::string, int32_t> idsByName;
    std::map<int32_t, std::string> namesById;
    std::map<std::string, std::set<int32_t>> consumed;
    std::map<std::string, std::set<int32_t>> sent;
    env_collect_event_ids(idsByName, namesById);
    env_collect_consumed_events(namesById, consumed);
    env_collect_sent_events(idsByName, sent);
    for (const auto& [cls, ids] : consumed) {
        const auto s = sent.find(cls);
        // The at() below cannot throw, because env_collect_consumed_events records only ids that
        // namesById contains.
        for (int32_t id : ids) {
            if (s == sent.end() || s->second.count(id) == 0) external[cls].insert(namesById.at(id));
        }
    }
}

// Each class becomes CLASSBEGIN, its name, one event name per line and CLASSEND; a final END
// closes the list even when there are no classes. Map and set order make the output sorted. If the
// file cannot be opened, the function returns without a report.
void env_write_derived_interface(const std::string& path) {
    std::map<std::string, std::set<std::string>> external;
    env_collect_external_events(external);
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return;
    for (const auto& [cls, events] : external) {
        std::fprintf(out, "CLASSBEGIN\n%s\n", cls.c_str());
        for (const std::string& event : events) std::fprintf(out, "%s\n", event.c_str());
        std::fputs("CLASSEND\n", out);
    }
    std::fputs("END\n", out);
    std::fclose(out);
}

void env_fill_event_maps() { env_collect_event_ids(env_event_ids_by_name, env_event_names_by_id); }

// Gathers the signatures through which className is entered: its dispatch function, when the
// program has it, and the targets of non-virtual calls made by functions of other classes.
// Functions that belong to no class are not searched for calls.
std::set<std::string> env_class_entry_signatures(const std::string& className) {
    std::set<std::string> signatures;
    const std::string dispatch = "OOINT||" + className + "::rootState_dispatchEvent||OOINT";
    if (OOVMSourceInfo::FindFunction(dispatch)) signatures.insert(dispatch);
    for (const auto& [signature, function] : OOVMSourceInfo::Functions()) {
        const std::string owner = OOVMSourceInfo::ClassOfSignature(signature);
        if (owner.empty() || owner == className) continue;
        for (const auto& instruction : function->body) {
            // The substring search is a cheap filter that spares most instructions the cutting
            // below; the exact class comparison follows once the text is taken apart.
            if (instruction->opcode != OOCALLNONVIRTUAL ||
                instruction->text.find(className) == std::string::npos)
                continue;
            // Cutting consumes the text, hence the copy. "X|OOINT||A::go||OOVOID" loses its first
            // field, then yields return type "OOINT" and class "A", leaving "go||OOVOID"; the
            // insert joins these to "OOINT||A::go||OOVOID".
            std::string rest = instruction->text;
            cut_token(rest, "|");
            const std::string returnType = cut_token(rest, "||");
            const std::string part = cut_token(rest, "::");
            if (part != className) continue;
            // A constructor: its name, up to the decoration or the parameters, is the class's.
            if (rest.substr(0, std::min(rest.find('#'), rest.find("||"))) == part) continue;
            signatures.insert(returnType + "||" + part + "::" + rest);
        }
    }
    return signatures;
}

/* ---- Relevance analysis ---- */

namespace {

// Replaced as a whole by env_compute_relevance; pointers into its entries do not survive that.
EnvRelevanceTables tables;
std::unique_ptr<int[]> flagStore;
std::size_t flagCount = 0;

// Gives 0 when no function has the number.
int32_t class_index_of_number(int32_t f) {
    const OOVMSourceFunction* function = OOVMSourceInfo::GetFunctionByIndex(f);
    return function ? OOVMSourceInfo::GetClassIndex(OOVMSourceInfo::ClassOfSignature(function->signature)) : 0;
}

// std::unique removes only neighbouring duplicates, so the sort has to come first.
void sort_unique(std::vector<int32_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Depth-first walk over one of the call tables with an explicit stack; each number reached is
// passed to visit once (seen answers whether it was reached before).
struct WalkFrame {
    // Points to a list owned by the caller's table, which must stay unchanged while the walk runs.
    const std::vector<int32_t>* next;
    std::size_t at;
};

// Depth-first walk from the start list with an explicit stack, in the order of a recursive walk:
// each number x not yet seen is passed to visit, then the walk goes on with edges(x) (null: none).
template <typename Edges, typename Seen, typename Visit>
void walk(const std::vector<int32_t>* start, std::vector<WalkFrame>& stack, Edges edges, Seen seen, Visit visit) {
    // The stack comes from the caller so that its memory can be reused over many walks. With start
    // {2, 3} and edges 2 to 4 and 4 to 3, the visits are 2, 4, 3, and the second 3 is skipped.
    stack.clear();
    if (start) stack.push_back({start, 0});
    while (!stack.empty()) {
        WalkFrame& top = stack.back();
        if (top.at == top.next->size()) {
            stack.pop_back();
            continue;
        }
        // The position is advanced before anything is pushed, since push_back may move the frames
        // and leave the reference top invalid.
        const int32_t x = (*top.next)[top.at++];
        if (seen(x)) continue;
        // After visit(x), seen(x) must answer true; otherwise a cycle in the call graph would keep
        // the walk running for ever.
        visit(x);
        if (const std::vector<int32_t>* more = edges(x)) stack.push_back({more, 0});
    }
}

// The start number f enters the result only when an edge leads back to it. Numbers already in
// reached count as seen, so their successors are not followed again.
void collect_into(const std::map<int32_t, std::vector<int32_t>>& edges, int32_t f, std::set<int32_t>& reached) {
    const auto list = [&](int32_t x) -> const std::vector<int32_t>* {
        const auto it = edges.find(x);
        return it == edges.end() ? nullptr : &it->second;
    };
    std::vector<WalkFrame> stack;
    walk(list(f), stack, list, [&](int32_t x) { return reached.count(x) != 0; }, [&](int32_t x) { reached.insert(x); });
}

// Transitive member sets: the keys of f's own set and of every function f reaches. Keys are
// numbered densely once, so that each set is gathered with a stamp per key instead of a sort of
// duplicates.
void transitive_members(std::map<int32_t, std::vector<int32_t>>& out, std::set<int32_t> FunctionSummary::*members,
                        const std::vector<const FunctionSummary*>& byNumber) {
    std::vector<int32_t> keys;
    for (const FunctionSummary* s : byNumber)
        if (s) keys.insert(keys.end(), (s->*members).begin(), (s->*members).end());
    // Because keys is sorted, the position of a key serves as its dense id and keeps the order: in
    // {10003, 20001, 20007} the key 20001 has id 1. Sorting ids later therefore sorts the keys
    // too.
    sort_unique(keys);
    std::vector<std::vector<int32_t>> ids(byNumber.size());
    for (std::size_t f = 0; f < byNumber.size(); ++f) {
        if (!byNumber[f]) continue;
        for (int32_t k : byNumber[f]->*members)
            ids[f].push_back(static_cast<int32_t>(std::lower_bound(keys.begin(), keys.end(), k) - keys.begin()));
    }
    // Rounds count from 0, so -1 means not yet gathered.
    std::vector<int32_t> stamp(keys.size(), -1);
    std::vector<int32_t> gathered;
    int32_t round = 0;
    for (const auto& [f, reached] : tables.reachableFunctions) {
        gathered.clear();
        const auto add = [&](int32_t g) {
            // Numbers outside the table have no summary and contribute nothing.
            if (g < 0 || static_cast<std::size_t>(g) >= ids.size()) return;
            for (int32_t id : ids[g]) {
                if (stamp[id] == round) continue;
                stamp[id] = round;
                gathered.push_back(id);
            }
        };
        // Added separately, because the reached set holds f only when f lies on a cycle.
        add(f);
        reached.for_each(add);
        // A new round number makes all earlier stamps stale at once, without clearing the vector.
        ++round;
        std::sort(gathered.begin(), gathered.end());
        std::vector<int32_t>& set = out.emplace_hint(out.end(), f, std::vector<int32_t>())->second;
        set.reserve(gathered.size());
        for (int32_t id : gathered) set.push_back(keys[id]);
    }
}

}  // namespace

// Number k is bit k % 64 of word k / 64, so 130 sets bit 2 of word 2, and the vector grows to
// three words if needed. Negative numbers are ignored.
void EnvFunctionSet::insert(int32_t k) {
    if (k < 0) return;
    const std::size_t w = static_cast<std::size_t>(k) / 64;
    if (w >= words_.size()) words_.resize(w + 1, 0);
    words_[w] |= std::uint64_t{1} << (k % 64);
}

std::vector<int32_t> EnvFunctionSet::elements() const {
    std::vector<int32_t> out;
    for (std::size_t w = 0; w < words_.size(); ++w) {
        // bits &= bits - 1 clears the lowest set bit, so the numbers come out ascending. The loop
        // condition also keeps zero away from __builtin_ctzll, whose result is undefined for it.
        // Bits 3 and 5 in word 1 give 67 and 69.
        for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1)
            out.push_back(static_cast<int32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
    }
    return out;
}

void EnvFunctionSet::trim() {
    while (!words_.empty() && words_.back() == 0) words_.pop_back();
    words_.shrink_to_fit();
}

const EnvRelevanceTables& env_relevance_tables() { return tables; }

void env_summarize_function(const OOVMSourceFunction& function, FunctionSummary& summary) {
    for (const auto& instruction : function.body) {
        switch (instruction->opcode) {
        case OOCALLSTATIC:
        case OOCALLNONVIRTUAL:
            summary.callees.insert(instruction->i);
            break;
        case OOCALLVIRTUAL:
            // Virtual calls carry the callee number in i2, the other calls in i.
            summary.callees.insert(instruction->i2);
            break;
        case OOGETI:
        case OOGETF:
        case OOGETC:
        case OOGETADR:
        case OOPUTI:
        case OOPUTF:
        case OOPUTC: {
            std::string text = instruction->text;
            // Class index and member number share one integer: class 12 with number 7 gives
            // 120007. Keys stay distinct only while the number is below 10000, and member sets
            // passed to the selection must use the same encoding.
            const int32_t key = 10000 * OOVMSourceInfo::GetClassIndex(cut_token(text, "|")) + instruction->i;
            // Taking a member's address counts as a read.
            const bool read = instruction->opcode == OOGETI || instruction->opcode == OOGETF ||
                              instruction->opcode == OOGETC || instruction->opcode == OOGETADR;
            (read ? summary.readMembers : summary.writtenMembers).insert(key);
            break;
        }
        default:
            break;
        }
    }
}

void env_compute_relevance() {
    tables = EnvRelevanceTables{};
    // 1. Summaries.
    for (const auto& [signature, function] : OOVMSourceInfo::Functions()) {
        FunctionSummary summary;
        env_summarize_function(*function, summary);
        tables.functionSummaries[function.get()] = std::move(summary);
    }
    // 2. Direct call graph.
    for (const auto& [function, summary] : tables.functionSummaries) {
        const int32_t f = OOVMSourceInfo::GetFunctionIndex(function->signature);
        const int32_t c = OOVMSourceInfo::GetClassIndex(OOVMSourceInfo::ClassOfSignature(function->signature));
        // A function without calls gets an empty list here, and so still has an entry for the
        // later steps. The set delivers the callees in ascending order, which step 3 relies on.
        tables.directCallees[f].assign(summary.callees.begin(), summary.callees.end());
        for (int32_t x : summary.callees) {
            // On its first appearance as a callee, x is entered as its own caller. The empty
            // callerClasses entry marks that this has been done.
            if (tables.callerClasses.count(x) == 0) {
                tables.callerClasses[x];
                tables.directCallers[x].push_back(x);
            }
            tables.callerClasses[x].push_back(c);
            tables.directCallers[x].push_back(f);
        }
    }
    // Several functions of one class push the same class index, so duplicates are expected here.
    for (auto& [x, v] : tables.callerClasses) sort_unique(v);
    for (auto& [x, v] : tables.directCallers) sort_unique(v);
    // 3. Reachability. Tables indexed by function number during the walks; one visited flag per
    // number, cleared after each walk.
    int32_t highest = 0;
    for (const auto& [f, callees] : tables.directCallees) {
        highest = std::max(highest, f);
        // The list is ascending, so its last element is the largest callee.
        if (!callees.empty()) highest = std::max(highest, callees.back());
    }
    const std::size_t n = static_cast<std::size_t>(highest) + 1;
    std::vector<const std::vector<int32_t>*> callees(n, nullptr);
    for (const auto& [f, list] : tables.directCallees) if (f >= 0) callees[f] = &list;
    std::vector<char> seen(n, 0);
    std::vector<char> hasReaching(n, 0);
    std::vector<EnvFunctionSet> reaching(n);
    std::vector<std::vector<int32_t>> reachingClasses(n);
    std::vector<int32_t> reached;
    std::vector<WalkFrame> stack;
    for (const auto& [f, list] : tables.directCallees) {
        reached.clear();
        // Negative numbers are reported as seen, which keeps them from being used as an index into
        // callees or seen.
        walk(&list, stack, [&](int32_t x) { return callees[x]; }, [&](int32_t x) { return x < 0 || seen[x] != 0; },
             [&](int32_t x) {
                 seen[x] = 1;
                 reached.push_back(x);
             });
        // Sorted so that numbers are processed in ascending order. Only the flags of reached
        // numbers are reset below, which costs as much as the walk found rather than n for each
        // function.
        std::sort(reached.begin(), reached.end());
        const int32_t c = class_index_of_number(f);
        EnvFunctionSet& t = tables.reachableFunctions.emplace_hint(tables.reachableFunctions.end(), f, EnvFunctionSet())->second;
        for (int32_t y : reached) {
            seen[y] = 0;
            t.insert(y);
            hasReaching[y] = 1;
            reaching[y].insert(f);
            std::vector<int32_t>& classes = reachingClasses[y];
            // Insertion at the lower bound keeps each class list sorted and free of duplicates,
            // although many functions of one class may reach y.
            const auto at = std::lower_bound(classes.begin(), classes.end(), c);
            if (at == classes.end() || *at != c) classes.insert(at, c);
        }
        t.trim();
    }
    for (std::size_t y = 0; y < n; ++y) {
        // Numbers that no function reaches get no entry, which is why the lookups return null for
        // them.
        if (hasReaching[y] == 0) continue;
        const auto k = static_cast<int32_t>(y);
        tables.reachingFunctions.emplace_hint(tables.reachingFunctions.end(), k, std::move(reaching[y]));
        tables.reachingClasses.emplace_hint(tables.reachingClasses.end(), k, std::move(reachingClasses[y]));
    }
    // 4. and 5. Transitive writes and reads.
    std::vector<const FunctionSummary*> byNumber(n, nullptr);
    for (const auto& [function, summary] : tables.functionSummaries) {
        const int32_t f = OOVMSourceInfo::GetFunctionIndex(function->signature);
        if (f >= 0 && static_cast<std::size_t>(f) < n) byNumber[f] = &summary;
    }
    // Needs the reachable sets of step 3, over which the member sets are joined.
    transitive_members(tables.transitiveWrites, &FunctionSummary::writtenMembers, byNumber);
    transitive_members(tables.transitiveReads, &FunctionSummary::readMembers, byNumber);
}

// Adds to the given set, using direct edges only, so the transitive tables are not needed.
void env_collect_reachable(int32_t f, std::set<int32_t>& reached) { collect_into(tables.directCallees, f, reached); }

// As a called function is listed as its own caller, f itself is in the result whenever something
// calls it; without callers nothing is added.
void env_collect_callers(int32_t f, std::set<int32_t>& reached) { collect_into(tables.directCallers, f, reached); }

// Null means that no call to f was recorded. The pointer holds until the tables are computed
// again.
const std::vector<int32_t>* env_caller_classes_of(int32_t f) {
    const auto it = tables.callerClasses.find(f);
    return it == tables.callerClasses.end() ? nullptr : &it->second;
}

// The transitive counterpart of env_caller_classes_of: classes of functions that reach f over any
// number of calls.
const std::vector<int32_t>* env_reaching_classes_of(int32_t f) {
    const auto it = tables.reachingClasses.find(f);
    return it == tables.reachingClasses.end() ? nullptr : &it->second;
}

const EnvFunctionSet* env_reaching_functions_of(int32_t f) {
    const auto it = tables.reachingFunctions.find(f);
    return it == tables.reachingFunctions.end() ? nullptr : &it->second;
}

// Includes the unused slot 0, so valid function numbers run from 1 to this count minus 1. It is 0
// before the first selection.
std::size_t env_relevant_function_count() { return flagCount; }

void env_select_relevant_functions(const std::set<int32_t>& members, std::string className,
                                   const std::vector<std::string>& signatures,
                                   const std::set<std::string>& signatureSet) {
    // One slot per function in the table plus slot 0, which mark leaves untouched. make_unique
    // zeroes the array, so each selection starts with no function marked.
    const std::size_t n = tables.transitiveWrites.size() + 1;
    flagStore = std::make_unique<int[]>(n);
    flagCount = n;
    relevantFunctionFlags = flagStore.get();
    const auto mark = [&](int32_t k) {
        // Numbers outside the array are dropped silently, so signatures without a usable number
        // need no check at the calls.
        if (k >= 1 && static_cast<std::size_t>(k) < n) relevantFunctionFlags[k] = 1;
    };
    // Marked whatever members is asked for, as are the signatures passed in and the constructors
    // of className.
    static const char* const roots[] = {
        "OOVOID||SETUPOOVM||OOVOID",
        "OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID",
        "OOVOID||OOMAINTHREAD::OOMAINTHREAD||OOVOID",
        "OOVOID||OOTHREAD::OOTHREAD||OOVOID",
        "OOVOID||main||OOVOID",
        "OOVOID||OOTHREAD::Start||OOVOID",
        "OOVOID||OOList::OOList||OOVOID",
        "OOVOID||OOMapInt::OOMapInt||OOVOID",
        "OOREF|OMReactive||OMReactive::OMReactive||OOREF|OMThread",
        "OOINT||OMReactive::startBehavior||OOVOID",
    };
    for (const char* root : roots) mark(OOVMSourceInfo::GetFunctionIndex(root));
    for (const std::string& s : signatures) mark(OOVMSourceInfo::GetFunctionIndex(s));
    for (const std::string& s : signatureSet) mark(OOVMSourceInfo::GetFunctionIndex(s));
    if (const OOVMSourceClass* cls = OOVMSourceInfo::FindClass(className)) {
        for (const auto& [signature, function] : cls->memberConstructors) mark(OOVMSourceInfo::GetFunctionIndex(signature));
    }
    const auto meets = [&](const std::vector<int32_t>& keys) {
        return std::any_of(keys.begin(), keys.end(), [&](int32_t k) { return members.count(k) != 0; });
    };
    // The tables are transitive, so a function is marked when it touches one of the members itself
    // or reaches another function that does. If A calls B and B writes the member, both are
    // marked.
    for (const auto& [f, keys] : tables.transitiveWrites) if (meets(keys)) mark(f);
    for (const auto& [f, keys] : tables.transitiveReads) if (meets(keys)) mark(f);
    // The flags are complete at this point; failing to open the file loses only the listing.
    std::FILE* out = std::fopen(relfuncs_path().c_str(), "w");
    if (!out) return;
    for (std::size_t k = 1; k < n; ++k) {
        if (relevantFunctionFlags[k] == 0) continue;
        const OOVMSourceFunction* function = OOVMSourceInfo::GetFunctionByIndex(static_cast<int32_t>(k));
        std::fprintf(out, "%s\n", function ? function->signature.c_str() : "");
    }
    std::fclose(out);
}

/* ---- Class program marker files ---- */

void env_find_asg_files(std::string folder, std::set<std::string>& found) {
    // A class counts as having a marker when folder holds a file named after it with "asg"
    // appended, such as "Pumpasg" for Pump. Opening for reading serves as the existence test, and
    // the paths are added to what found already holds.
    for (const auto& [name, cls] : OOVMSourceInfo::Classes()) {
        std::string marker = qmxwin::path_join(folder, name + "asg");
        if (std::FILE* file = std::fopen(marker.c_str(), "r")) {
            std::fclose(file);
            found.insert(std::move(marker));
        }
    }
}
