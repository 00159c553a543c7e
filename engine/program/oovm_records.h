/* Records of a loaded OOVM program: classes, functions, types, enumerations and the instructions of
 * function bodies as read from program text.
 *
 * Ownership: every record is owned by a map of the program model (OOVMSourceInfo) and freed by its
 * Reset; a field that names another record only refers to it. The exceptions are marked "owned":
 * a function owns the instruction records of its body.
 *
 * Containers: "list" fields keep insertion order and allow duplicates (std::vector); "set" and
 * "map" fields are ordered by key, text keys byte-wise (name order), and several link passes rely
 * on that order.
 *
 * Signatures: return type, "||", function name, then "||" and each parameter type; "OOVOID" stands
 * for no parameters. A member's name is the class name, "::" and its own name; type texts hold
 * single "|" ("OOREF|OMEvent"), only "||" separates the parts of a signature.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct OOVMSourceClass;
struct OOVMSourceFunction;
struct OOVMSourceType;
struct OOVMSourceEnum;

using OOVMIndexPairs = std::vector<std::pair<std::int32_t, std::int32_t>>;
using OOVMFunctionMap = std::map<std::string, OOVMSourceFunction*>;

// One instruction of a function body: opcode, the operand text kept for the link passes, the
// resolved operands i and i2 (i also holds the bit pattern of a single-precision constant), and
// the constants of OOCONSTF (f) and OOCONSTD (d).
struct OOVMSourceInstruction {
    explicit OOVMSourceInstruction(std::int32_t op) : opcode(op) {}

    std::int32_t opcode;
    std::string text;
    std::int32_t i = 0;
    std::int32_t i2 = 0;
    float f = 0.0f;
    double d = 0.0;
};

// One class of the program, from its CLASSBEGIN..CLASSEND block and the link passes.
struct OOVMSourceClass {
    explicit OOVMSourceClass(std::string class_name) : name(std::move(class_name)) {}
    OOVMSourceClass(const OOVMSourceClass&) = delete;
    OOVMSourceClass& operator=(const OOVMSourceClass&) = delete;

    std::string name;
    std::vector<std::string> superClasses;         // SCLASS lines, in line order
    std::vector<std::string> virtualSuperClasses;  // VSCLASS lines, in line order
    std::set<std::string> staticVars;              // member layout
    std::set<std::string> memberVars;              // member layout, inherited members included
    std::set<std::string> views;                   // the class's own name and one text per subobject path
    std::int32_t size = 0;                         // words of an object; 0 until computed
    std::map<std::string, OOVMSourceType*> staticTypes;
    std::map<std::string, OOVMSourceType*> memberTypes;
    std::vector<std::string> linearisedVars;       // views first (set order), then members
    std::map<std::string, std::int32_t> linearIndex;
    std::map<std::int32_t, std::int32_t> linearOffset;
    std::map<std::string, OOVMIndexPairs> viewIndexPairs;
    OOVMFunctionMap ownVirtualFunctions;
    std::vector<std::string> vtable;
    std::map<std::string, OOVMIndexPairs> vtableViews;

    // Declarations, by keyword, storage and binding.
    std::vector<std::string> synStaticVarDecls;
    std::vector<std::string> synMemberVarDecls;
    std::vector<std::string> staticVarDecls;
    std::vector<std::string> memberVarDecls;
    std::vector<std::string> virtConstructorDecls;
    std::vector<std::string> memberConstructorDecls;
    std::vector<std::string> virtDestructorDecls;
    std::vector<std::string> memberDestructorDecls;
    std::vector<std::string> synMemberFunctionDecls;
    std::vector<std::string> synVirtFunctionDecls;
    std::vector<std::string> synStaticFunctionDecls;
    std::vector<std::string> memberFunctionDecls;
    std::vector<std::string> virtFunctionDecls;
    std::vector<std::string> staticFunctionDecls;

    // Defined functions, each map paired with the declaration list of the same name.
    OOVMFunctionMap virtConstructors;
    OOVMFunctionMap memberConstructors;
    OOVMFunctionMap virtDestructors;
    OOVMFunctionMap memberDestructors;
    OOVMFunctionMap synMemberFunctions;
    OOVMFunctionMap synVirtFunctions;
    OOVMFunctionMap synStaticFunctions;
    OOVMFunctionMap memberFunctions;
    OOVMFunctionMap virtFunctions;
    OOVMFunctionMap staticFunctions;

    // The ten function maps in the order above; the first eight take an object.
    std::array<OOVMFunctionMap*, 10> FunctionMaps() {
        return {&virtConstructors,   &memberConstructors, &virtDestructors,  &memberDestructors,
                &synMemberFunctions, &synVirtFunctions,   &memberFunctions,  &virtFunctions,
                &synStaticFunctions, &staticFunctions};
    }

    // Size computation state: 1 while ClassSize works on the class, 2 once the class was found to
    // hold itself by value (it then has no size).
    std::int32_t sizeState = 0;
};

// One function: its signature taken apart, its body and, after linking, its types.
struct OOVMSourceFunction {
    OOVMSourceFunction(std::string function_signature, std::int32_t member_flag);
    OOVMSourceFunction(const OOVMSourceFunction&) = delete;
    OOVMSourceFunction& operator=(const OOVMSourceFunction&) = delete;

    std::string signature;
    std::string returnTypeName;
    std::vector<std::string> paramTypeNames;  // "OOVOID" left out
    std::vector<std::string> localTypeNames;  // OOLOCAL operands, in body order
    std::int32_t memberFlag = 0;
    std::int32_t libraryFlag = 0;             // 1 when the signature contains "||oovm@"
    std::vector<std::unique_ptr<OOVMSourceInstruction>> body;  // owned
    OOVMSourceType* returnType = nullptr;
    std::vector<OOVMSourceType*> paramTypes;
    std::vector<OOVMSourceType*> localTypes;
    // The labels of this body: label text -> position of its OOLABEL, counted from 1 without the
    // OOLOCAL lines. A label resolves only within its own body.
    std::map<std::string, std::int32_t> labels;
};

// One type: built-in, enumeration, class, reference or array.
struct OOVMSourceType {
    explicit OOVMSourceType(std::string type_name) : name(std::move(type_name)) {}
    OOVMSourceType(const OOVMSourceType&) = delete;
    OOVMSourceType& operator=(const OOVMSourceType&) = delete;

    std::string name;
    std::int32_t size = 0;
    OOVMSourceClass* classRef = nullptr;
    std::int32_t isReference = 0;
    std::int32_t referencedType = 0;  // number of leading "OOREF" fields of a reference type
    OOVMSourceType* baseType = nullptr;
    OOVMSourceEnum* enumRecord = nullptr;
    std::int32_t isArray = 0;
    std::int32_t isEnum = 0;
    std::int32_t dimensionCount = 0;
    std::int32_t elementCount = 0;
    std::array<std::int32_t, 5> dimensions{};  // meaningful for arrays only
};

// One enumeration; declared inside a class, its name is the class name, "::" and its own name.
struct OOVMSourceEnum {
    explicit OOVMSourceEnum(std::string enum_name) : name(std::move(enum_name)) {}

    std::string name;
    std::map<std::string, std::int32_t> values;
};

// One command of the guarded-command translation, which gives its further fields their meaning.
struct CGStatement {
    CGStatement(std::int32_t k, std::int32_t a_, std::int32_t b_, std::int32_t c_, std::int32_t d_,
                std::int32_t e_, std::int32_t f_, std::int32_t g_)
        : kind(k), a(a_), b(b_), c(c_), d(d_), e(e_), f(f_), g(g_) {}

    std::int32_t kind;
    std::int32_t a, b, c, d, e, f, g;
};
