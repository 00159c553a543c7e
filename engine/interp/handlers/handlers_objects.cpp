// Object creation and deletion: OONEW, OONEWSYMBOLIC, OONEWARRAY, OOMALLOC, OODEL, OODELARRAY,
// OOFREE (when it stays OOFREE) and OOSIZEOF.
//
// The allocators (heap_alloc.cpp) find the address; these handlers write the header word, the
// initial image and the array descriptors (heap_values.h), push the address, and clear a value's
// words and header again on deletion, releasing its place and its facts (allocator_log.h). Every request the allocator refuses (no room, a full list,
// a negative count or size, a size beyond 32 bits) raises the instruction's null-pointer error;
// OONEWSYMBOLIC tests its answer as OONEW does, and raises the symbolic-constraint error at the
// first scalar field for which no variable can be made. A deletion clears only words inside memory and
// refuses a reference that names no object, array or block start it could have made; a value
// whose first word is 0 (no class words) is deleted from that word on, as its header says. Every
// deletion takes the objects inside the value off their instance lists, as a destructor call
// would: a program may delete without calling one.
#include "allocator_log.h"
#include "handler_hooks.h"
#include "handler_ops.h"
#include "heap_values.h"
#include "interp_handlers.h"
#include "program_tables.h"

namespace {

using interp::I;
namespace pt = program_tables;
using S = OOVMSourceInfo;

StepEnd object_null_pointer(const char* site) { return interp::raise_runtime_error(OOVMNULLPOINTERERROR, site); }

bool object_in_memory(std::int32_t a) { return a > 0 && a < I::memorySize; }

// Pushes the new value's address (announced while trackStackWrites is set). The caller has
// checked the room (stack_has_room) before allocating.
void push_address(std::int32_t p) {
    I::sp += 1;
    I::memory[I::sp] = p;
    interp::announce_if(I::trackStackWrites, I::sp);
}

void record_heap_object(std::int32_t t, std::int32_t p) {
    if (I::searching != 0) return;
    HeapObjectRecord& r = I::heapObjectRecords.emplace_back();
    r.address = p;
    r.count = 1;
    r.type = S::GetTypeByIndex(t);
    const std::int32_t n = pt::TypeWords(t);
    r.words.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (std::int32_t j = 0; j < n; ++j) r.words.push_back(p + j);
}

// Sets the n words from a to 0 and clears their flags entries.
void clear_words(std::int32_t a, std::int32_t n, std::int32_t track) {
    for (std::int32_t j = 0; j < n; ++j) {
        I::memory[a + j] = 0;
        interp::announce_if(track, a + j);
        interp::clear_flag(a + j);
    }
}

// The reference on top is consumed (the caller checked in_stack(sp) before changing anything).
StepEnd pop_and_complete() {
    interp::pop_word_unchecked(false, I::trackStackWrites);
    return interp::complete();
}

StepEnd HandleNew(OOVMInstruction in, StepVariant) {
    if (!interp::stack_has_room(1)) return interp::stack_overflow();
    const std::int32_t t = in.i;
    const std::int32_t p = HandlerOps::AllocObject(t);
    if (p == 0) return object_null_pointer("nullpointer29");
    heap_values::BuildObject(t, p, I::trackHeapWrites != 0);
    push_address(p);
    const StepEnd end = interp::complete();
    record_heap_object(t, p);
    return end;
}

StepEnd HandleNewSymbolic(OOVMInstruction in, StepVariant) {
    if (!interp::stack_has_room(1)) return interp::stack_overflow();
    const std::int32_t t = in.i;
    const std::int32_t p = HandlerOps::AllocObject(t);
    if (p == 0) return object_null_pointer("nullpointer29");
    const std::int32_t size = pt::TypeWords(t);
    I::memory[p - 1] = size;
    interp::announce_if(I::trackHeapWrites, p - 1);
    std::int32_t n = 0;
    const std::int32_t* image = pt::TypeClass(t) != -1 ? heap_values::TypeImage(t, &n) : nullptr;
    for (std::int32_t j = 0; image != nullptr && j < n; ++j) {
        const std::int32_t a = p + j;
        I::memory[a] = image[j];
        interp::announce_if(I::trackHeapWrites, a);
        if (image[j] != 0) continue;
        // Scalar words of the fresh object become symbolic inputs; references and arrays do not.
        const std::int32_t kind = S::GetScalarKindAtOffset(t, j);
        if (kind != 1 && kind != 2) continue;
        SmiExpr* variable = symbolic_halves.newObjectVariable != nullptr ? symbolic_halves.newObjectVariable(a, kind) : nullptr;
        // A field that gets no variable (the tables are full) would silently stay concrete where
        // the program declared an input. The object made so far stays, as after other checks.
        if (variable == nullptr) return interp::raise_runtime_error(OOVMSYMCONSTRAINTERROR, "symconstraint");
        I::flags[a] = variable;
        I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(a));
    }
    push_address(p);
    const StepEnd end = interp::complete();
    record_heap_object(t, p);
    return end;
}

StepEnd HandleNewArray(OOVMInstruction in, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    const std::int32_t t = in.i;
    const std::int32_t top = I::sp;
    if (I::flags[top] != nullptr) {
        // A symbolic length is fixed to one element when the path allows it.
        interp::announce(top);
        if (symbolic_halves.fixArrayCount == nullptr || !symbolic_halves.fixArrayCount()) {
            return object_null_pointer("nullpointer30");
        }
    }
    const std::int32_t n = I::memory[top];
    const std::int32_t p = HandlerOps::AllocArray(t, n);
    if (p == 0) return object_null_pointer("nullpointer31");
    heap_values::BuildArray(t, n, p, I::trackHeapWrites != 0);
    I::memory[top] = p;
    interp::announce_if(I::trackStackWrites, top);
    heap_values::BuildArrayDescriptor(t, n, p);
    return interp::complete_pc(I::pc + 1);
}

StepEnd HandleMalloc(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    const std::int32_t top = I::sp;
    const std::int32_t n = I::memory[top];
    const std::int32_t p = HandlerOps::AllocBlock(n);
    if (p == 0) return object_null_pointer("nullpointer32");
    I::memory[p - 1] = n;
    interp::announce_if(I::trackHeapWrites, p - 1);
    I::memory[top] = p;
    interp::announce_if(I::trackStackWrites, top);
    interp::clear_flag(top);  // the address is concrete, whatever the size was
    return interp::complete_pc(I::pc + 1);
}

StepEnd HandleDelete(OOVMInstruction, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    const std::int32_t r = I::memory[I::sp];
    if (!object_in_memory(r)) return object_null_pointer("nullpointer35");
    // A first word of 0 (a value without class words, or an object deleted before) has the
    // subobject offset 0: the value starts at r and its header says how far to clear. Any other
    // word must name a class, so that its offset comes from the class table.
    const std::int32_t k = I::memory[r];
    if (k != 0 && !pt::IsClass(k)) return object_null_pointer("nullpointer35");
    const std::int32_t q = k == 0 ? r : r - pt::SubobjectOffset(k);
    if (!object_in_memory(q)) return object_null_pointer("nullpointer35");
    const std::int32_t size = I::memory[q - 1];
    if (size >= 0) {
        if (!interp::words_in_memory(q, size)) return object_null_pointer("nullpointer35");
        clear_words(q - 1, size + 1, I::trackHeapWrites);
        interp::drop_instances(q, size);
        allocator_log::ReleaseValue(q);
    }
    return pop_and_complete();
}

StepEnd HandleDeleteArray(OOVMInstruction, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    const std::int32_t r = I::memory[I::sp];
    if (!object_in_memory(r)) return object_null_pointer("nullpointer36");
    const std::int32_t n = I::memory[r - 1];
    if (n > 0 && !interp::words_in_memory(r, n)) return object_null_pointer("nullpointer36");
    if (n > 0) clear_words(r, n, 1);
    clear_words(r - 1, 1, I::trackHeapWrites);
    interp::drop_instances(r, n);
    allocator_log::ReleaseValue(r);
    return pop_and_complete();
}

StepEnd HandleFree(OOVMInstruction, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    const std::int32_t r = I::memory[I::sp];
    // Only the start of a live block made by OOMALLOC can be freed.
    if (!object_in_memory(r) || static_cast<std::size_t>(r) >= I::blockWordNumber.size() ||
        I::blockWordNumber[static_cast<std::size_t>(r)] != 1 || I::memory[r - 1] <= 0) {
        return object_null_pointer("nullpointer34");
    }
    const std::int32_t n = I::memory[r - 1];
    if (!interp::words_in_memory(r, n)) return object_null_pointer("nullpointer34");
    clear_words(r, n, 1);
    clear_words(r - 1, 1, I::trackHeapWrites);
    interp::drop_instances(r, n);
    allocator_log::ReleaseValue(r);
    return pop_and_complete();
}

StepEnd HandleSizeOf(OOVMInstruction in, StepVariant) {
    if (!interp::push_word(in.i)) return StepEnd::RuntimeError;
    return interp::complete();
}

}  // namespace

void RegisterObjectHandlers(HandlerTable& table) {
    set_handler(table, {OONEW}, &HandleNew);
    set_handler(table, {OONEWSYMBOLIC}, &HandleNewSymbolic);
    set_handler(table, {OONEWARRAY}, &HandleNewArray);
    set_handler(table, {OOMALLOC}, &HandleMalloc);
    set_handler(table, {OODEL}, &HandleDelete);
    set_handler(table, {OODELARRAY}, &HandleDeleteArray);
    set_handler(table, {OOFREE}, &HandleFree);
    set_handler(table, {OOSIZEOF}, &HandleSizeOf);
}
