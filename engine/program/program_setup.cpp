// Function kinds, the consistency check, error-kind names, source lines of pcs and goal files.
#include "program_setup.h"

#include <cstdio>
#include <fstream>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "machine_layout.h"
#include "read_line.h"
#include "record_tokens.h"

namespace {

// Simulates how many stack words each function body pushes and pops, turns run-time error codes
// into short names, maps program counters back to source lines, and reads or removes small text
// files around a load. The consistency check looks up a word count per opcode in a table built
// once, adds it up along the body, and files a message through errorcontainer_add, quoting the
// text source_line_of_pc finds. Both read the static tables of OOVMSourceInfo, so the sizes, word
// counts and pc tables must be filled before either gives a useful answer.
constexpr std::int32_t kStop = 1 << 30;
// The values from kStop up are markers, not word counts. Real effects lie between -3 and 1, so
// adding a marker to the depth by mistake would swamp it; each needs its own case in
// CheckConsistency.
constexpr std::int32_t kCallI = kStop + 1;
constexpr std::int32_t kCallI2 = kStop + 2;
constexpr std::int32_t kPlusI2 = kStop + 3;
constexpr std::int32_t kMinusI2 = kStop + 4;
constexpr std::int32_t kSizeMinus1 = kStop + 5;
constexpr std::int32_t kMinus1MinusSize = kStop + 6;
constexpr std::int32_t kMinusSize = kStop + 7;

// Net stack change per opcode, in words. Opcodes named in no list keep the initial 0, so a new
// opcode that moves the stack must be entered here. The array ends at OOTHROW, which therefore has
// to stay the highest opcode.
struct EffectTable {
    std::int32_t effect[OOTHROW + 1] = {};
    EffectTable() {
        auto set = [this](std::initializer_list<OOVMOpcode> ops, std::int32_t e) {
            for (OOVMOpcode op : ops) effect[op] = e;
        };
        set({OOCALLSTATIC, OOCALLNONVIRTUAL}, kCallI);
        set({OOCALLVIRTUAL}, kCallI2);
        set({OOGETSTATICI, OOGETSTATICF, OOGETSTATICD, OOGETSTATICC, OOLOADI, OOLOADF, OOLOADD, OOLOADC, OOLOADADR,
             OOGETSTATICADR, OOCONSTI, OOCONSTF, OOCONSTD, OOCONSTC, OOCONSTFCTINDEX, OONEW, OOSIZEOF, OONONDETBOOL,
             OOSYMBOLICI, OOSYMBOLICF},
            1);
        set({OOGETSTATIC, OOLOAD}, kPlusI2);
        set({OORETI, OORETF, OORETD, OORETREF, OORETC, OOJMPZERO, OOJMPNZERO, OOIFEQI, OOIFLI, OOIFLEI, OOIFGI,
             OOIFGEI, OOIFNEQI, OOIFEQF, OOIFLF, OOIFLEF, OOIFGF, OOIFGEF, OOIFNEQF, OOIFANDI, OOIFORI, OOPUTIEXP,
             OOPUTFEXP, OOPUTDEXP, OOPUTCEXP, OOPUTSTATICI, OOPUTSTATICF, OOPUTSTATICD, OOPUTSTATICC, OOSTOREI,
             OOSTOREF, OOSTORED, OOSTOREC, OOGETARRAYI, OOGETARRAYF, OOGETARRAYD, OOGETARRAYC, OOGETARRAYADR,
             OOPTRDIFF, OOPUTFROMADREXP, OOLOCK, OOUNLOCK, OOWAIT, OONOTIFY, OONOTIFYALL, OOADDI, OOADDF, OOADDD,
             OOSUBI, OOSUBF, OOSUBD, OOMULI, OOMULF, OOMULD, OODIVI, OODIVF, OODIVD, OOBITORI, OOBITANDI, OOBITSHL,
             OOBITSHR, OOBITXORI, OOMODI, OOTYPEOFID, OOSUBTYPEOFID, OODEL, OODELARRAY, OOFREE, OOTHREADSTART,
             OOTHREADSTOP, OOTHREADRESUME, OORANDI, OORANDF, OOSYMBOLICIUPDOWNLIMIT, OOSYMBOLICFUPDOWNLIMIT, OOPOP,
             OOPOPI, OOPOPC, OOPOPF, OOASSERT},
            -1);
        set({OOPUTI, OOPUTF, OOPUTD, OOPUTC, OOPUTARRAYIEXP, OOPUTARRAYFEXP, OOPUTARRAYCEXP}, -2);
        set({OOPUTARRAYI, OOPUTARRAYF, OOPUTARRAYD, OOPUTARRAYC}, -3);
        set({OORETN, OOPUTSTATIC, OOSTORE}, kMinusI2);
        set({OOGETFROMADR}, kSizeMinus1);
        set({OOPUTFROMADR}, kMinus1MinusSize);
        set({OOPOPN}, kMinusSize);
        set({OOCALLINDIRECT, OOCALLEXTERNAL, OOGET, OOPUT, OOGETARRAY, OOPUTARRAY, OOGETFROMADREXP, OOCONSTT,
             OONUMOBJS, OONEWSYMBOLIC, OOCOPY, OOCOPYN, OOCOPYNM},
            kStop);
    }
};

// An index outside the table, negative ones included, counts as 0 words instead of reading past
// the vector.
std::int32_t table_at(const std::vector<std::int32_t>& table, std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < table.size() ? table[i] : 0;
}

}  // namespace

// Walks each body in stored order without following jumps, and reports at most one underflow per
// function. Words left over at the end are not reported.
void OOVMSourceInfo::CheckConsistency() {
    static const EffectTable table;
    for (const auto& [key, fn] : functionMap) {
        std::int64_t depth = 0;
        std::int32_t k = 0;
        for (const auto& instr : fn->body) {
            ++k;
            const std::int32_t op = instr->opcode;
            const std::int32_t e = op >= 0 && op <= OOTHROW ? table.effect[op] : 0;
            // The change cannot be told from the table here, so the rest of this body goes
            // unchecked.
            if (e == kStop) break;
            switch (e) {
                // A callee with 3 parameter words and 1 return word changes the depth by 1 - 3 =
                // -2.
                case kCallI: depth += table_at(ReturnWordsTable, instr->i) - table_at(ParamWordsTable, instr->i); break;
                case kCallI2:
                    depth += table_at(ReturnWordsTable, instr->i2) - table_at(ParamWordsTable, instr->i2);
                    break;
                case kPlusI2: depth += instr->i2; break;
                case kMinusI2: depth -= instr->i2; break;
                // The address is popped and the value pushed: a 3-word type gives +2 here and -4
                // in the opposite case below.
                case kSizeMinus1: depth += table_at(TypeSize, instr->i) - 1; break;
                case kMinus1MinusSize: depth -= 1 + table_at(TypeSize, instr->i); break;
                case kMinusSize: depth -= table_at(TypeSize, instr->i); break;
                default: depth += e; break;
            }
            if (depth < 0) {
                errorcontainer_add(key + "\n" + "Consistency check failed ( <0 ) at instruction " + int_to_text(k) +
                                   "\n" + source_line_of_pc(PcOfSourceInstruction(instr.get())));
                break;
            }
        }
    }
}

const char* error_kind_name(std::int32_t code) {
    if (code == OOVMDEADLOCKERROR) return "DLE";
    if (code == OOVMLIVELOCKERROR) return "LLE";
    if (code == OOVMNULLPOINTERERROR) return "NPE";
    if (code == OOVMARRAYBOUNDSERROR) return "ABE";
    if (code == OOVMDIVIDEBYZEROERROR) return "DZE";
    if (code == OOVMASSERTIONVIOLATIONERROR) return "AVE";
    if (code == OOVMSYMCONSTRAINTERROR) return "CSE";
    return nullptr;
}

const char* source_line_of_pc(std::int32_t pc) {
    static const char kUnknown[] = "UNKNOWN";
    const auto& lines = OOVMSourceInfo::SourceLineOfPc;
    const auto& owners = OOVMSourceInfo::FunctionOfPc;
    if (pc < 0 || pc >= OOVMSourceInfo::ProgramLength || static_cast<std::size_t>(pc) >= lines.size() ||
        static_cast<std::size_t>(pc) >= owners.size()) {
        return kUnknown;
    }
    const OOVMSourceFunction* fn = owners[pc];
    // A null owner passes this test; the walk below then stays among entries that have no owner
    // either.
    if (fn != nullptr && fn->libraryFlag != 0) return kUnknown;
    for (std::int32_t p = pc; p >= 0; --p) {
        // Stops at the function's first instruction, so a line of the preceding function is never
        // returned for this one.
        if (owners[p] != fn) return kUnknown;
        if (lines[p] != nullptr) return lines[p]->c_str();
    }
    return kUnknown;
}

void read_goals_file(const std::string& fileName, std::set<std::string>& goals) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return;
    // The text END is the sole stop condition, so ending at the end of the file rests on what
    // read_line returns there. Repeated lines collapse in the set.
    for (std::string line = read_line(in); line != "END"; line = read_line(in)) goals.insert(line);
}

void remove_anaerrors_file() {
    const std::string path = anaerrors_path();
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        // Closed before the removal, since some platforms refuse to delete an open file.
        std::fclose(f);
        std::remove(path.c_str());
    }
}
