// Declaration and definition lines: CONS, DES, FCT and VAR inside a class, VAR at the top level,
// and FCTBEGIN.
#include <algorithm>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "record_tokens.h"

namespace {

// CONS and DES: the binding word alone decides (VIRT, then MEMBER); the storage word is not
// examined.
void read_structor_declaration(OOVMSourceClass& cls, std::string line, std::vector<std::string>& virt,
                               std::vector<std::string>& member, const char* what) {
    cut_token(line, "|");  // storage
    const std::string binding = cut_token(line, "|");
    const std::string ret = cut_token(line, "||");
    // An unknown binding word leaves the pointer null, so nothing is stored and the error below is
    // the only trace.
    std::vector<std::string>* list = binding == "VIRT" ? &virt : binding == "MEMBER" ? &member : nullptr;
    if (list == nullptr) {
        // The leading words have already been cut from the line, so the message shows only what
        // follows the return type.
        errorcontainer_add(std::string("Wrong ") + what + " declaration: <" + line + ">");
        return;
    }
    // The entry has the form return||Class::rest, the text that ReadFunctionDefinition later
    // compares with a definition. In class A, the line NORM|VIRT|OOVOID||f stores OOVOID||A::f in
    // the list for VIRT.
    list->push_back(ret + "||" + cls.name + "::" + line);
}

// Compares whole strings, so a definition matches its declaration only when return type, class and
// the rest agree character by character.
bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

void OOVMSourceInfo::ReadConstructorDeclaration(OOVMSourceClass& cls, std::string line) {
    read_structor_declaration(cls, std::move(line), cls.virtConstructorDecls, cls.memberConstructorDecls,
                              "constructor");
}

void OOVMSourceInfo::ReadDestructorDeclaration(OOVMSourceClass& cls, std::string line) {
    read_structor_declaration(cls, std::move(line), cls.virtDestructorDecls, cls.memberDestructorDecls,
                              "destructor");
}

// Storage and binding together pick one of six lists. The cuts must run in this order, because
// each one takes its word off the front of the line and leaves the rest for the next.
void OOVMSourceInfo::ReadMemberFunctionDeclaration(OOVMSourceClass& cls, std::string line) {
    const std::string storage = cut_token(line, "|");
    const std::string binding = cut_token(line, "|");
    const std::string ret = cut_token(line, "||");
    std::vector<std::string>* list = nullptr;
    if (storage == "SYN") {
        list = binding == "STATIC"   ? &cls.synStaticFunctionDecls
               : binding == "MEMBER" ? &cls.synMemberFunctionDecls
               : binding == "VIRT"   ? &cls.synVirtFunctionDecls
                                     : nullptr;
    } else if (storage == "NORM") {
        list = binding == "STATIC"   ? &cls.staticFunctionDecls
               : binding == "MEMBER" ? &cls.memberFunctionDecls
               : binding == "VIRT"   ? &cls.virtFunctionDecls
                                     : nullptr;
    }
    // Reached by an unknown storage word as well as by an unknown binding; both leave the pointer
    // null.
    if (list == nullptr) {
        errorcontainer_add("Wrong function declaration: <" + line + ">");
        return;
    }
    list->push_back(ret + "||" + cls.name + "::" + line);
}

// Variables know only STATIC and MEMBER, so VIRT ends in the error here. The entry has no return
// part: it is Class::rest, which RegisterMemberTypes later splits into the name and the type text.
void OOVMSourceInfo::ReadMemberVariableDeclaration(OOVMSourceClass& cls, std::string line) {
    const std::string storage = cut_token(line, "|");
    const std::string binding = cut_token(line, "|");
    std::vector<std::string>* list = nullptr;
    if (storage == "SYN") {
        list = binding == "STATIC" ? &cls.synStaticVarDecls : binding == "MEMBER" ? &cls.synMemberVarDecls : nullptr;
    } else if (storage == "NORM") {
        list = binding == "STATIC" ? &cls.staticVarDecls : binding == "MEMBER" ? &cls.memberVarDecls : nullptr;
    }
    if (list == nullptr) {
        errorcontainer_add("Wrong variable declaration: <" + line + ">");
        return;
    }
    list->push_back(cls.name + "::" + line);
}

void OOVMSourceInfo::ReadGlobalVariableDeclaration(std::string line) {
    const std::string storage = cut_token(line, "|");
    const std::string binding = cut_token(line, "|");
    // The binding is only checked: STATIC and MEMBER globals go to the same list, and no class
    // name is put in front of them.
    const bool binding_ok = binding == "STATIC" || binding == "MEMBER";
    if (binding_ok && storage == "SYN") {
        SynGlobalVarDecls.push_back(std::move(line));
    } else if (binding_ok && storage == "NORM") {
        GlobalVarDecls.push_back(std::move(line));
    } else {
        errorcontainer_add("Wrong variable declaration: <" + line + ">");
    }
}

// Turns a definition line into a new function owned by the caller, or reports an error and returns
// null. A member function is accepted only if its class already holds a matching declaration, so
// the declarations must be read before the definitions.
std::unique_ptr<OOVMSourceFunction> OOVMSourceInfo::ReadFunctionDefinition(std::string line) {
    const std::string storage = cut_token(line, "|");
    const std::string binding = cut_token(line, "|");
    // Refers to the line after both cuts; another cut or a move of the line further down would
    // change the signature too.
    const std::string& sig = line;
    const bool syn = storage == "SYN";
    if ((!syn && storage != "NORM") || (binding != "STATIC" && binding != "MEMBER" && binding != "VIRT")) {
        errorcontainer_add("Wrong function declaration: <" + sig + ">");
        return nullptr;
    }
    const std::string class_part = ClassOfSignature(sig);
    // A signature without a class part is a free function: it needs no declaration, enters no
    // class map and gets flag 0.
    if (class_part.empty()) return std::make_unique<OOVMSourceFunction>(sig, 0);
    OOVMSourceClass* cls = FindClass(class_part);
    if (cls == nullptr) {
        errorcontainer_add("Wrong function definition: <" + sig + ">");
        return nullptr;
    }
    // The declaration lists searched for this storage and binding, each with the map it feeds;
    // the first list that holds the signature decides.
    struct Candidate {
        std::vector<std::string>* decls;
        OOVMFunctionMap* map;
    };
    std::vector<Candidate> candidates;
    // Drops to 0 only in the NORM STATIC branch below; the other branches leave it at 1.
    std::int32_t member_flag = 1;
    if (syn) {
        if (binding == "STATIC") candidates = {{&cls->synStaticFunctionDecls, &cls->synStaticFunctions}};
        if (binding == "MEMBER") candidates = {{&cls->synMemberFunctionDecls, &cls->synMemberFunctions}};
        if (binding == "VIRT") candidates = {{&cls->synVirtFunctionDecls, &cls->synVirtFunctions}};
    } else if (binding == "STATIC") {
        candidates = {{&cls->staticFunctionDecls, &cls->staticFunctions}};
        member_flag = 0;
    } else if (binding == "MEMBER") {
        // The binding word does not tell a constructor or destructor from an ordinary function.
        // Which list holds the signature decides that, and with it the map that receives the
        // function.
        candidates = {{&cls->memberFunctionDecls, &cls->memberFunctions},
                      {&cls->memberConstructorDecls, &cls->memberConstructors},
                      {&cls->memberDestructorDecls, &cls->memberDestructors}};
    } else {
        // Only VIRT can arrive here, since the check at the top has refused other binding words.
        candidates = {{&cls->virtFunctionDecls, &cls->virtFunctions},
                      {&cls->virtConstructorDecls, &cls->virtConstructors},
                      {&cls->virtDestructorDecls, &cls->virtDestructors}};
    }
    for (const Candidate& c : candidates) {
        if (!contains(*c.decls, sig)) continue;
        // The map stores a plain pointer while ownership goes to the caller, so the function must
        // live as long as its map entry. A second definition with the same signature replaces the
        // pointer.
        auto fn = std::make_unique<OOVMSourceFunction>(sig, member_flag);
        (*c.map)[sig] = fn.get();
        return fn;
    }
    errorcontainer_add("Wrong function definition: <" + sig + ">");
    return nullptr;
}
