// Machine state of the OOVM interpreter: creation of the arrays and tables, thread slots, records,
// the run-time error entry and the memory dump.
#include "machine_state.h"

#include <cstdio>
#include <cstdlib>

#include "OOVMSourceInfo.h"
#include "allocator_log.h"
#include "runtime_log.h"

/* ---- OOVMInterpreter ---- */

namespace {

// Zeroed words from calloc: the system hands out large zeroed areas without touching them, so
// the memory costs time only where the machine uses it.
template <typename T>
T* zeroed_words(std::int32_t n) {
    // n must not be negative, since the cast would turn it into a huge count; the result is null
    // when the memory cannot be had.
    return static_cast<T*>(std::calloc(static_cast<std::size_t>(n), sizeof(T)));
}

// Handed over as a function, not as two values, so pc and sp are read at the moment of the call.
void current_registers(std::int32_t* pc, std::int32_t* sp) {
    *pc = OOVMInterpreter::pc;
    *sp = OOVMInterpreter::sp;
}

}  // namespace

// Works on a partly made set too, because free accepts null, and nulling the pointers makes a
// second call harmless.
void OOVMInterpreter::ReleaseMachineArrays() {
    std::free(memory);
    std::free(flags);
    std::free(arrayDescriptors);
    std::free(memoryBackup);
    std::free(flagsBackup);
    memory = nullptr;
    flags = nullptr;
    arrayDescriptors = nullptr;
    memoryBackup = nullptr;
    flagsBackup = nullptr;
    memorySize = 0;
    backupCount = 0;
}

bool OOVMInterpreter::CreateMachineArrays() {
    // Released before the size is checked, so a false return leaves no arrays in either failure
    // case.
    ReleaseMachineArrays();
    if (OOVMMEMORYSIZE <= 0) return false;
    const std::int32_t n = OOVMMEMORYSIZE;
    memory = zeroed_words<std::int32_t>(n);
    flags = zeroed_words<SmiExpr*>(n);
    arrayDescriptors = zeroed_words<std::int32_t>(n);
    memoryBackup = zeroed_words<std::int32_t>(n);
    flagsBackup = zeroed_words<SmiExpr*>(n);
    if (memory == nullptr || flags == nullptr || arrayDescriptors == nullptr || memoryBackup == nullptr ||
        flagsBackup == nullptr) {
        ReleaseMachineArrays();
        return false;
    }
    // Set only once all five arrays exist, so a nonzero memorySize means that each of them can be
    // indexed up to it.
    memorySize = n;
    // A negative count becomes 0 here, as the cast alone would ask for an enormous vector.
    const std::size_t slots = oovm_thread_stack_count > 0 ? static_cast<std::size_t>(oovm_thread_stack_count) : 0;
    callRecordStacks.assign(slots, {});
    enabledThreads.assign(slots, 0);
    enabledThreadCount = 0;
    runtime_error_log_registers_set(current_registers);
    return true;
}

void OOVMInterpreter::InitThreadSlots() {
    if (memory == nullptr) return;
    for (std::int32_t t = 0; t < oovm_thread_stack_count; ++t) {
        // The stacks lie end to end: with OOVMSTACKSTART 1000 and a stack size of 500, thread 2
        // gets words 2000 to 2499.
        const std::int32_t s = OOVMSTACKSTART + t * OOVMMAXTHREADSTACKSIZE;
        ThreadWord(t, OOVMTHREADOBJECTOFFSET) = 0;
        ThreadWord(t, OOVMPROGRAMCOUNTEROFFSET) = 0;
        ThreadWord(t, OOVMTHREADSTATUSOFFSET) = ThreadStatus::UNUSED;
        ThreadWord(t, OOVMTHREADNUMOFFSET) = t;
        ThreadWord(t, OOVMSTACKSTARTOFFSET) = s;
        ThreadWord(t, OOVMSTACKPOINTEROFFSET) = s;
        ThreadWord(t, OOVMFRAMEPOINTEROFFSET) = s;
        ThreadWord(t, OOVMSTACKSIZEOFFSET) = OOVMMAXTHREADSTACKSIZE;
    }
}

const char* OOVMInterpreter::ThreadStatusName(std::int32_t status) {
    static const char* const kNames[] = {"UNUSED",   "CREATED",  "STARTED", "WAITING", "WAIT",
                                         "NOTIFIED", "RUNNABLE", "RUNNING", "STOPPED", "DEAD"};
    // The bound 9 is the last index of kNames; a new status needs a change here, in kNames and in
    // ThreadStatus together.
    return status >= 0 && status <= 9 ? kNames[status] : "";
}

void OOVMInterpreter::ReleaseRunTables() {
    classInstances.clear();
    allocator_log::heap.Reset();
    allocator_log::highestArrayType = -1;
    blockWordNumber.clear();
    runTablesExist = false;
}

void OOVMInterpreter::CreateRunTables(const std::vector<bool>& classHasName, std::int32_t typeCount) {
    classInstances.clear();
    allocator_log::heap.Reset();
    auto list = [] { return std::make_unique<std::int32_t[]>(kClassListWords); };  // zeroed
    // A class without a name still takes a null entry, so that positions stay equal to class
    // indices: named, unnamed, named gives list, null, list.
    for (bool named : classHasName) classInstances.push_back(named ? list() : nullptr);
    allocator_log::highestArrayType = typeCount;
    // Sized by memorySize, so CreateMachineArrays must have succeeded first; otherwise the table
    // is empty.
    blockWordNumber.assign(static_cast<std::size_t>(memorySize), 0);
    runTablesExist = true;
}

void OOVMInterpreter::AddAllocationRecord(const std::string& name, const OOVMSourceType* type, std::int32_t address,
                                          std::int32_t size) {
    HeapObjectRecord r;
    r.text = name;
    r.address = address;
    r.count = 1;
    r.type = type;
    // Address 200 with size 3 records 200, 201 and 202; a size of 0 records no words.
    for (std::int32_t k = 0; k < size; ++k) r.words.push_back(address + k);
    allocationRecords.push_back(std::move(r));
}

std::int32_t OOVMInterpreter::AddArrayDescriptor(std::vector<std::int32_t> record) {
    return OOVMSourceInfo::DescriptorNumber(record);
}

const std::vector<std::int32_t>& OOVMInterpreter::ArrayDescriptor(std::int32_t id) {
    static const std::vector<std::int32_t> none;
    const auto& records = OOVMSourceInfo::ArrayDescriptors;
    // The lower bound is tested first, so a negative id never reaches the cast to an unsigned
    // index.
    return id >= 2 && static_cast<std::size_t>(id) < records.size() ? records[static_cast<std::size_t>(id)] : none;
}

std::set<SmiExpr*>& OOVMInterpreter::PathConditionSet() {
    // Never destroyed: its expressions stay alive (and reachable) until the process ends.
    static auto* conditions = new std::set<SmiExpr*>;
    return *conditions;
}

namespace {

// Frees a node without its children.
void free_alone(SmiExpr* e) {
    // The links are cut first so that smi_expr_free cannot reach children that other nodes or
    // tables still use.
    e->left = nullptr;
    e->middle = nullptr;
    e->right = nullptr;
    smi_expr_free(e);
}

}  // namespace

// A node may stand in the list only once: OwnPathNode does not look for duplicates, and a second
// entry would be freed twice.
OOVMInterpreter::PathNodeList::~PathNodeList() {
    for (SmiExpr* e : *this) free_alone(e);
}

void OOVMInterpreter::ForgetSharedExpressions() {
    static auto* retired = new std::vector<SmiExpr*>;  // never destroyed, like the table
    // The nodes must be gathered before Clear drops the table's pointers to them.
    SMICache2.ForEach([](std::string_view, std::intptr_t value) {
        if (value != 0) retired->push_back(reinterpret_cast<SmiExpr*>(value));
    });
    SMICache2.Clear();
}

// Emptying the condition sets also keeps ResetConditionSets from taking a new condition, made at a
// freed one's address, for the one it last rebuilt.
void OOVMInterpreter::ReleasePathNodes() {
    if (pathNodes.empty()) return;
    // The states that shared these nodes are gone; so are the conditions of their paths.
    positiveConditions.Clear();
    negativeConditions.Clear();
    stepPositiveConditions.Clear();
    stepNegativeConditions.Clear();
    std::set<SmiExpr*>& kept = PathConditionSet();
    for (SmiExpr* e : pathNodes) {
        // A pathCondition that is not in the list stays set, such as a first condition that
        // ConjoinPathCondition took over without owning it.
        if (e == pathCondition) pathCondition = nullptr;
        // Erased before the node is freed, so the set never holds a dangling pointer.
        kept.erase(e);
        free_alone(e);  // the children are other path nodes or belong to others
    }
    pathNodes.clear();
}

void OOVMInterpreter::WriteRuntimeError() { runtime_error_log_append("no memory for address error"); }

void OOVMInterpreter::DumpMemory(std::string fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "w");
    if (f == nullptr) return;
    // Without machine arrays memorySize is 0, so the null memory pointer is not read.
    for (std::int32_t i = 0; i < memorySize; ++i) {
        if (i % 16 == 0) std::fprintf(f, "\n%6d :", i);
        // Negative words print as their bit pattern: -1 appears as ffffffff.
        std::fprintf(f, " %8x ", static_cast<unsigned>(memory[i]));
    }
    std::fclose(f);
}
