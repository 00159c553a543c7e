// Reader and checks of the machine layout file conf.ovm.
#include "machine_layout.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "engine_errors.h"
#include "read_line.h"
#include "record_tokens.h"

// Fills a set of process-wide integers from a text file of key and value lines and decides whether
// a machine can run with them. A table ties each key text to its variable, so the reader stores
// through a pointer and needs no code per key. Initialisation runs the reader first and the check
// second, because the check relies on the thread stack count that the reader derives at its end.
// The check stops at the first fault and returns it as text; that text is kept in one shared
// string, which later program loads consult instead of checking again.
std::int32_t OOVMMEMORYSIZE = 0;
std::int32_t OOVMDISABLELLE = 0;
std::int32_t OOVMPROGRAMSIZE = 0;
std::int32_t OOVMSTACKSTART = 0;
std::int32_t OOVMTMPHEAPSTART = 0;
std::int32_t OOVMHEAPSTART = 0;
std::int32_t OOVMTHREADCOUNTPOS = 0;
std::int32_t OOVMACTIVETHREADPOS = 0;
std::int32_t OOVMTHREADINFOSIZE = 0;
std::int32_t OOVMTHREADINFOSTARTPOS = 0;
std::int32_t OOVMTHREADNUMOFFSET = 0;
std::int32_t OOVMSTACKSTARTOFFSET = 0;
std::int32_t OOVMSTACKSIZEOFFSET = 0;
std::int32_t OOVMSTACKPOINTEROFFSET = 0;
std::int32_t OOVMFRAMEPOINTEROFFSET = 0;
std::int32_t OOVMPROGRAMCOUNTEROFFSET = 0;
std::int32_t OOVMMAXTHREADSTACKSIZE = 0;
std::int32_t OOVMTHREADOBJECTOFFSET = 0;
std::int32_t OOVMTHREADSTATUSOFFSET = 0;
std::int32_t OOVMATOMICBITPOS = 0;
std::int32_t OOVMTHREADFUNCINDEXOFFSET = 0;
std::int32_t OOVMTHREADATOMICOFFSET = 0;
std::int32_t OOVMTHREADLOCKLISTOFFSET = 0;
std::int32_t OOVMTHREADLOCKLISTSIZE = 0;
std::int32_t OOVMTHREADWAITLISTOFFSET = 0;
std::int32_t OOVMTHREADWAITLISTSIZE = 0;
std::int32_t OOVMERRORPOS = 0;
std::int32_t OOVMNULLPOINTERERROR = 0;
std::int32_t OOVMTYPECASTERROR = 0;
std::int32_t OOVMDEADLOCKERROR = 0;
std::int32_t OOVMLIVELOCKERROR = 0;
std::int32_t OOVMARRAYBOUNDSERROR = 0;
std::int32_t OOVMDIVIDEBYZEROERROR = 0;
std::int32_t OOVMASSERTIONVIOLATIONERROR = 0;
std::int32_t OOVMSYMCONSTRAINTERROR = 0;
std::int32_t OOVMLOOPPOS = 0;

std::int32_t oovm_thread_stack_count = 0;

namespace {

// Pairs a key text with the address of its variable, so a lookup sees the current value and the
// reader can write through the pointer even though the table is const. The names are string
// literals, which keeps the views valid.
struct LayoutKey {
    std::string_view name;
    std::int32_t* value;
};

// Makes the key text and the address from the same token, so the two cannot drift apart.
#define QMX_LAYOUT_KEY(k) LayoutKey{#k, &k}
const LayoutKey kKeys[] = {
    QMX_LAYOUT_KEY(OOVMMEMORYSIZE),           QMX_LAYOUT_KEY(OOVMDISABLELLE),
    QMX_LAYOUT_KEY(OOVMPROGRAMSIZE),          QMX_LAYOUT_KEY(OOVMSTACKSTART),
    QMX_LAYOUT_KEY(OOVMTMPHEAPSTART),         QMX_LAYOUT_KEY(OOVMHEAPSTART),
    QMX_LAYOUT_KEY(OOVMTHREADCOUNTPOS),       QMX_LAYOUT_KEY(OOVMACTIVETHREADPOS),
    QMX_LAYOUT_KEY(OOVMTHREADINFOSIZE),       QMX_LAYOUT_KEY(OOVMTHREADINFOSTARTPOS),
    QMX_LAYOUT_KEY(OOVMTHREADNUMOFFSET),      QMX_LAYOUT_KEY(OOVMSTACKSTARTOFFSET),
    QMX_LAYOUT_KEY(OOVMSTACKSIZEOFFSET),      QMX_LAYOUT_KEY(OOVMSTACKPOINTEROFFSET),
    QMX_LAYOUT_KEY(OOVMFRAMEPOINTEROFFSET),   QMX_LAYOUT_KEY(OOVMPROGRAMCOUNTEROFFSET),
    QMX_LAYOUT_KEY(OOVMMAXTHREADSTACKSIZE),   QMX_LAYOUT_KEY(OOVMTHREADOBJECTOFFSET),
    QMX_LAYOUT_KEY(OOVMTHREADSTATUSOFFSET),   QMX_LAYOUT_KEY(OOVMATOMICBITPOS),
    QMX_LAYOUT_KEY(OOVMTHREADFUNCINDEXOFFSET), QMX_LAYOUT_KEY(OOVMTHREADATOMICOFFSET),
    QMX_LAYOUT_KEY(OOVMTHREADLOCKLISTOFFSET), QMX_LAYOUT_KEY(OOVMTHREADLOCKLISTSIZE),
    QMX_LAYOUT_KEY(OOVMTHREADWAITLISTOFFSET), QMX_LAYOUT_KEY(OOVMTHREADWAITLISTSIZE),
    QMX_LAYOUT_KEY(OOVMERRORPOS),             QMX_LAYOUT_KEY(OOVMNULLPOINTERERROR),
    QMX_LAYOUT_KEY(OOVMTYPECASTERROR),        QMX_LAYOUT_KEY(OOVMDEADLOCKERROR),
    QMX_LAYOUT_KEY(OOVMLIVELOCKERROR),        QMX_LAYOUT_KEY(OOVMARRAYBOUNDSERROR),
    QMX_LAYOUT_KEY(OOVMDIVIDEBYZEROERROR),    QMX_LAYOUT_KEY(OOVMASSERTIONVIOLATIONERROR),
    QMX_LAYOUT_KEY(OOVMSYMCONSTRAINTERROR),   QMX_LAYOUT_KEY(OOVMLOOPPOS),
};
#undef QMX_LAYOUT_KEY
// Stops the build when the table changes size; a new layout variable needs its own entry here, or
// its key in the file would be ignored.
static_assert(std::size(kKeys) == 36);

// Linear search with an exact, case-sensitive match; the null result for an unknown key is what
// lets the reader pass over that line.
std::int32_t* find_key(std::string_view key) {
    for (const LayoutKey& k : kKeys) {
        if (k.name == key) return k.value;
    }
    return nullptr;
}

// The string is created on first use and shared by the functions below; they get a reference, so
// an assignment replaces the kept error itself.
std::string& stored_error() {
    static std::string error;
    return error;
}

// Builds the form used in the messages: key OOVMERRORPOS with value 7 gives "OOVMERRORPOS <7>".
std::string named(std::string_view key, std::int64_t value) {
    return std::string(key) + " <" + std::to_string(value) + ">";
}

// A half-open range of memory words.
struct Region {
    std::string_view name;
    std::int64_t begin;
    std::int64_t end;
};

}  // namespace

bool read_conf_ovm(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return false;
    std::string line = read_line(f);
    std::string key = cut_token(line, "|");
    while (key != "END") {
        line = read_line(f);
        key = cut_token(line, "|");
        skip_comment_lines(f, line, key);
        // The key is already cut off, so this cut yields the value: "OOVMHEAPSTART|5000|x" stores
        // 5000 and leaves the rest unread. The key "END" is not in the table, so the closing line
        // stores nothing.
        if (std::int32_t* value = find_key(key)) *value = oovm_atoi(cut_token(line, "|"));
    }
    std::fclose(f);
    // Computed after the loop because the keys may come in any order. A stack area from 100 to
    // 1000 with 80 words per stack gives 900 / 80 = 11 stacks. The subtraction is done in 64 bits
    // so that it cannot overflow, and a stack size of 0 gives 0 here, since the check that rejects
    // it runs later.
    oovm_thread_stack_count =
        OOVMMAXTHREADSTACKSIZE != 0
            ? static_cast<std::int32_t>((std::int64_t{OOVMTMPHEAPSTART} - OOVMSTACKSTART) / OOVMMAXTHREADSTACKSIZE)
            : 0;
    return true;
}

// The order of the tests matters: sizes come first, because later steps multiply by them and
// allocate with them, and the regions come before the control words that are compared with them.
std::string machine_layout_check() {
    const std::int64_t size = OOVMMEMORYSIZE;
    for (const LayoutKey& k : {LayoutKey{"OOVMMEMORYSIZE", &OOVMMEMORYSIZE},
                               LayoutKey{"OOVMTHREADINFOSIZE", &OOVMTHREADINFOSIZE},
                               LayoutKey{"OOVMMAXTHREADSTACKSIZE", &OOVMMAXTHREADSTACKSIZE}}) {
        if (*k.value <= 0) return named(k.name, *k.value) + " is not a positive size";
    }
    for (const LayoutKey& k : {LayoutKey{"OOVMTHREADLOCKLISTSIZE", &OOVMTHREADLOCKLISTSIZE},
                               LayoutKey{"OOVMTHREADWAITLISTSIZE", &OOVMTHREADWAITLISTSIZE}}) {
        if (*k.value < 0) return named(k.name, *k.value) + " is a negative size";
    }
    // Reported separately so that the message names the two addresses rather than a negative or
    // zero number of stacks.
    if (OOVMTMPHEAPSTART < OOVMSTACKSTART) {
        return named("OOVMTMPHEAPSTART", OOVMTMPHEAPSTART) + " lies below " + named("OOVMSTACKSTART", OOVMSTACKSTART);
    }
    if (oovm_thread_stack_count < kMinThreadSlots) {
        return "room for " + std::to_string(oovm_thread_stack_count) + " thread stacks, at least " +
               std::to_string(kMinThreadSlots) + " are needed";
    }

    // Regions: the thread blocks, the stacks and the static area with the heap, each inside memory
    // words 1 .. size - 1 (word 0 is the null reference) and none overlapping another.
    const std::int64_t threads = oovm_thread_stack_count;
    // The 64-bit thread count keeps the products from overflowing. The stack region covers whole
    // stacks only: with 100, 1000 and 80 as above it ends before word 980, and words 980 to 999
    // belong to no region.
    const Region regions[] = {
        {"thread blocks", OOVMTHREADINFOSTARTPOS, OOVMTHREADINFOSTARTPOS + threads * OOVMTHREADINFOSIZE},
        {"thread stacks", OOVMSTACKSTART, OOVMSTACKSTART + threads * OOVMMAXTHREADSTACKSIZE},
        {"statics and heap", OOVMHEAPSTART, size},
    };
    for (const Region& r : regions) {
        // The end is exclusive, so a region may end exactly at the memory size. The test for an
        // empty region matters for the heap: a start equal to the memory size leaves it no words.
        if (r.begin < 1 || r.end > size || r.begin >= r.end) {
            return "the " + std::string(r.name) + " (words " + std::to_string(r.begin) + " to " +
                   std::to_string(r.end - 1) + ") lie outside the memory of " + named("OOVMMEMORYSIZE", size) +
                   " words";
        }
    }
    for (std::size_t i = 0; i < std::size(regions); ++i) {
        for (std::size_t j = i + 1; j < std::size(regions); ++j) {
            // Two half-open ranges overlap only when each begins before the other ends; 10 to 20
            // and 20 to 30 merely touch and pass.
            if (regions[i].begin < regions[j].end && regions[j].begin < regions[i].end) {
                return "the " + std::string(regions[i].name) + " overlap the " + std::string(regions[j].name);
            }
        }
    }

    // The fields of a thread block: single words and the two lists, none outside the block and no
    // two on the same word.
    const LayoutKey fields[] = {
        {"OOVMTHREADNUMOFFSET", &OOVMTHREADNUMOFFSET},       {"OOVMSTACKSTARTOFFSET", &OOVMSTACKSTARTOFFSET},
        {"OOVMSTACKSIZEOFFSET", &OOVMSTACKSIZEOFFSET},       {"OOVMSTACKPOINTEROFFSET", &OOVMSTACKPOINTEROFFSET},
        {"OOVMFRAMEPOINTEROFFSET", &OOVMFRAMEPOINTEROFFSET}, {"OOVMPROGRAMCOUNTEROFFSET", &OOVMPROGRAMCOUNTEROFFSET},
        {"OOVMTHREADOBJECTOFFSET", &OOVMTHREADOBJECTOFFSET}, {"OOVMTHREADSTATUSOFFSET", &OOVMTHREADSTATUSOFFSET},
        {"OOVMTHREADFUNCINDEXOFFSET", &OOVMTHREADFUNCINDEXOFFSET},
        {"OOVMTHREADATOMICOFFSET", &OOVMTHREADATOMICOFFSET},
        {"OOVMTHREADLOCKLISTOFFSET", &OOVMTHREADLOCKLISTOFFSET},
        {"OOVMTHREADWAITLISTOFFSET", &OOVMTHREADWAITLISTOFFSET},
    };
    // One entry per word of a block, holding the name of the field that claimed it; an empty name
    // means free. The size was proved positive above, so the conversion is sound.
    std::vector<std::string_view> owner(static_cast<std::size_t>(OOVMTHREADINFOSIZE));
    for (const LayoutKey& f : fields) {
        std::int64_t words = 1;
        // The lists are recognised by the address of their variable. A list of size 0 still claims
        // one word, so its offset must be valid and unshared too.
        if (f.value == &OOVMTHREADLOCKLISTOFFSET) words = std::max<std::int64_t>(1, OOVMTHREADLOCKLISTSIZE);
        if (f.value == &OOVMTHREADWAITLISTOFFSET) words = std::max<std::int64_t>(1, OOVMTHREADWAITLISTSIZE);
        // Must precede the loop, which uses these words as indices. In a block of 50 words, a list
        // of 10 may start at 40 but not at 41.
        if (*f.value < 0 || *f.value + words > OOVMTHREADINFOSIZE) {
            return named(f.name, *f.value) + " lies outside the thread block of " +
                   named("OOVMTHREADINFOSIZE", OOVMTHREADINFOSIZE) + " words";
        }
        for (std::int64_t w = *f.value; w < *f.value + words; ++w) {
            std::string_view& o = owner[static_cast<std::size_t>(w)];
            // A lock list at offset 10 with 5 words claims 10 to 14, so a wait list at 14 is
            // reported as sharing with it.
            if (!o.empty()) return named(f.name, *f.value) + " shares a word of the thread block with " + std::string(o);
            o = f.name;
        }
    }

    // Control words: inside the memory, outside the regions, distinct.
    const LayoutKey controls[] = {
        {"OOVMTHREADCOUNTPOS", &OOVMTHREADCOUNTPOS},
        {"OOVMATOMICBITPOS", &OOVMATOMICBITPOS},
        {"OOVMERRORPOS", &OOVMERRORPOS},
        {"OOVMLOOPPOS", &OOVMLOOPPOS},
    };
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const std::int64_t a = *controls[i].value;
        if (a < 1 || a >= size) {
            return named(controls[i].name, a) + " lies outside the memory of " + named("OOVMMEMORYSIZE", size) +
                   " words";
        }
        for (const Region& r : regions) {
            if (a >= r.begin && a < r.end) return named(controls[i].name, a) + " lies inside the " + std::string(r.name);
        }
        // Comparing with earlier entries only tests each pair once.
        for (std::size_t j = 0; j < i; ++j) {
            if (a == *controls[j].value) return named(controls[i].name, a) + " is the word of " + std::string(controls[j].name);
        }
    }

    // Error codes: distinct and below -2, where the state store recognises an error state.
    const LayoutKey codes[] = {
        {"OOVMNULLPOINTERERROR", &OOVMNULLPOINTERERROR},
        {"OOVMTYPECASTERROR", &OOVMTYPECASTERROR},
        {"OOVMDEADLOCKERROR", &OOVMDEADLOCKERROR},
        {"OOVMLIVELOCKERROR", &OOVMLIVELOCKERROR},
        {"OOVMARRAYBOUNDSERROR", &OOVMARRAYBOUNDSERROR},
        {"OOVMDIVIDEBYZEROERROR", &OOVMDIVIDEBYZEROERROR},
        {"OOVMASSERTIONVIOLATIONERROR", &OOVMASSERTIONVIOLATIONERROR},
        {"OOVMSYMCONSTRAINTERROR", &OOVMSYMCONSTRAINTERROR},
    };
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        // The value -3 is the highest accepted. A code that the file never set is still 0 and
        // fails here.
        if (*codes[i].value > -3) return named(codes[i].name, *codes[i].value) + " is not an error code below -2";
        for (std::size_t j = 0; j < i; ++j) {
            if (*codes[i].value == *codes[j].value) {
                return named(codes[i].name, *codes[i].value) + " is also the code of " + std::string(codes[j].name);
            }
        }
    }
    return {};
}

// When the file cannot be opened the check is skipped and the layout values stay as they were. A
// successful run assigns the empty text, which also clears an error kept earlier through
// machine_layout_error_set.
std::string machine_layout_init(const std::string& path) {
    const std::string file = path.empty() ? conf_ovm_path() : path;
    std::string& error = stored_error();
    if (!read_conf_ovm(file)) {
        error = "Machine layout: cannot open <" + file + ">";
    } else {
        error = machine_layout_check();
        if (!error.empty()) error = "Machine layout of <" + file + ">: " + error;
    }
    if (!error.empty()) errorcontainer_add(error);
    return error;
}

const std::string& machine_layout_error() { return stored_error(); }

void machine_layout_error_set(std::string error) { stored_error() = std::move(error); }

// Looks only at the kept text; layout values changed since the last initialisation are not
// examined again.
bool machine_layout_report_error() {
    if (stored_error().empty()) return true;
    errorcontainer_add(stored_error());
    return false;
}
