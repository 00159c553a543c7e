// What the classes of the type family share: the catch rule of their operations, the type-factory
// protocol, the XML frame of a type's node, the walks through type references, the guards that
// end a walk through a cyclic type graph, and the C naming rules of a model type.
//
// Types arrive inside projects that other code has built, so every walk here copes with missing
// links (it stops) and with cycles (a type met again ends the walk).
#pragma once

#include "VNPADTException.h"
#include "VNPGuarded.h"
#include "VNPReports.h"
#include "VNPType.h"
#include "VNPXml.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace VNPADT::typefamily {

// Runs an operation under the catch rule: a VNPADTException passes, any other exception is
// reported with 11504 under the operation's name and gives the neutral answer.
template <class Result, class Op>
Result guarded(const char* file, std::int32_t line, const char* operation, Result neutral, Op op) {
    return runGuarded(file, line, operation, neutral, op);
}

// The type-factory protocol: no modifiability check, no modified mark, no GUID. A null owner
// gives null (the caller tests it); an allocation failure reports 11503; a type failing its
// validity test is deleted without a report; the type is appended to the owner's list.
template <class T, class Make, class Link>
T* runTypeFactory(const char* file, std::int32_t line, const char* factoryName, Make make, Link link) {
    T* type = nullptr;
    try {
        type = make();
        if (!type->isValid()) {
            delete type;
            return nullptr;
        }
        link(type);
        return type;
    } catch (const std::bad_alloc&) {
        delete type;
        reportOutOfMemory(file, static_cast<std::uint32_t>(line), factoryName);
        return nullptr;
    } catch (const VNPADTException&) {
        delete type;
        throw;
    } catch (...) {
        delete type;
        reportUnknownException(file, static_cast<std::uint32_t>(line), factoryName);
        return nullptr;
    }
}

// The list of a project that a top-level type of the given list kind joins.
std::vector<VNPType*>& projectTypeList(VNPRhapProject* project, VNPType::TypeListKind kind);
// The nested-type vector of a class type.
std::vector<VNPType*>& nestedTypeList(VNPClassType* owner);

// A new node of the given name for a type, with its "id" attribute unless withId is false; null
// after reporting 11505 under the function's name (or when the attribute fails).
xmlNodePtr newTypeNode(const VNPType* type, const char* elementName, bool withId, const char* file,
                       std::int32_t line, const char* function);
// Adds a child node (null counts as failure, the child is freed when it cannot be added).
bool addChild(xmlNodePtr parent, xmlNodePtr child);
// Adds a role element with one "Ref" to the target when there is one, empty otherwise.
bool addRef(xmlNodePtr parent, const char* roleName, VNPType* target);
// Frees the node after reporting 11505 and gives null: the failure path of a type's getXml.
xmlNodePtr failXml(xmlNodePtr node, const char* file, std::int32_t line, const char* function);

// ---- Guards against cycles ----

// Marks a type as being written by one kind of text walk (mangled name, declaration prefix) while
// the guard lives. entered() is false when the type was already being written by an enclosing
// call of the same walk: the graph has a cycle there and the caller appends nothing more.
class TextWalkGuard {
public:
    enum Walk { mangledName = 0, prefix = 1 };
    TextWalkGuard(Walk walk, const VNPType* type);
    ~TextWalkGuard();
    TextWalkGuard(const TextWalkGuard&) = delete;
    TextWalkGuard& operator=(const TextWalkGuard&) = delete;
    bool entered() const { return entered_; }

private:
    std::vector<const VNPType*>* active_;
    bool entered_;
};

// Marks a comparison of two types as running while the guard lives. entered() is false when the
// same comparison is already running in an enclosing call: the graph has a cycle and the answer
// is false.
class EqualityGuard {
public:
    EqualityGuard(const void* self, const void* other);
    ~EqualityGuard();
    EqualityGuard(const EqualityGuard&) = delete;
    EqualityGuard& operator=(const EqualityGuard&) = delete;
    bool entered() const { return entered_; }

private:
    bool entered_;
};

// ---- Walks ----

// A type reference (kind 98) with a non-empty name: a typedef.
bool isNamedTyperef(const VNPType* type);
// A type reference with an empty name: a qualifier wrapper.
bool isUnnamedTyperef(const VNPType* type);
// The type a type reference names (null for any other type or a reference without one).
VNPType* referencedType(const VNPType* type);
// Follows type references, named or not, to the first type that is not one; the qualifiers are
// dropped. Null when a reference names no type or the references form a cycle.
VNPType* resolve(VNPType* type);
// Follows unnamed type references to the first type that is not one (a named reference stops the
// walk); null when a reference names no type or the references form a cycle.
VNPType* skipUnnamedTyperefs(VNPType* type);
// The element type of an array (kind 4) or the pointee of a pointer (kind 28); null otherwise.
VNPType* elementType(const VNPType* type);
bool isArrayOrPointer(const VNPType* type);
// Equality by the first type's operator==; false when either side is missing.
bool equalTypes(VNPType* first, VNPType* second);
// The other type is a named type reference whose referenced type equals self by self's
// operator== (the rule every class of the family starts or ends with).
bool equalsNamedTyperefTarget(VNPType* self, VNPType* other);

// ---- C naming of a model type ----

enum class CDeclaration { inFile, inPackage, elsewhere };
// Where a classifier declares its type for C: in a file (a model type of a SUT class that is the
// implicit class of a file instance), in a package (a model type with a package), or elsewhere.
CDeclaration cDeclarationOf(VNPRhapClassifier* classifier);
// Rule 3 of the C naming: the classifier's "C_CG.Type.PublicName" with "$objectName" and
// "$typeName" filled in (the owner's code name, empty without an owner, and the type's name), or
// the classifier's qualified name without that property.
std::string cPublicOrQualifiedName(VNPType* type, VNPRhapClassifier* classifier, VNPTemplateUsage* templateUsage);
// Every occurrence of the pattern replaced; a replacement text is not searched again.
std::string replaceAll(std::string text, const std::string& pattern, const std::string& replacement);
// Records a template classifier in the usage record (when both are given).
void noteTemplate(VNPTemplateUsage* templateUsage, VNPRhapClassifier* classifier);

} // namespace VNPADT::typefamily
