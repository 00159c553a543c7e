// Machine set-up, flattening of a linked program, statics in memory, loads and the solved-goals
// writer.
#include "machine_setup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>

#include "OOVMSourceInfo.h"
#include "callgraph_report.h"
#include "cg_program_writer.h"
#include "engine_errors.h"
#include "machine_layout.h"
#include "machine_state.h"
#include "mc_runs.h"
#include "marker_codes.h"
#include "program_setup.h"
#include "record_tokens.h"
#include "win_path.h"


namespace {

const char kSetupFunction[] = "OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID";

std::int32_t type_words(const OOVMSourceType* type) { return type != nullptr ? type->size : 0; }

// Fails the load at once: the message goes to the container and the container to anaerrors.txt.
void fail_load(const std::string& message) {
    errorcontainer_add(message);
    errorcontainer_dump(anaerrors_path());
}

// Ends the process after a model-checking run: its line on standard error, then its exit code.
[[noreturn]] void end_model_check_run(const McRunEnd& end) {
    if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
    std::fflush(nullptr);
    std::_Exit(end.code);
}

// Copies the statics' header images and array descriptors into the machine.
void write_static(const OOVMSourceType& type, std::int32_t address, std::int32_t size) {
    const std::int32_t k = OOVMSourceInfo::GetTypeIndex(type.name);
    const auto& images = OOVMSourceInfo::TypeInitialImage;
    if ((OOVMSourceInfo::IsClassType(&type) != 0 || OOVMSourceInfo::ArrayOfObjects(&type) != 0) && k >= 0 &&
        static_cast<std::size_t>(k) < images.size() && !images[k].empty()) {
        const std::int32_t n = std::min<std::int32_t>(size, static_cast<std::int32_t>(images[k].size()));
        std::copy_n(images[k].begin(), n, OOVMInterpreter::memory + address);
    }
    const auto& descriptors = OOVMSourceInfo::TypeArrayDescriptors;
    if (k >= 0 && static_cast<std::size_t>(k) < descriptors.size() && !descriptors[k].empty()) {
        const std::int32_t n = std::min<std::int32_t>(size, static_cast<std::int32_t>(descriptors[k].size()));
        std::copy_n(descriptors[k].begin(), n, OOVMInterpreter::arrayDescriptors + address);
    }
}

}  // namespace

bool init_oovm_machine() {
    {
        // The flat program and its per-pc tables go with the memory its statics were placed in.
        using S = OOVMSourceInfo;
        const std::unique_lock<std::shared_mutex> lock(S::tablesMutex);
        S::FlatProgram.clear();
        S::ProgramLength = 0;
        S::FunctionOfPc.clear();
        S::SourceLineOfPc.clear();
        S::ErrorFlagOfPc.clear();
        S::SourceInstructionsByPc.clear();
        OOVMInterpreter::program = nullptr;
        OOVMInterpreter::programLength = 0;
    }
    if (!OOVMInterpreter::CreateMachineArrays()) {
        // Kept like a layout error: no later load may run without a memory.
        const std::string error = "The machine memory of " + int_to_text(OOVMMEMORYSIZE) + " words cannot be made";
        errorcontainer_add(error);
        machine_layout_error_set(error);
        return false;
    }
    OOVMInterpreter::backupCount = 0;
    if (OOVMInterpreter::pathCondition != nullptr) {
        OOVMInterpreter::PathConditionSet().erase(OOVMInterpreter::pathCondition);
        // A path condition that grew shares its conjuncts with the variable tables and the
        // condition caches; only a lone "true" is this set-up's own.
        SmiExpr* old = OOVMInterpreter::pathCondition;
        if (old->left == nullptr && old->right == nullptr) smi_expr_free(old);
        OOVMInterpreter::pathCondition = nullptr;
    }
    // The variables of the tables live in the symbol table that is replaced; so do those of the
    // shared conditions.
    OOVMInterpreter::ForgetSharedExpressions();
    OOVMInterpreter::ResetSymbolicTables();
    if (OOVMInterpreter::symtab != nullptr) symlib_symtab_free(OOVMInterpreter::symtab);
    OOVMInterpreter::symtab = symlib_symtab_read(symtab_path().c_str());
    OOVMInterpreter::generatedIntVariableCount = 0;
    OOVMInterpreter::pathCondition = smi_expr_parse("true", 1, OOVMInterpreter::symtab);
    OOVMInterpreter::PathConditionSet().insert(OOVMInterpreter::pathCondition);
    OOVMInterpreter::InitThreadSlots();
    init_marker_codes();
    return true;
}

bool machine_init(const std::string& confPath) {
    if (!machine_layout_init(confPath).empty()) return false;
    return init_oovm_machine();
}

void OOVMSourceInfo::SetupOOVM() {
    const std::unique_lock<std::shared_mutex> lock(tablesMutex);
    SourceInstructionsByPc.clear();
    PcsOfSourceInstructions.clear();
    StaticAtAddress.clear();

    // Layout pass: start pcs, kinds and the records of every body, in signature order.
    const std::size_t n = functionsByIndex.size() > 0 ? functionsByIndex.size() - 1 : 0;
    StartPcTable.assign(n + 2, 0);
    FunctionKindTable.assign(n + 2, 0);
    std::vector<OOVMInstruction> records;
    std::vector<OOVMSourceInstruction*> sources;
    records.emplace_back();
    sources.push_back(nullptr);
    std::int32_t pc = 1;
    for (const auto& [signature, fn] : functionMap) {
        const std::int32_t i = GetFunctionIndex(signature);
        FunctionStartPc[i] = pc;
        if (!fn->body.empty()) FunctionAtStartPc[pc] = i;
        if (i > 0 && static_cast<std::size_t>(i) <= n) {
            StartPcTable[i] = pc;
            FunctionKindTable[i] = FunctionKind(signature);
        }
        for (const auto& instr : fn->body) {
            OOVMInstruction record;
            ToRuntimeInstruction(*instr, record);
            records.push_back(record);
            sources.push_back(instr.get());
            ++pc;
        }
        FunctionEndPc[i] = pc - 1;
    }
    const std::int32_t length = pc;

    FunctionOfPc.assign(length + 1, nullptr);
    for (auto it = FunctionAtStartPc.begin(); it != FunctionAtStartPc.end(); ++it) {
        const auto next = std::next(it);
        const std::int32_t end = next == FunctionAtStartPc.end() ? length + 1 : next->first;
        OOVMSourceFunction* fn = GetFunctionByIndex(it->second);
        for (std::int32_t p = it->first; p < end && p <= length; ++p) FunctionOfPc[p] = fn;
    }

    FlatProgram.assign(length + 1, OOVMInstruction{});
    ProgramLength = length;
    ErrorFlagOfPc.assign(length + 1, 0);
    SourceLineOfPc.assign(length + 1, nullptr);
    SourceInstructionsByPc.assign(length + 1, nullptr);
    for (std::int32_t p = 1; p < length; ++p) {
        FlatProgram[p] = records[p];
        SourceInstructionsByPc[p] = sources[p];
        PcsOfSourceInstructions[sources[p]] = p;
        const auto line = sourceTexts.find(sources[p]);
        if (line != sourceTexts.end()) SourceLineOfPc[p] = &line->second;
    }
    OOVMInterpreter::program = FlatProgram.data();
    OOVMInterpreter::programLength = length;

    // Per-function sizes.
    ParamWordsTable.assign(n + 2, 0);
    LocalWordsTable.assign(n + 2, 0);
    ReturnWordsTable.assign(n + 2, 0);
    ClassIndexTable.assign(n + 2, 0);
    for (const auto& [signature, fn] : functionMap) {
        const std::int32_t i = GetFunctionIndex(signature);
        if (i <= 0 || static_cast<std::size_t>(i) > n) continue;
        const bool member = IsMemberFunction(*fn) != 0;
        std::int32_t params = member ? 1 : 0;
        for (const OOVMSourceType* t : fn->paramTypes) params += type_words(t);
        std::int32_t locals = 0;
        for (const OOVMSourceType* t : fn->localTypes) locals += type_words(t);
        ParamWordsTable[i] = params;
        LocalWordsTable[i] = locals;
        ReturnWordsTable[i] = type_words(fn->returnType);
        if (member) {
            std::string rest = signature;
            cut_token(rest, "||");
            ClassIndexTable[i] = GetClassIndex(cut_token(rest, "::"));
        } else {
            ClassIndexTable[i] = -1;
        }
    }

    // Static variables, from OOVMHEAPSTART on.
    std::int32_t offset = 0;
    std::int32_t k = 1;
    OOVMInterpreter::allocationRecords.clear();
    for (OOVMSourceType* type : staticVariables) {
        const std::int32_t address = OOVMHEAPSTART + offset;
        const std::int32_t size = type_words(type);
        if (OOVMInterpreter::memory == nullptr ||
            static_cast<std::int64_t>(OOVMHEAPSTART) + offset + size >= OOVMInterpreter::memorySize) {
            fail_load("Too less memory for global variables. Please increase value of OOVMMEMORYSIZE in conf.ovm");
            return;
        }
        write_static(*type, address, size);
        const std::string name = GetStaticName(k);
        StaticAddressByName[name] = address;
        StaticAtAddress[address] = type;
        OOVMInterpreter::AddAllocationRecord(name, type, address, size);
        offset += size;
        ++k;
    }
    GlobalsSize = offset;
    OOVMInterpreter::heapTop = OOVMHEAPSTART + 1 + GlobalsSize;

    // pc 0 jumps to the set-up function; without one, or with one without instructions (whose
    // start pc is the next function's), the program cannot run.
    const std::int32_t setup = GetFunctionIndex(kSetupFunction);
    const auto start = FunctionStartPc.find(setup);
    if (setup <= 0 || start == FunctionStartPc.end()) {
        fail_load(std::string("The program has no set-up function ") + kSetupFunction);
        return;
    }
    const auto code = FunctionAtStartPc.find(start->second);
    if (code == FunctionAtStartPc.end() || code->second != setup) {
        fail_load(std::string("The set-up function ") + kSetupFunction + " has no instructions");
        return;
    }
    FlatProgram[0].opcode = OOGOTO;
    FlatProgram[0].i = start->second;

    if (sarnol_options.checkCode != 0) {
        CheckConsistency();
        callgraph_write_files(qmxwin::path_join(engine_working_dir(), "callgraph.txt"));
    }

    // The listing.
    const std::string listing = qmxwin::path_join(engine_working_dir(), "dumprog.txt");
    if (std::FILE* out = std::fopen(listing.c_str(), "wb")) {
        const OOVMSourceFunction* lastFunction = nullptr;
        const std::string* lastLine = nullptr;
        for (std::int32_t p = 1; p <= length; ++p) {
            const OOVMSourceFunction* fn = FunctionOfPc[p];
            if (fn != nullptr && fn != lastFunction) {
                std::fprintf(out, "\n%s\n", fn->signature.c_str());
                lastFunction = fn;
            }
            if (SourceLineOfPc[p] != nullptr && SourceLineOfPc[p] != lastLine) {
                std::fprintf(out, "%s\n", SourceLineOfPc[p]->c_str());
                lastLine = SourceLineOfPc[p];
            }
            if (SourceInstructionsByPc[p] != nullptr) {
                std::fprintf(out, "%10d: %s\n", p, InstructionToText(*SourceInstructionsByPc[p]).c_str());
            }
        }
        std::fclose(out);
    }

    // The two model-checking runs end the process: exit code 0, or 1 with one line on standard
    // error naming the file or the cause.
    if (sarnol_options.genAbs != 0) {
        const std::string failure = cg_generate_program(engine_working_dir());
        if (!failure.empty()) {
            fail_load(failure);
            return;
        }
        end_model_check_run(mc_run_abstraction(engine_working_dir()));
    } else if (sarnol_options.mcAbs != 0) {
        end_model_check_run(mc_run_model_check(engine_working_dir(), sarnol_options.mcDepthLimit));
    }
}

void OOVMSourceInfo::InitStatics() {
    if (OOVMInterpreter::memory == nullptr) return;
    std::int64_t offset = 0;
    for (const OOVMSourceType* type : staticVariables) {
        const std::int32_t size = type_words(type);
        const std::int64_t address = static_cast<std::int64_t>(OOVMHEAPSTART) + offset;
        if (address + size > OOVMInterpreter::memorySize) return;
        write_static(*type, static_cast<std::int32_t>(address), size);
        offset += size;
    }
}

/* ---- Loads ---- */

namespace {
ResetAllFn reset_all_hook = nullptr;
}

void reset_program_hook_set(ResetAllFn resetAll) { reset_all_hook = resetAll; }

void reset_program() {
    OOVMSourceInfo::Reset();
    if (reset_all_hook != nullptr) reset_all_hook();
    errorcontainer_clear();
}

bool load_program(const std::vector<std::string>& programFiles) {
    reset_program();
    remove_anaerrors_file();
    if (!machine_layout_report_error()) {
        errorcontainer_dump(anaerrors_path());
        return false;
    }
    for (const std::string& file : programFiles) OOVMSourceInfo::SOURCEFILEREADER(file);
    OOVMSourceInfo::Link();
    if (!errorcontainer_list().empty()) errorcontainer_dump(anaerrors_path());
    OOVMSourceInfo::SetupOOVM();
    if (sarnol_options.checkCode != 0 && !errorcontainer_list().empty()) errorcontainer_dump(anaerrors_path());
    std::FILE* f = std::fopen(anaerrors_path().c_str(), "rb");
    if (f == nullptr) return true;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size <= 0;
}

/* ---- Solved goals and coverage ---- */

namespace {
// One writer at a time (the driver's timer and a direct call of the export); it guards the
// counters below except goals_written_count, which the interpreter's reset reads unlocked.
std::mutex writer_mutex;
std::atomic<std::int32_t> goals_written_count{0};
std::int32_t covered_written = 0;
std::int32_t coverage_run_written = 0;
bool coverage_started = false;
// Compared by content: the texts of an earlier program are gone after its model was reset.
std::string last_line_written;
bool have_last_line = false;
// The solved-goals file last started (truncated) by this process.
std::string goals_file_started;
bool goals_file_was_started = false;
}  // namespace

std::int32_t goals_written() { return goals_written_count.load(std::memory_order_acquire); }

void solved_goals_restart() {
    const std::lock_guard<std::mutex> writer(writer_mutex);
    OOVMInterpreter::solvedGoals.Clear();
    goals_written_count.store(0, std::memory_order_release);
}

void write_solved_goals() {
    const std::lock_guard<std::mutex> writer(writer_mutex);
    if (sarnol_options.goalsResultFile.empty()) return;
    // The goals past those written, read once: a reset that empties the list meanwhile cannot
    // make the counter pass what was written.
    const std::int32_t w = goals_written_count.load(std::memory_order_acquire);
    const std::vector<std::string> fresh = OOVMInterpreter::solvedGoals.From(w);
    if (!fresh.empty()) {
        const bool start = !goals_file_was_started || goals_file_started != sarnol_options.goalsResultFile.str();
        if (std::FILE* out = std::fopen(sarnol_options.goalsResultFile.c_str(), start ? "wb" : "ab")) {
            goals_file_started = sarnol_options.goalsResultFile.str();
            goals_file_was_started = true;
            for (const std::string& goal : fresh) std::fprintf(out, "%s\n", goal.c_str());
            std::fclose(out);
            goals_written_count.store(w + static_cast<std::int32_t>(fresh.size()), std::memory_order_release);
        }
    }
    if (OOVMInterpreter::coverageOn == 0) return;
    // The source lines belong to the loaded program: a load may not free them while they are
    // read. Without a program (between a reset and the next set-up) the lines of the covered pcs
    // are gone; the coverage waits for the next start, which begins the file anew.
    const std::shared_lock<std::shared_mutex> tables(OOVMSourceInfo::tablesMutex);
    if (OOVMSourceInfo::ProgramLength == 0) return;
    // A new run starts its coverage file anew, whenever the writer comes to see it.
    const std::int32_t run = OOVMInterpreter::coverageRun.load(std::memory_order_acquire);
    const std::int32_t m = OOVMInterpreter::newlyCoveredPcs.Count();
    bool truncate = !coverage_started;
    if (run != coverage_run_written || m < covered_written) {
        covered_written = 0;
        have_last_line = false;
        truncate = true;
    }
    if (!truncate && m <= covered_written) return;
    const std::string path = sarnol_options.goalsCoverageFile.str();
    std::FILE* out = std::fopen(path.c_str(), truncate ? "wb" : "ab");
    if (out == nullptr) return;
    for (std::int32_t k = covered_written; k < m; ++k) {
        const char* line = source_line_of_pc(OOVMInterpreter::newlyCoveredPcs.At(k));
        if (have_last_line && last_line_written == line) continue;
        std::fprintf(out, "%s\n", line);
        last_line_written = line;
        have_last_line = true;
    }
    std::fclose(out);
    covered_written = m;
    coverage_run_written = run;
    coverage_started = true;
}
