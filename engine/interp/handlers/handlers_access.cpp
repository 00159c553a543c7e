// Field, static and local access: OOGETx / OOPUTx / OOPUTxEXP of object members, OOGET / OOPUT of
// struct-valued members, the static and local loads and stores, and OORESETLOC.
//
// A member lies at o - (subobject offset of o's class word) + (member offset of that class word
// and the member number). A reference of 0 raises the instruction's null-pointer error; so does a
// reference outside memory, a class word that names no class of the program and a member that the
// class's table does not hold, so that nothing outside memory or the program tables is read.
// Static and local accesses trust their operands, which the link computed.
//
// Symbolic values move with their flags entries: a one-word read leaves the placeholder 1 beside
// the expression, a struct read keeps the value word; a store moves the entry and, except in the
// EXP forms, empties the stack word it came from. The member and static stores start the goal
// checks of the variables that goals read; a static store with the fast goal check checks the
// goal numbered by the value it stored.
#include "access_steps.h"
#include "handler_hooks.h"
#include "heap_values.h"
#include "interp_handlers.h"
#include "program_tables.h"

StoreGoalChecks store_goal_checks;

namespace {

using interp::I;
namespace pt = program_tables;
using S = OOVMSourceInfo;
using access_steps::in_memory;
using access_steps::move_flag;
using access_steps::pop;
using access_steps::read_copy;
using access_steps::struct_copy;

StepEnd access_null_pointer(const char* site) { return interp::raise_runtime_error(OOVMNULLPOINTERERROR, site); }

// The class word of the complete object that the part at o belongs to; 0 when there is none.
std::int32_t complete_access_class(std::int32_t o) {
    if (!in_memory(o) || !pt::IsClass(I::memory[o])) return 0;
    const std::int32_t q = o - pt::SubobjectOffset(I::memory[o]);
    return in_memory(q) ? I::memory[q] : 0;
}

// The address of member r through the reference o; false when o, its class word or the member
// cannot be placed inside memory.
bool member_address(std::int32_t o, std::int32_t r, std::int32_t* a) {
    if (!in_memory(o)) return false;
    const std::int32_t c = I::memory[o];
    std::int32_t offset = 0;
    if (!pt::MemberOffset(c, r, &offset)) return false;
    const std::int64_t address = static_cast<std::int64_t>(o) - pt::SubobjectOffset(c) + offset;
    if (address < 1 || address >= I::memorySize) return false;
    *a = static_cast<std::int32_t>(address);
    return true;
}

/* ---- Goal triggers ---- */

bool class_table_exists() {
    return store_goal_checks.classTableExists != nullptr && store_goal_checks.classTableExists();
}

bool class_has_goals(std::int32_t k) {
    return store_goal_checks.classHasGoals != nullptr && store_goal_checks.classHasGoals(k);
}

// After OOPUTI stored value v into member `member` of an object of class c.
void member_store_goals(std::int32_t c, std::int32_t member, std::int32_t v) {
    if (!class_table_exists()) return;
    const StoreGoalChecks& g = store_goal_checks;
    const bool marked = class_has_goals(c) && g.memberMarked != nullptr && g.memberMarked(c, member);
    if (!marked) return;
    if (sarnol_options.fastGoalCheck != 0 && I::searching == 1) {
        if (g.checkGoalOfValue != nullptr) g.checkGoalOfValue(v);
    } else if (g.checkGoalsAt != nullptr) {
        g.checkGoalsAt(c);
    }
}

// After an EXP or struct member store into the object whose part is at o.
void object_store_goals(std::int32_t o) {
    if (!class_table_exists()) return;
    const std::int32_t k = complete_access_class(o);
    if (class_has_goals(k) && store_goal_checks.checkGoalsAt != nullptr) store_goal_checks.checkGoalsAt(k);
}

// After a one-word store of v into the static at a.
void static_store_goals(std::int32_t a, std::int32_t v) {
    const StoreGoalChecks& g = store_goal_checks;
    if (I::searching != 1 || g.staticMarked == nullptr || !g.staticMarked(a)) return;
    if (sarnol_options.fastGoalCheck != 0) {
        if (g.checkGoalOfValue != nullptr) g.checkGoalOfValue(v);
    } else if (g.checkAllGoals != nullptr) {
        g.checkAllGoals(a);
    }
}

/* ---- Members ---- */

StepEnd HandleGetMember(OOVMInstruction in, StepVariant) {
    std::int32_t a = 0;
    if (!member_address(I::memory[I::sp], in.i, &a)) return access_null_pointer("nullpointer14");
    read_copy(a, I::sp);
    return interp::complete_next(false);
}

StepEnd HandlePutMember(OOVMInstruction in, StepVariant) {
    if (!interp::stack_holds(2)) return interp::stack_underflow();
    const std::int32_t o = I::memory[I::sp];
    if (!in_memory(o)) return access_null_pointer("nullpointer17");
    if (I::memory[o] == 0 && static_cast<std::size_t>(o) < I::blockWordNumber.size() &&
        I::blockWordNumber[static_cast<std::size_t>(o)] != 0) {
        // An object in a raw block gets its class words on its first member store.
        if (I::memory[o - I::blockWordNumber[static_cast<std::size_t>(o)]] == 0) return access_null_pointer("nullpointer16");
        const std::int32_t t = pt::ClassType(in.i2);
        if (!interp::words_in_memory(o, pt::TypeWords(t))) return access_null_pointer("nullpointer16");
        heap_values::WriteImage(t, o, I::trackHeapWrites != 0);
    }
    std::int32_t a = 0;
    if (!member_address(o, in.i, &a)) return access_null_pointer("nullpointer17");
    const std::int32_t v = I::memory[I::sp - 1];
    I::memory[a] = v;
    member_store_goals(in.i2, in.i, v);
    interp::announce(a);
    move_flag(I::sp - 1, a, false);
    pop(2);
    return interp::complete_next(true);
}

StepEnd HandlePutMemberExp(OOVMInstruction in, StepVariant) {
    if (!interp::stack_holds(2)) return interp::stack_underflow();
    const std::int32_t o = I::memory[I::sp];
    std::int32_t a = 0;
    if (!member_address(o, in.i, &a)) return access_null_pointer("nullpointer19");
    I::memory[a] = I::memory[I::sp - 1];
    object_store_goals(o);
    interp::announce(a);
    move_flag(I::sp - 1, a, true);
    pop(1);
    return interp::complete_next(true);
}

// The words of the struct-valued member at a: the size of the class its first word names; 0 when
// that word names no class or the member would pass the end of memory.
std::int32_t struct_words(std::int32_t a) {
    const std::int32_t n = pt::TypeWords(pt::ClassType(I::memory[a]));
    return n >= 1 && interp::words_in_memory(a, n) ? n : 0;
}

StepEnd HandleGetStruct(OOVMInstruction in, StepVariant) {
    std::int32_t a = 0;
    if (!member_address(I::memory[I::sp], in.i, &a)) return access_null_pointer("nullpointer15");
    const std::int32_t n = struct_words(a);
    if (n == 0 || !interp::words_in_memory(I::sp, n)) return access_null_pointer("nullpointer15");
    if (n > 1 && !interp::stack_has_room(n - 1)) return interp::stack_overflow();
    for (std::int32_t j = 0; j < n; ++j) read_copy(a + j, I::sp + j);
    I::sp = I::sp - 1 + n;
    return interp::complete_next(n != 1);
}

StepEnd HandlePutStruct(OOVMInstruction in, StepVariant) {
    const std::int32_t o = I::memory[I::sp];
    std::int32_t a = 0;
    if (!member_address(o, in.i, &a)) return access_null_pointer("nullpointer18");
    const std::int32_t n = struct_words(a);
    if (n == 0 || !interp::words_in_memory(I::sp - n, n)) return access_null_pointer("nullpointer18");
    if (!interp::stack_holds(n + 1)) return interp::stack_underflow();
    for (std::int32_t j = n - 1; j >= 0; --j) {
        const std::int32_t s = I::sp - n + j;
        I::memory[a + j] = I::memory[s];
        interp::announce(a + j);
        if (I::flags[a + j] != nullptr || I::flags[s] != nullptr) {
            I::flags[a + j] = I::flags[s];
            I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(a + j));
        }
        I::memory[s] = 0;
        interp::announce(s);
        interp::clear_flag(s);
    }
    I::memory[I::sp] = 0;
    interp::announce(I::sp);
    I::sp -= n + 1;
    object_store_goals(o);
    return interp::complete_next(true);
}

/* ---- Statics (from OOVMHEAPSTART) ---- */

StepEnd HandleGetStatic(OOVMInstruction in, StepVariant) {
    if (!interp::stack_has_room(1)) return interp::stack_overflow();
    I::sp += 1;
    read_copy(OOVMHEAPSTART + in.i, I::sp);
    return interp::complete_next(true);
}

StepEnd HandleGetStaticStruct(OOVMInstruction in, StepVariant) {
    if (in.i2 > 0 && !interp::stack_has_room(in.i2)) return interp::stack_overflow();
    const std::int32_t a = OOVMHEAPSTART + in.i;
    for (std::int32_t j = 0; j < in.i2; ++j) {
        I::sp += 1;
        struct_copy(a + j, I::sp);
    }
    return interp::complete_next(in.i2 != 0);
}

StepEnd HandlePutStatic(OOVMInstruction in, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    const std::int32_t a = OOVMHEAPSTART + in.i;
    I::memory[a] = I::memory[I::sp];
    move_flag(I::sp, a, false);
    // The goal of the value stored, read from the static itself: the stack word may be emptied.
    static_store_goals(a, I::memory[a]);
    interp::announce(a);
    pop(1);
    return interp::complete_next(true);
}

// Moves n stack words into the n words from a: the top word goes to the last.
void store_words(std::int32_t a, std::int32_t n) {
    for (std::int32_t j = n - 1; j >= 0; --j) access_steps::move_top_to(a + j);
}

StepEnd HandlePutStaticStruct(OOVMInstruction in, StepVariant) {
    if (in.i2 > 0 && !interp::stack_holds(in.i2)) return interp::stack_underflow();
    const std::int32_t a = OOVMHEAPSTART + in.i;
    store_words(a, in.i2);
    const StoreGoalChecks& g = store_goal_checks;
    if (g.staticHasGoals != nullptr && g.staticHasGoals(a) && g.checkAllGoals != nullptr) g.checkAllGoals(a);
    return interp::complete_next(in.i2 != 0);
}

StepEnd HandlePutStaticExp(OOVMInstruction in, StepVariant) {
    const std::int32_t a = OOVMHEAPSTART + in.i;
    I::memory[a] = I::memory[I::sp];
    interp::announce(a);
    move_flag(I::sp, a, true);
    static_store_goals(a, I::memory[a]);
    return interp::complete_next(false);
}

/* ---- Locals (from fp) ---- */

StepEnd HandleLoadLocal(OOVMInstruction in, StepVariant) {
    if (!interp::stack_has_room(1)) return interp::stack_overflow();
    I::sp += 1;
    read_copy(I::fp + in.i, I::sp);
    return interp::complete_next(true);
}

StepEnd HandleLoadLocalStruct(OOVMInstruction in, StepVariant) {
    if (in.i2 > 0 && !interp::stack_has_room(in.i2)) return interp::stack_overflow();
    const std::int32_t a = I::fp + in.i;
    for (std::int32_t j = 0; j < in.i2; ++j) {
        I::sp += 1;
        struct_copy(a + j, I::sp);
    }
    return interp::complete_next(in.i2 != 0);
}

StepEnd HandleStoreLocal(OOVMInstruction in, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    const std::int32_t a = I::fp + in.i;
    I::memory[a] = I::memory[I::sp];
    interp::announce(a);
    move_flag(I::sp, a, false);
    pop(1);
    return interp::complete_next(true);
}

StepEnd HandleStoreLocalStruct(OOVMInstruction in, StepVariant) {
    if (in.i2 > 0 && !interp::stack_holds(in.i2)) return interp::stack_underflow();
    store_words(I::fp + in.i, in.i2);
    return interp::complete_next(in.i2 != 0);
}

StepEnd HandleStoreLocalExp(OOVMInstruction in, StepVariant) {
    const std::int32_t a = I::fp + in.i;
    I::memory[a] = I::memory[I::sp];
    interp::announce(a);
    move_flag(I::sp, a, true);
    return interp::complete_next(false);
}

StepEnd HandleResetLocal(OOVMInstruction in, StepVariant) {
    const std::int32_t a = I::fp + in.i;
    const std::int32_t t = in.i2;
    const std::int32_t n = pt::TypeWords(t);
    std::int32_t imageWords = 0;
    const std::int32_t* image = heap_values::TypeImage(t, &imageWords);
    const bool zero = pt::TypeClass(t) == -1;
    const std::int32_t written = zero ? n : (image != nullptr ? imageWords : 0);
    for (std::int32_t j = 0; j < written; ++j) {
        I::memory[a + j] = zero ? 0 : image[j];
        interp::announce_if(I::trackHeapWrites, a + j);
        interp::clear_flag(a + j);
    }
    return interp::complete_next(false);
}

}  // namespace

void RegisterAccessHandlers(HandlerTable& table) {
    set_handler(table, {OOGETI, OOGETF, OOGETC}, &HandleGetMember);
    set_handler(table, {OOPUTI, OOPUTF, OOPUTC}, &HandlePutMember);
    set_handler(table, {OOPUTIEXP, OOPUTFEXP, OOPUTCEXP}, &HandlePutMemberExp);
    set_handler(table, {OOGET}, &HandleGetStruct);
    set_handler(table, {OOPUT}, &HandlePutStruct);
    set_handler(table, {OOGETSTATICI, OOGETSTATICF, OOGETSTATICC}, &HandleGetStatic);
    set_handler(table, {OOGETSTATIC}, &HandleGetStaticStruct);
    set_handler(table, {OOPUTSTATICI, OOPUTSTATICF, OOPUTSTATICC}, &HandlePutStatic);
    set_handler(table, {OOPUTSTATIC}, &HandlePutStaticStruct);
    set_handler(table, {OOPUTSTATICIEXP, OOPUTSTATICFEXP, OOPUTSTATICCEXP}, &HandlePutStaticExp);
    set_handler(table, {OOLOADI, OOLOADF, OOLOADC}, &HandleLoadLocal);
    set_handler(table, {OOLOAD}, &HandleLoadLocalStruct);
    set_handler(table, {OOSTOREI, OOSTOREF, OOSTOREC}, &HandleStoreLocal);
    set_handler(table, {OOSTORE}, &HandleStoreLocalStruct);
    set_handler(table, {OOSTOREIEXP, OOSTOREFEXP, OOSTORECEXP}, &HandleStoreLocalExp);
    set_handler(table, {OORESETLOC}, &HandleResetLocal);
}
