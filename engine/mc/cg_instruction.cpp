// One OOVM instruction as one guarded command, with the operand-stack depth of the body.
#include <string>

#include "OOVMSourceInfo.h"
#include "guarded_commands.h"
#include "record_tokens.h"

namespace {

using S = OOVMSourceInfo;

// False for an unknown type and for size 0, so callers need no null test of their own.
bool one_word(const OOVMSourceType* type) { return type != nullptr && type->size == 1; }

std::string slot(const std::string& p, std::int32_t n) { return p + "_s_" + std::to_string(n); }

// Replaces each :: by ^^ and adds the prefix: A::x becomes S_A^^x. The extra increment skips the
// second colon.
std::string static_name(const std::string& name) {
    std::string out;
    out.reserve(name.size() + 2);
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            out += "^^";
            ++i;
        } else {
            out += name[i];
        }
    }
    return "S_" + out;
}

// The argument words of a call of callee (index q) from the body with prefix p at depth d: entry 0
// is the object of a member (or the first parameter of a free function); a parameter that is not
// one word leaves its entry empty. A free function's j-th parameter goes to local j - 1 from slot
// d - n + j, so that its last one is the top of the stack.
CGArguments call_arguments(const OOVMSourceFunction& caller, std::int32_t k, const std::string& p,
                           const OOVMSourceFunction& callee, std::int32_t q, std::int32_t d, std::int32_t& n) {
    const bool member = S::IsMemberFunction(callee) != 0;
    // n counts stack slots, including those of parameters that get no assignment, because the
    // caller lowers the depth by n. For a member with two one-word parameters at depth 5, n is 3
    // and entries 0, 1 and 2 come from slots 3, 4 and 5.
    n = static_cast<std::int32_t>(callee.paramTypes.size()) + (member ? 1 : 0);
    CGArguments args(static_cast<std::size_t>(n), nullptr);
    if (n == 0) return args;
    const std::string local = "f_" + std::to_string(q) + "_l_";
    auto assign = [&](std::int32_t entry, std::int32_t from) {
        args[static_cast<std::size_t>(entry)] =
            cg_new_command(CGASS, &caller, nullptr, k, from, local + std::to_string(entry) + "=" + slot(p, from));
    };
    const std::int32_t first = member ? 1 : 0;
    if (member) assign(0, d - n + 1);
    for (std::size_t j = 1; j <= callee.paramTypes.size(); ++j) {
        // The skipped parameter still occupies its slot and its entry number, so the following
        // ones keep their positions.
        if (!one_word(callee.paramTypes[j - 1])) continue;
        const auto entry = static_cast<std::int32_t>(j) - 1 + first;
        assign(entry, d - n + 1 + entry);
    }
    return args;
}

// A result of any size other than 0 takes one slot, though a return assignment is made just for
// results of one word.
std::int32_t return_words(const OOVMSourceFunction& fn) { return fn.returnType != nullptr && fn.returnType->size != 0 ? 1 : 0; }

void static_call(CGCommand& c, const OOVMSourceInstruction& instr, const OOVMSourceFunction& fn,
                 std::int32_t& d, std::int32_t k, const std::string& p) {
    c.kind = CGCALL;
    const OOVMSourceFunction* callee = S::GetFunctionByIndex(instr.i);
    if (callee == nullptr) return;  // an unresolved call: nothing to follow, nothing assigned
    std::int32_t n = 0;
    c.callee = callee;
    c.arguments = call_arguments(fn, k, p, *callee, instr.i, d, n);
    // The arguments are popped and the result takes the lowest freed slot. At depth 5 with three
    // arguments and a one-word result, d becomes 3 and the body of function 2 gets f_2_s_3=f_9_ret
    // from callee 9. The arguments must be built before this, as they name slots by the old depth.
    d = d - n + return_words(*callee);
    if (one_word(callee->returnType)) {
        c.returnAssignment = cg_new_command(CGASS, &fn, nullptr, k, d, slot(p, d) + "=f_" + std::to_string(instr.i) + "_ret");
    }
}

void virtual_call(CGCommand& c, const OOVMSourceInstruction& instr, const OOVMSourceFunction& fn,
                  std::int32_t& d, std::int32_t k, const std::string& p) {
    c.kind = CGVCALL;
    const OOVMSourceFunction* declared = S::GetFunctionByIndex(instr.i2);
    // Treated like an unresolved static call: kind CGCALL with a null callee and the depth
    // unchanged.
    if (declared == nullptr) {
        c.kind = CGCALL;
        return;
    }
    // The signature is taken apart so that the same method can be looked up in each class of the
    // set. With return part R and remainder f, class B is searched as R||B::f.
    const std::string cls = S::ClassOfSignature(declared->signature);
    std::string rest = S::StripClassFromSignature(declared->signature);
    const std::string ret = cut_token(rest, "||");
    // The class set: the declaring class and its subclasses.
    std::int32_t after = d;
    bool found = false;
    const auto closure = S::classGraph.backwardClosure.find(S::GetClassIndex(cls));
    if (closure != S::classGraph.backwardClosure.end()) {
        for (const std::int32_t x : closure->second) {
            const std::string signature = ret + "||" + S::GetClassNameByIndex(x) + "::" + rest;
            const OOVMSourceFunction* target = S::FindFunction(signature);
            // A class that does not define the method, or has it without a body, contributes no
            // target.
            if (target == nullptr || target->body.empty()) continue;
            const std::int32_t q = S::GetFunctionIndex(signature);
            std::int32_t n = 0;
            c.targets.emplace(q, target);
            // callee, arguments and returnAssignment are overwritten by each target, so after the
            // loop they describe the last one. With several targets the maps are what counts; with
            // one target these fields are already right for a plain call.
            c.callee = target;
            c.arguments = call_arguments(fn, k, p, *target, q, d, n);
            c.targetArguments[target] = c.arguments;
            after = d - n + return_words(*target);
            // Cleared so that a target without a one-word result does not keep the assignment of
            // the target before it.
            c.returnAssignment = nullptr;
            if (one_word(target->returnType)) {
                c.returnAssignment = cg_new_command(CGASS, &fn, nullptr, k, after, slot(p, after) + "=f_" + std::to_string(q) + "_ret");
                c.targetReturns[target] = c.returnAssignment;
            }
            found = true;
        }
    }
    if (!found) {
        // No implementation with a body: a call of nothing, whose depth follows the declared method.
        const std::int32_t n = static_cast<std::int32_t>(declared->paramTypes.size()) + 1;
        after = d - n + return_words(*declared);
    }
    d = after;
    // One target needs no dispatch and is handled as a static call through callee and arguments.
    // With no target, callee stays null and the arguments stay empty, so cg_write_command writes
    // CGNONE.
    if (c.targets.size() <= 1) {
        c.kind = CGCALL;
        c.targets.clear();
        c.targetArguments.clear();
        c.targetReturns.clear();
    }
}

}  // namespace

// d is both input and output: it numbers the top slot before the instruction and is left at the
// top slot after it. The caller passes the same variable through the whole body in order.
CGCommand* cg_translate_instruction(const OOVMSourceInstruction& instr, const OOVMSourceFunction& fn,
                                    std::int32_t& d, std::int32_t k) {
    const std::string p = "f_" + std::to_string(k);
    CGCommand* c = cg_new_command(CGNONE, &fn, &instr, k, d, p);
    const std::string& n = instr.text;
    // Records d as it is at the call, so its place relative to a change of d matters. A push
    // raises d first to name the new slot; a pop calls set first to name the slot being removed.
    auto set = [&](std::int32_t kind, std::string text) {
        c->kind = kind;
        c->depth = d;
        c->text = std::move(text);
    };
    auto binary = [&](const char* op) {
        // The left operand lies one below the top and receives the result. At depth 4 in function
        // 1, an addition gives f_1_s_3=f_1_s_3 + f_1_s_4 and leaves depth 3.
        --d;
        set(CGASS, slot(p, d) + "=" + slot(p, d) + op + slot(p, d + 1));
    };
    switch (instr.opcode) {
    case OOCALLSTATIC: case OOCALLNONVIRTUAL:
        // A call's content lies in its arguments and targets, so the prefix is dropped from the
        // text. Its depth is the one after the call, unlike that of a jump or a store.
        c->text.clear();
        static_call(*c, instr, fn, d, k, p);
        c->depth = d;
        break;
    case OOCALLVIRTUAL:
        c->text.clear();
        virtual_call(*c, instr, fn, d, k, p);
        c->depth = d;
        break;
    // Fills the variable that the caller's return assignment reads, such as f_9_ret for function
    // 9.
    case OORETI: case OORETF: case OORETD: case OORETREF: case OORETC:
        set(CGASS, p + "_ret=" + slot(p, d));
        --d;
        break;
    case OOJMP: case OOJMPREL:
        set(CGJMP_INSTR, p);
        // Mode 2 jumps unconditionally and reads no slot, so the depth stays.
        c->jumpMode = 2;
        break;
    case OOJMPZERO: case OOJMPNZERO:
        set(CGJMP_INSTR, p);
        // Mode 0 jumps when the slot is zero, mode 1 when it is not. The depth is lowered after
        // set, because the guard names the popped slot.
        c->jumpMode = instr.opcode == OOJMPZERO ? 0 : 1;
        --d;
        break;
    case OOIFI: set(CGASS, slot(p, d) + "=" + slot(p, d) + " /= 0"); break;
    case OOIFNOTI: set(CGASS, slot(p, d) + "=" + slot(p, d) + " = 0"); break;
    case OOIFEQI: binary(" = "); break;
    case OOIFLI: binary(" < "); break;
    case OOIFLEI: binary(" <= "); break;
    case OOIFGI: binary(" > "); break;
    case OOIFGEI: binary(" >= "); break;
    case OOIFNEQI: binary(" /= "); break;
    case OOIFANDI: binary(" and "); break;
    case OOIFORI: binary(" or "); break;
    case OOADDI: binary(" + "); break;
    case OOSUBI: binary(" - "); break;
    case OOMULI: binary(" * "); break;
    case OODIVI: binary(" / "); break;
    case OOGETSTATICI: case OOGETSTATICC:
        // Pushes the address; cg_translate_function appends the command that loads the value
        // through it.
        ++d;
        set(CGASS, slot(p, d) + "=adrs$" + n);
        break;
    case OOPUTSTATICI: case OOPUTSTATICC:
        set(CGASS, static_name(n) + "=" + slot(p, d));
        --d;
        break;
    case OOLOADI: case OOLOADF: case OOLOADD: case OOLOADC:
        ++d;
        set(CGASS, slot(p, d) + "=" + p + "_l_" + std::to_string(instr.i));
        break;
    case OOSTOREI: case OOSTOREF: case OOSTORED: case OOSTOREC:
        set(CGASS, p + "_l_" + std::to_string(instr.i) + "=" + slot(p, d));
        --d;
        break;
    case OOLOADADR:
        ++d;
        set(CGASS, slot(p, d) + "=adr$" + p + "_l_" + std::to_string(instr.i));
        break;
    case OOGETADR: {
        const OOVMSourceClass* cls = S::GetClassByIndex(instr.i2, false);
        const std::string member = S::GetMemberNameByOffset(instr.i2, instr.i);
        const OOVMSourceType* type = nullptr;
        // type stays null for an unknown class or member, which leads to TOPADR. It is set just
        // when cls was found, so the one_word test below also covers the use of cls->name.
        if (cls != nullptr) {
            const auto it = cls->memberTypes.find(member);
            if (it != cls->memberTypes.end()) type = it->second;
        }
        if (one_word(type)) {
            set(CGASS, slot(p, d) + "=compadr$" + cls->name + "$" + member + "$" + slot(p, d));
        } else {
            set(CGASS, slot(p, d) + "=TOPADR");
        }
        break;
    }
    case OOGETSTATICADR:
        ++d;
        set(CGASS, slot(p, d) + (instr.i2 == 1 ? "=adrs$" + n : std::string("=TOPADR")));
        break;
    case OOGETARRAYADR:
        // Two operands become one address, and the element chosen is not tracked.
        --d;
        set(CGASS, slot(p, d) + "=TOPADR");
        break;
    case OOGETFROMADR:
        if (one_word(S::GetTypeByIndex(instr.i))) {
            set(CGASS, slot(p, d) + "=index$" + slot(p, d));
        } else {
            set(CGNONE, p);
        }
        break;
    case OOPUTFROMADR:
        // The address is on top and the value below it: at depth 5 in function 1 the store is
        // index$f_1_s_5=f_1_s_4, and depth 3 remains. Both slots are popped for other types as
        // well, without an assignment.
        if (one_word(S::GetTypeByIndex(instr.i))) {
            set(CGASS, "index$" + slot(p, d) + "=" + slot(p, d - 1));
            d -= 2;
        } else {
            d -= 2;
            set(CGNONE, p);
        }
        break;
    // The text lacks the thread number, which is unknown during translation. Kind CGNONE leads
    // cg_write_command to the branch that completes it by opcode; CGASS would write it unfinished.
    case OOATOMICBEGIN: set(CGNONE, "S_ATOMIC="); break;
    case OOATOMICEND: set(CGASS, "S_ATOMIC=0"); break;
    case OOWAIT: set(CGNONE, "S_ATOMIC=0|S_AWAKE_"); break;
    case OONOTIFY: set(CGNONE, "S_AWAKE_"); break;
    case OOCONSTI: case OOCONSTF: case OOCONSTD: case OOCONSTC:
        ++d;
        set(CGASS, slot(p, d) + "=" + std::to_string(instr.i));
        break;
    case OOCASTREF: {
        set(CGCAST, p);
        std::string rest = n;
        // The operand holds both class names, as in A|B. An empty second name may be filled in
        // later by complete_cast.
        c->firstClass = cut_token(rest, "|");
        c->secondClass = rest;
        break;
    }
    case OONEWARRAY:
        ++d;
        set(CGASS, slot(p, d) + "=TOPADR");
        break;
    case OODEL: case OODELARRAY: case OOTHREADSTART: case OOTHREADSTOP:
        set(CGNONE, p);
        --d;
        break;
    case OONONDETI: set(CGASS, slot(p, d) + "=TOPINT"); break;
    // The two limits on the stack are replaced by a single TOPINT, so the range itself is not
    // kept.
    case OOSYMBOLICIUPDOWNLIMIT:
        --d;
        set(CGASS, slot(p, d) + "=TOPINT");
        break;
    // Jumps take their target from the operand text too, so label and jump match once both get the
    // same instance suffix.
    case OOLABEL: set(CGLABEL, n); break;
    case OOPUTI: case OOPUTF: case OOPUTD: case OOPUTC:
        d -= 2;
        set(CGNONE, p);
        break;
    // These have no assignment in the program, but their effect on the depth must still be
    // followed, or the slot names of all later instructions in the body would be shifted.
    case OOIFEQF: case OOIFLF: case OOIFLEF: case OOIFGF: case OOIFGEF: case OOIFNEQF:
    case OOPUTIEXP: case OOPUTFEXP: case OOPUTDEXP: case OOPUTCEXP:
    case OOPUTSTATICF: case OOPUTSTATICD: case OOPUTSTATIC: case OONOTIFYALL:
    case OOADDF: case OOADDD: case OOSUBF: case OOSUBD: case OOMULF: case OOMULD: case OODIVF: case OODIVD:
    case OOTHREADRESUME:
        --d;
        set(CGNONE, p);
        break;
    case OOGETSTATICF: case OOGETSTATICD: case OOGETSTATIC: case OONEW:
        ++d;
        set(CGNONE, p);
        break;
    default:
        set(CGNONE, p);
        break;
    }
    return c;
}
