// VNPType: the abstract root of the type family (void, integer, enumeration, class, routine,
// reference, pointer, array and uninterpreted types). Not a model element: no GUID, properties or
// modification tracking. A top-level type is owned by a project list (named, unnamed or
// predefined); a nested type by a class type. Every type takes a serial number from a counter of
// its copy of the library.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"
#include "VNPReports.h"

#include <list>
#include <string>
#include <vector>

namespace VNPADT {

class VNPType {
public:
    // The project list that holds a top-level type.
    enum TypeListKind : std::int32_t { named = 0, unnamed = 1, predefined = 2 };

    // A nested type of a class type.
    explicit VNPType(VNPClassType* owner);
    // A top-level type in one of the project's lists.
    VNPType(VNPRhapProject* project, TypeListKind typeListKind);
    VNPType(const VNPType&) = delete;
    VNPType& operator=(const VNPType&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual bool deleteFromOwner();
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    // True when the other type denotes the same type.
    virtual bool operator==(VNPType* other) = 0;
    // The type as written before a declared name in the given language.
    virtual std::string getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                                   bool flag) = 0;
    // A name of the type usable as an identifier and for ordering.
    virtual std::string getMangledName(VNPTemplateUsage* templateUsage) = 0;
    // Pure with a body that every subclass calls: the owning class type's answer for a nested
    // type, else the project.
    virtual VNPRhapProject* getOwnerVNPRhapProject() = 0;
    virtual ~VNPType();
    virtual void releaseOwnedElements();

    // ---- Accessors (no modification rule: types are not model elements) ----
    const std::string& getName() const { return name; }
    // The text setters copy the text; false after an unexpected error.
    bool setName(const std::string& text);
    const std::string& getIdString() const { return idString; }
    bool setIdString(const std::string& text);
    VNPRhapClassifier* getItsVNPRhapClassifier() const { return itsVNPRhapClassifier; }
    bool setItsVNPRhapClassifier(VNPRhapClassifier* classifier);
    VNPRhapProject* getItsVNPRhapProject() const { return itsVNPRhapProject; }
    VNPClassType* getItsNestedType_back() const { return itsNestedType_back; }
    std::list<VNPRoutineType*>& getItsReturnType_back() { return itsReturnType_back; }
    std::list<VNPOperation*>& getItsReturnCodeType_back() { return itsReturnCodeType_back; }
    std::list<VNPPointerType*>& getItsVNPPointerType() { return itsVNPPointerType; }
    std::list<VNPArrayType*>& getItsVNPArrayType() { return itsVNPArrayType; }
    std::list<VNPTyperefType*>& getItsVNPTyperefType() { return itsVNPTyperefType; }
    std::list<VNPType*>& getItsMemberType_back() { return itsMemberType_back; }
    std::list<VNPRoutineArgument*>& getItsVNPRoutineArgument() { return itsVNPRoutineArgument; }
    std::list<VNPRhapArgument*>& getItsCodeType_back() { return itsCodeType_back; }
    std::list<VNPRhapClassifier*>& getItsCodeValueType_back() { return itsCodeValueType_back; }
    std::list<VNPRhapInterfaceItem*>& getItsSignature_back() { return itsSignature_back; }
    bool isNamedType() const { return itsVNPRhapProject != nullptr && typeListKind == named; }
    bool isUnnamedType() const { return itsVNPRhapProject != nullptr && typeListKind == unnamed; }
    bool isPredefinedType() const { return itsVNPRhapProject != nullptr && typeListKind == predefined; }
    std::uint32_t getCreationNumber() const { return creationNumber; }

    // ---- Other operations ----
    bool isValid() const;
    bool lessForSort(VNPType* other, std::int32_t mode);
    bool operator<(VNPType& other) { return lessForSort(&other, 0); }
    bool isSameSignatureAs(VNPType* other);
    bool hasSameQualifiersAs(VNPType* other);
    bool hasNoMoreQualifiersThan(VNPType* other);
    std::vector<VNPRoutineArgument*>* getRoutineArguments();
    VNPType* getRoutineReturnType();
    std::string getImplementationName();
    std::string getDefaultValue();
    std::int32_t getLanguageKind();
    static std::string getScopedMangledName(VNPRhapClassifier* classifier, const std::string& typeName,
                                            VNPTemplateUsage* templateUsage);
    // Sorts types into the order of lessForSort in the mode, computing each mangled name once.
    static void sortTypes(std::vector<VNPType*>& types, std::int32_t mode);

    // A classifier clears this element's link to it when the classifier is destroyed.
    friend class VNPRhapClassifier;

protected:
    VNPRhapProject* itsVNPRhapProject = nullptr;
    VNPClassType* itsNestedType_back = nullptr;
    std::list<VNPRoutineType*> itsReturnType_back;
    std::list<VNPOperation*> itsReturnCodeType_back;
    std::list<VNPPointerType*> itsVNPPointerType;
    std::list<VNPArrayType*> itsVNPArrayType;
    std::list<VNPTyperefType*> itsVNPTyperefType;
    std::list<VNPType*> itsMemberType_back;
    std::list<VNPRoutineArgument*> itsVNPRoutineArgument;
    std::list<VNPRhapArgument*> itsCodeType_back;
    VNPRhapClassifier* itsVNPRhapClassifier = nullptr;
    std::list<VNPRhapClassifier*> itsCodeValueType_back;
    std::list<VNPRhapInterfaceItem*> itsSignature_back;
    std::string name;
    std::string idString;
    TypeListKind typeListKind = named;
    std::uint32_t creationNumber;
};

bool ConsistencyCheck(const VNPType* type);
// The mangled-name form of a declaring classifier's scope and a type name (getScopedMangledName).
inline std::string mangleQualifiedName(VNPRhapClassifier* classifier, const std::string& typeName,
                                       VNPTemplateUsage* templateUsage) {
    return VNPType::getScopedMangledName(classifier, typeName, templateUsage);
}

// Checked cast within the type family; a failed cast (also of null) reports text 11504 naming
// "VNPADT::vnp_cast<VNPType>" and gives null.
template <class T>
T* vnp_cast(VNPType* type) {
    T* result = dynamic_cast<T*>(type);
    if (result == nullptr)
        reportUnknownException("VNPType.h", __LINE__, "VNPADT::vnp_cast<VNPType>");
    return result;
}

} // namespace VNPADT
