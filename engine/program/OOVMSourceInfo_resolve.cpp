// Link passes over the bodies and the classes' virtual functions: jump targets, virtual-function
// tables, call resolution and return frame sizes.
#include <algorithm>
#include <deque>
#include <unordered_map>

#include "OOVMSourceInfo.h"
#include "classmap_reports.h"
#include "engine_errors.h"
#include "record_tokens.h"
#include "user_libraries.h"

namespace {

// The text after the first "::" (a virtual-function list entry without its defining class).
std::string after_first_scope(const std::string& text) {
    // Turns "A::R||f||P" into "R||f||P", the form in which an override and the function it
    // overrides compare equal.
    const std::size_t pos = text.find("::");
    return pos == std::string::npos ? std::string() : text.substr(pos + 2);
}

// The class named by a view: the text after its last ':' (the whole view without one).
std::string class_of_view(const std::string& view) {
    // One ':' is enough to find both kinds of step: "A::B" and "A::VIRTUAL:B" both give "B".
    const std::size_t pos = view.rfind(':');
    return pos == std::string::npos ? view : view.substr(pos + 1);
}

}  // namespace

// Stores each jump as a distance relative to its own position. A label at 5 and a jump at 2 give 5
// - 2 + 1 = 4, and the target is position + operand - 1; a label at 2 and a jump at 5 give -2.
void OOVMSourceInfo::ResolveJumpTargets() {
    for (const auto& [sig, fn] : functionMap) {
        std::int32_t k = 1;
        for (const auto& instr : fn->body) {
            const std::int32_t op = instr->opcode;
            if (op == OOJMP || op == OOJMPZERO || op == OOJMPNZERO) {
                // Labels resolve within their own body only.
                const auto it = fn->labels.find(instr->text);
                if (it == fn->labels.end()) {
                    errorcontainer_add("FUNCTION <" + sig + "> -- Unknown jump label <" + instr->text + ">");
                    // The same formula with label position 0, so the operand is defined even
                    // though the label is unknown.
                    instr->i = 1 - k;
                } else {
                    instr->i = it->second - k + 1;
                }
            }
            // Counts labels too, just as the reader did when it recorded their positions.
            ++k;
        }
    }
}

// Works in stages, each a full loop over the classes because it reads results of other classes:
// first the virtual functions each class defines itself, then each class's vtable, then per view
// the pairs from the view class's slots to the slots of the class, and last the runtime tables of
// function indices.
void OOVMSourceInfo::ComputeVirtualFunctionTables() {
    for (const auto& [name, cls] : classMap) {
        cls->ownVirtualFunctions.clear();
        for (const OOVMFunctionMap* map : {&cls->virtFunctions, &cls->synVirtFunctions, &cls->virtDestructors}) {
            // The key leaves out the class, so definitions in different classes meet under one
            // key. Should two of the three maps hold the same key, the later map in the list wins.
            for (const auto& [sig, fn] : *map) cls->ownVirtualFunctions[StripClassFromSignature(sig)] = fn;
        }
    }
    // The first definition met breadth first from the class, the class itself first, is the one its
    // objects run. Each class is walked once, so a cyclic hierarchy cannot make the walk endless.
    for (const auto& [name, cls] : classMap) {
        std::set<std::string> seen;
        std::set<std::string> found;
        std::set<const OOVMSourceClass*> visited{cls.get()};
        std::deque<const OOVMSourceClass*> queue{cls.get()};
        while (!queue.empty()) {
            const OOVMSourceClass* x = queue.front();
            queue.pop_front();
            for (const auto& [s, fn] : x->ownVirtualFunctions) {
                // If B derives from A and both define s, B is met first: "B::s" goes into the
                // table and "A::s" is passed over because s has been seen.
                if (seen.insert(s).second) found.insert(x->name + "::" + s);
            }
            for (const auto* names : {&x->superClasses, &x->virtualSuperClasses}) {
                for (const std::string& super : *names) {
                    const OOVMSourceClass* k = FindClass(super);
                    if (k != nullptr && visited.insert(k).second) queue.push_back(k);
                }
            }
        }
        // The slots follow the sorted text, which starts with the defining class. The same
        // function can therefore have different slots in a base and in a derived class, and that
        // is why the pairs below are needed.
        cls->vtable.assign(found.begin(), found.end());
    }
    for (const auto& [name, cls] : classMap) {
        cls->vtableViews.clear();
        // Slot (from 1) of each signature without its defining class; the first entry wins.
        std::unordered_map<std::string, std::int32_t> slot_of;
        for (std::size_t k = 0; k < cls->vtable.size(); ++k) {
            slot_of.emplace(after_first_scope(cls->vtable[k]), static_cast<std::int32_t>(k) + 1);
        }
        for (const std::string& view : cls->views) {
            // Creates the view's entry even when its class is missing; it then stays empty and
            // leads to a table holding just the unused slot 0.
            OOVMIndexPairs& pairs = cls->vtableViews[view];
            const std::string vclass = class_of_view(view);
            if (classmapprecheck(vclass) == 0) continue;
            const OOVMSourceClass& v = *FindClass(vclass);
            std::int32_t k = 1;
            // Pairs slot k of the view's class with the slot of the same signature in this class.
            // The counter advances after an error as well, so the remaining pairs keep the right
            // slots.
            for (const std::string& text : v.vtable) {
                const std::string s = after_first_scope(text);
                const auto it = slot_of.find(s);
                if (it == slot_of.end()) {
                    errorcontainer_add("Error computing virtual function table for function <" + s + ">");
                } else {
                    pairs.emplace_back(k, it->second);
                }
                ++k;
            }
        }
    }
    // Sized to be indexed by class index, with at least one element; assigning afresh drops the
    // tables of an earlier link.
    VirtualFunctionTables.assign(static_cast<std::size_t>(std::max(NextClassIndex, 1)), {});
    for (const auto& [name, cls] : classMap) {
        for (const auto& [view, pairs] : cls->vtableViews) {
            std::int32_t m = 0;
            for (const auto& pair : pairs) m = std::max(m, pair.first);
            // One element more than the highest slot, because slots count from 1. Slots that get
            // no function keep 0.
            std::vector<std::int32_t> table(static_cast<std::size_t>(m) + 1, 0);
            for (const auto& [k, j] : pairs) {
                // Rebuilds the full signature, each cut taking the next piece off the front:
                // "A::R||f||P" gives A, R and f, leaves P, and becomes "R||A::f||P", the form of
                // the keys in functionIndexMap.
                std::string rest = cls->vtable[static_cast<std::size_t>(j) - 1];
                const std::string defining = cut_token(rest, "::");
                const std::string ret = cut_token(rest, "||");
                const std::string fname = cut_token(rest, "||");
                const std::string full = ret + "||" + defining + "::" + fname + "||" + rest;
                const auto it = functionIndexMap.find(full);
                if (it == functionIndexMap.end()) {
                    errorcontainer_add("Error computing virtual function table for function <" + full + ">");
                    continue;
                }
                // A function known by signature but without a body is entered as -1, apart from
                // the 0 of an empty slot. The dereference relies on each indexed signature also
                // being in functionMap.
                table[static_cast<std::size_t>(k)] = FindFunction(full)->body.empty() ? -1 : it->second;
            }
            const std::int32_t ci = GetClassIndex(view);
            // A view without a class index of its own gets no table.
            if (ci > 0 && ci < static_cast<std::int32_t>(VirtualFunctionTables.size())) {
                VirtualFunctionTables[static_cast<std::size_t>(ci)] = std::move(table);
            }
        }
    }
}

namespace {

// Splits "R||name||params" at its first two "||".
void split_signature(std::string rest, std::string& ret, std::string& name, std::string& params) {
    // The order of the cuts matters, as each one shortens the rest; what remains, further "||"
    // included, is the parameter part.
    ret = cut_token(rest, "||");
    name = cut_token(rest, "||");
    params = std::move(rest);
}

void unresolved(const std::string& fn, const char* what, const std::string& callee) {
    errorcontainer_add("FUNCTION <" + fn + "> -- " + what + " <" + callee + ">");
}

}  // namespace

// Writes the callee into each call instruction, by function index, external slot or vtable slot.
// It needs functionIndexMap and the vtables complete. A call that cannot be resolved is reported
// and the pass goes on, so one link collects the errors of all bodies.
void OOVMSourceInfo::ResolveCalls() {
    for (const auto& [sig, fn] : functionMap) {
        for (const auto& instr : fn->body) {
            const std::int32_t op = instr->opcode;
            if (op == OOCALLSTATIC) {
                const std::string& n = instr->text;
                // A function of the program takes precedence over an external one of the same
                // signature. Its index is stored even when the body is empty, and the error is
                // reported as well.
                if (const auto it = functionIndexMap.find(n); it != functionIndexMap.end()) {
                    instr->i = it->second;
                    if (FindFunction(n)->body.empty()) unresolved(sig, "Unresolved static function call", n);
                    continue;
                }
                std::int32_t slot = 0;
                const ExternalBinding binding = bind_external_function(n, slot);
                if (binding == ExternalBinding::TooManyArguments) {
                    unresolved(sig, "Too many arguments (must be <= 2) in external function call", n);
                } else if (binding == ExternalBinding::TableFull) {
                    unresolved(sig, "Too many external functions (at most 9999) at call", n);
                } else if (binding == ExternalBinding::Bound) {
                    // The opcode changes only once a slot is bound, so a failed binding leaves the
                    // instruction as it was.
                    instr->opcode = OOCALLEXTERNAL;
                    instr->i = slot;
                } else {
                    unresolved(sig, "Unresolved static function call", n);
                }
            } else if (op == OOCALLNONVIRTUAL) {
                const std::string c = first_field(instr->text);
                const std::string r = text_after_first_field(instr->text);
                // A callee that already names its class is looked up exactly as written, without a
                // search through the bases.
                if (r.find("::") != std::string::npos) {
                    const auto it = functionIndexMap.find(r);
                    if (it != functionIndexMap.end()) instr->i = it->second;
                    if (it == functionIndexMap.end() || FindFunction(r)->body.empty()) {
                        unresolved(sig, "Unresolved member function call", r);
                    }
                    continue;
                }
                std::string ret, name, params;
                split_signature(r, ret, name, params);
                bool found = false;
                if (const OOVMSourceClass* start = FindClass(c)) {
                    // Breadth first: the class, then its SCLASS bases before its VSCLASS bases.
                    std::set<const OOVMSourceClass*> visited{start};
                    std::deque<const OOVMSourceClass*> queue{start};
                    while (!queue.empty() && !found) {
                        const OOVMSourceClass* k = queue.front();
                        queue.pop_front();
                        // Tries the signature with each visited class put in: for R, f and P in
                        // class A the key is "R||A::f||P", then the same with A's bases. The
                        // nearest definition wins, and the visited set keeps diamonds and cycles
                        // from repeating.
                        const auto it = functionIndexMap.find(ret + "||" + k->name + "::" + name + "||" + params);
                        if (it != functionIndexMap.end()) {
                            instr->i = it->second;
                            found = true;
                            break;
                        }
                        for (const auto* names : {&k->superClasses, &k->virtualSuperClasses}) {
                            for (const std::string& super : *names) {
                                if (classmapprecheck(super) == 0) continue;  // never search a missing class
                                const OOVMSourceClass* b = FindClass(super);
                                if (visited.insert(b).second) queue.push_back(b);
                            }
                        }
                    }
                }
                if (!found) unresolved(sig, "Unresolved member function call", r);
            } else if (op == OOCALLVIRTUAL || op == OOTHREADNEW) {
                const std::string c = first_field(instr->text);
                const std::string r = text_after_first_field(instr->text);
                const OOVMSourceClass* cls = FindClass(c);
                if (cls == nullptr) {
                    unresolved(sig, "Unresolved member function call", r);
                    continue;
                }
                std::string ret, name, params;
                split_signature(r, ret, name, params);
                bool found = false;
                // Searches the table of the class named in the call, not that of the object's
                // class. A signature occurs there once at most, so the first match is enough.
                for (std::size_t slot = 0; slot < cls->vtable.size(); ++slot) {
                    std::string entry = cls->vtable[slot];
                    const std::string implementer = cut_token(entry, "::");
                    if (entry != r) continue;
                    // Counted from 1 to match the runtime tables, whose element k stands for slot
                    // k of the view's class.
                    instr->i = static_cast<std::int32_t>(slot) + 1;
                    // Keeps the implementation seen from the named class next to the slot; it is 0
                    // if that signature has no index.
                    instr->i2 = GetFunctionIndex(ret + "||" + implementer + "::" + name + "||" + params);
                    found = true;
                    break;
                }
                if (!found) unresolved(sig, "Unresolved virtual function call", r);
            }
        }
    }
}

// Adds up the words of the parameters and locals plus one for the object of a member function.
// Parameters of sizes 1 and 2 with a local of size 4 make 7, or 8 in a member function. The type
// pointers must be set by now, as they are dereferenced without a test.
void OOVMSourceInfo::SetReturnFrameSizes() {
    for (const auto& [sig, fn] : functionMap) {
        // A function with neither parameters nor locals keeps a frame of 1, whether or not it is a
        // member function.
        std::int64_t frame = 1;
        if (!fn->paramTypes.empty() || !fn->localTypes.empty()) {
            frame = IsMemberFunction(*fn);
            for (const OOVMSourceType* t : fn->paramTypes) frame += t->size;
            for (const OOVMSourceType* t : fn->localTypes) frame += t->size;
        }
        const std::int32_t result = fn->returnType != nullptr ? fn->returnType->size : 0;
        for (const auto& instr : fn->body) {
            // Relies on the return opcodes being numbered in one unbroken run from OORET to
            // OORETN.
            if (instr->opcode < OORET || instr->opcode > OORETN) continue;
            instr->i = static_cast<std::int32_t>(frame);
            // OORETN alone also carries the size of the result, which is 0 for a function without
            // a return type.
            if (instr->opcode == OORETN) instr->i2 = result;
        }
    }
}
