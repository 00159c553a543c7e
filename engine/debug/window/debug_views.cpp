// The debugger's views: routines that read the program model and the machine and fill the
// window's lists and fields. No view changes the machine.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "debug_dialog.h"
#include "machine_layout.h"
#include "machine_state.h"
#include "observe_ops.h"
#include "oovm_records.h"
#include "store_ops.h"
#include "win_path.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

// Characters of one path-condition line.
constexpr std::size_t kPathConditionLine = 30;

bool in_memory(std::int64_t address) {
    return I::memory != nullptr && address >= 0 && address < I::memorySize;
}

// The decimal text of a memory word; "" for an address outside memory.
std::string word_text(std::int64_t address) {
    return in_memory(address) ? std::to_string(I::memory[address]) : std::string();
}

// Hands out the addresses of a record's words in order; past the last one it gives -1.
class WordCursor {
public:
    explicit WordCursor(const std::vector<std::int32_t>& words) : words_(words) {}
    std::int64_t next() { return pos_ < words_.size() ? words_[pos_++] : -1; }

private:
    const std::vector<std::int32_t>& words_;
    std::size_t pos_ = 0;
};

std::int32_t type_words(const OOVMSourceType* type) { return type != nullptr ? type->size : 0; }

// A class value: its layout walked in order; a view entry takes one word and shows only its name,
// a member shows its name, then one line per word.
void show_class_members(const OOVMSourceClass& cls, WordCursor& words, qmxui::ListBox& list) {
    for (const std::string& entry : cls.linearisedVars) {
        list.add(entry);
        if (cls.views.count(entry) != 0 && cls.memberTypes.count(entry) == 0) {
            words.next();
            continue;
        }
        const auto it = cls.memberTypes.find(entry);
        const std::int32_t n = it != cls.memberTypes.end() ? type_words(it->second) : 0;
        for (std::int32_t k = 0; k < n; ++k) list.add(word_text(words.next()));
    }
}

// Re-selects a remembered row after its list was refilled, running the selection's view; a row
// the list no longer holds selects nothing.
void reselect(qmxui::ListBox& list, int row, void (OOVMDebugDlg::*handler)()) {
    if (row == -1 || list.count() <= row) return;
    list.set_selection(row);
    (debug_dialog->*handler)();
}

// A selection in the heap or statics list: without a selected row nothing happens; otherwise the
// row is remembered, the list that shows the record is emptied, and the record at that row (null
// when the interpreter holds no such record) is handed back.
const HeapObjectRecord* take_selection(const qmxui::ListBox& list, int& remembered, qmxui::ListBox& shown,
                                       const std::vector<HeapObjectRecord>& records) {
    const int row = list.selected();
    if (row == -1) return nullptr;
    remembered = row;
    shown.clear();
    return static_cast<std::size_t>(row) < records.size() ? &records[static_cast<std::size_t>(row)] : nullptr;
}

std::string address_line(const HeapObjectRecord& r) {
    return std::to_string(r.address) + "    :  " + (r.type != nullptr ? r.type->name : std::string());
}

}  // namespace

std::string debug_float_text(float value) {
    if (!std::isfinite(value)) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
        return buffer;
    }
    const double magnitude = std::fabs(static_cast<double>(value));
    const double whole = std::trunc(magnitude);
    const int decimals = std::min(9999, static_cast<int>((magnitude - whole) * 10000.0));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%.0f.%04d", value < 0 ? "-" : "", whole, decimals);
    return buffer;
}

void debug_dialog_mark_pc() {
    OOVMDebugDlg& d = *debug_dialog;
    d.programCode->set_cell(d.pcMarkerRow, 0, std::to_string(d.pcMarkerRow));
    d.pcMarkerRow = I::pc;
    d.programCode->set_cell(d.pcMarkerRow, 0, "===>");
    d.programCode->ensure_visible(d.pcMarkerRow);
}

void debug_dialog_show_registers() {
    OOVMDebugDlg& d = *debug_dialog;
    d.spField->set_text(std::to_string(I::sp));
    d.fpField->set_text(std::to_string(I::fp));
    d.stSp->set_text(word_text(I::sp));
    if (I::sp > 0) d.stSp1->set_text(word_text(static_cast<std::int64_t>(I::sp) - 1));
    if (I::sp > 1) d.stSp2->set_text(word_text(static_cast<std::int64_t>(I::sp) - 2));
    d.hpField->set_text(std::to_string(I::heapTop));
}

void debug_dialog_show_call_stack() {
    qmxui::ListBox& list = *debug_dialog->callStackList;
    list.clear();
    for (const CallRecord& r : StoreOps::CurrentCallRecords()) list.add(r.function != nullptr ? r.function->signature : "");
}

void debug_dialog_show_frame() {
    qmxui::ListBox& list = *debug_dialog->frameList;
    list.clear();
    const std::vector<CallRecord>& stack = StoreOps::CurrentCallRecords();
    if (stack.empty()) return;
    const CallRecord& frame = stack.back();
    WordCursor words(frame.localAddresses);
    if (frame.function != nullptr) {
        const OOVMSourceFunction& fn = *frame.function;
        int n = 0;
        // The object is no entry of the argument list: it is shown once, as the THIS line.
        if (S::IsMemberFunction(fn) != 0) {
            list.add("LOC_0: THIS : " + word_text(words.next()));
            n = 1;
        }
        auto entries = [&](const std::vector<OOVMSourceType*>& types, const std::vector<std::string>& names) {
            for (std::size_t k = 0; k < types.size(); ++k) {
                // The program keeps no names of arguments and locals: an entry is named by its type.
                const std::string name = k < names.size() ? names[k] : (types[k] != nullptr ? types[k]->name : "");
                list.add("LOC_" + std::to_string(n++) + " : " + name);
                for (std::int32_t w = 0; w < type_words(types[k]); ++w) list.add(word_text(words.next()));
            }
        };
        entries(fn.paramTypes, fn.paramTypeNames);
        entries(fn.localTypes, fn.localTypeNames);
    }
    list.add("RETPC:   " + word_text(frame.frame[0]));
    list.add("RETFP:   " + word_text(frame.frame[1]));
    list.add("RETSP:   " + word_text(frame.frame[2]));
}

void debug_dialog_show_heap() {
    OOVMDebugDlg& d = *debug_dialog;
    d.heapList->clear();
    for (const HeapObjectRecord& r : StoreOps::HeapObjectRecords()) d.heapList->add(address_line(r));
    reselect(*d.heapList, d.heapRow, &OOVMDebugDlg::OnSelchangeHeap);
}

void OOVMDebugDlg::OnSelchangeHeap() {
    const HeapObjectRecord* selected = take_selection(*heapList, heapRow, *memberList, StoreOps::HeapObjectRecords());
    if (selected == nullptr) return;
    const HeapObjectRecord& object = *selected;
    if (object.type == nullptr || object.type->classRef == nullptr) return;
    WordCursor words(object.words);
    show_class_members(*object.type->classRef, words, *memberList);
}

void debug_dialog_show_statics() {
    OOVMDebugDlg& d = *debug_dialog;
    d.staticsList->clear();
    for (const HeapObjectRecord& r : I::AllocationRecords()) {
        d.staticsList->add(std::to_string(r.address) + "    :  " + r.text + "    :  " +
                           (r.type != nullptr ? r.type->name : std::string()));
    }
    reselect(*d.staticsList, d.staticRow, &OOVMDebugDlg::OnSelchangeStatics);
}

void OOVMDebugDlg::OnSelchangeStatics() {
    const HeapObjectRecord* selected =
        take_selection(*staticsList, staticRow, *staticValueList, I::AllocationRecords());
    if (selected == nullptr) return;
    const HeapObjectRecord& variable = *selected;
    WordCursor words(variable.words);
    if (variable.type != nullptr && variable.type->classRef != nullptr) {
        show_class_members(*variable.type->classRef, words, *staticValueList);
        return;
    }
    const bool isFloat = variable.type != nullptr && variable.type->name == "OOFLOAT";
    for (std::size_t k = 0; k < variable.words.size(); ++k) {
        const std::int64_t a = words.next();
        if (!isFloat || !in_memory(a)) {
            staticValueList->add(word_text(a));
            continue;
        }
        float f = 0.0f;
        static_assert(sizeof f == sizeof I::memory[0]);
        std::memcpy(&f, &I::memory[a], sizeof f);
        staticValueList->add(debug_float_text(f));
    }
}

void debug_dialog_show_threads() {
    qmxui::ListBox& list = *debug_dialog->threadList;
    list.clear();
    for (const std::int32_t t : I::CreatedThreads()) {
        const std::int64_t b = OOVMTHREADINFOSTARTPOS + static_cast<std::int64_t>(t) * OOVMTHREADINFOSIZE;
        list.add("THREAD:   " + std::to_string(t));
        const std::int64_t status = b + OOVMTHREADSTATUSOFFSET;
        list.add(std::string(" ---->  ") + (in_memory(status) ? I::ThreadStatusName(I::memory[status]) : ""));
        list.add(" refers to object --> " + word_text(b + OOVMTHREADOBJECTOFFSET));
        list.add(" pc: " + word_text(b + OOVMPROGRAMCOUNTEROFFSET));
    }
}

void debug_dialog_show_symbolic_values() {
    qmxui::ListBox& list = *debug_dialog->symbolicList;
    list.clear();
    for (const auto& [address, text] : ObserveOps::SymbolicWordsMap()) list.add(std::to_string(address) + " : " + text);
}

void debug_dialog_show_path_condition() {
    qmxui::ListBox& list = *debug_dialog->pathConditionList;
    list.clear();
    const std::string text = ObserveOps::PathConditionText();
    const std::string file = qmxwin::path_join(debug_dialog_working_folder(), "pc.txt");
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
    for (std::size_t at = 0; at < text.size(); at += kPathConditionLine) list.add(text.substr(at, kPathConditionLine));
}

void debug_dialog_refresh() {
    debug_dialog_mark_pc();
    debug_dialog_show_registers();
    debug_dialog_show_call_stack();
    debug_dialog_show_frame();
    debug_dialog_show_heap();
    debug_dialog_show_statics();
    debug_dialog_show_threads();
    debug_dialog_show_symbolic_values();
    debug_dialog_show_path_condition();
}
