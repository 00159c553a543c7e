// VNPOperation: an operation of a class, with its body lines, its return types, its owned types
// and sequence diagrams, and its modifiers. The test case and the four test-component operations
// derive from it and answer getOwningClass with their own owner.
#pragma once

#include "VNPRhapInterfaceItem.h"

namespace VNPADT {

class VNPOperation : public VNPRhapInterfaceItem {
public:
    enum SpecialKind : std::int32_t { sk_none = 0, sk_constructor = 1, sk_destructor = 2 };
    static constexpr const char* kSpecialKindLiterals[] = {"none", "constructor", "destructor"};
    enum Visibility : std::int32_t { v_public = 0, v_protected = 1, v_default = 2, v_private = 3 };
    static constexpr const char* kVisibilityLiterals[] = {"public", "protected", "default", "private"};
    
    explicit VNPOperation(VNPClass* owner);
    VNPOperation(bool suppressModificationTracking, bool isModifiable);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPOperation() override;
    void releaseOwnedElements() override;
    std::string getCodeName(VNPTemplateUsage* templateUsage) override;
    std::string getMangledName(bool flag, VNPTemplateUsage* templateUsage) override;
    // Added after the interface item's operations: the class the operation belongs to.
    virtual VNPClass* getOwningClass();

    bool isValid() const { return VNPRhapInterfaceItem::isValid(); }
    VNPClass* getItsVNPClass() const { return itsVNPClass; }
    std::list<VNPDefaultOperation*>& getItsVNPDefaultOperation() { return itsVNPDefaultOperation; }
    bool removeItsVNPDefaultOperation(VNPDefaultOperation* defaultOperation);
    VNPRhapClassifier* getItsReturnType() const { return itsReturnType; }
    bool setItsReturnType(VNPRhapClassifier* type);
    VNPType* getItsReturnCodeType() const { return itsReturnCodeType; }
    bool setItsReturnCodeType(VNPType* type);
    std::vector<VNPRhapType*>& getItsVNPRhapType() { return itsVNPRhapType; }
    bool deleteItsVNPRhapType(VNPRhapType* type);
    std::vector<VNPSD*>& getItsVNPSD() { return itsVNPSD; }
    bool deleteItsVNPSD(VNPSD* sd);
    // Back lists kept by the setters at their other end.
    std::list<VNPRhapClassifier*>& getItsSerializationFunction_back() { return itsSerializationFunction_back; }
    std::list<VNPRhapClassifier*>& getItsUnserializationFunction_back() { return itsUnserializationFunction_back; }
    std::list<VNPInstance*>& getItsPartConstructor_back() { return itsPartConstructor_back; }

    std::list<std::string>& getBody() { return body; }
    bool addSourcelineToBody(const std::string& line);
    std::list<std::string>::iterator insertSourcelineIntoBody(std::list<std::string>::iterator position, const std::string& line);
    bool removeSourcelineFromBody(std::list<std::string>::iterator first, std::list<std::string>::iterator last);
    bool clearBody(bool markModified = true);
    bool markBodyModified();
    bool getBodyIsModified() const { return bodyIsModified; }
    bool setCodeName(const std::string& text);
    SpecialKind getSpecialKind() const { return specialKind; }
    bool setSpecialKind(SpecialKind value);
    Visibility getVisibility() const { return visibility; }
    bool setVisibility(Visibility value);
    bool getIsVirtual() const { return isVirtual; }
    bool setIsVirtual(bool value);
    bool getIsAbstract() const { return isAbstract; }
    bool setIsAbstract(bool value);
    bool getIsConst() const { return isConst; }
    bool setIsConst(bool value);
    bool getIsTriggeredOperation() const { return isTriggeredOperation; }
    bool setIsTriggeredOperation(bool value);
    bool getIsFinal() const { return isFinal; }
    bool setIsFinal(bool value);
    bool getIsStatic() const { return isStatic; }
    bool setIsStatic(bool value);
    
    static bool isOperatorName(const std::string& operationName);
    // The interface item's copy of the arguments stays callable beside the operation's own.
    using VNPRhapInterfaceItem::copyRhapsodySignatureFrom;
    // Copies const, static, the arguments and the return type (an implicit one as a new type).
    bool copyRhapsodySignatureFrom(const VNPOperation* source, bool flag);
    // True when the other operation's class is a superclass of this one's and the signatures match.
    bool overrides(const VNPOperation* other);
    bool belongsToStereotypedTestComponentClass();

    // A classifier clears this element's link to it when the classifier is destroyed.
    friend class VNPRhapClassifier;

    // A type clears this element's link to it when the type is destroyed.
    friend class VNPType;

protected:
    VNPClass* itsVNPClass = nullptr;
    std::list<VNPDefaultOperation*> itsVNPDefaultOperation;
    VNPRhapClassifier* itsReturnType = nullptr;
    std::vector<VNPRhapType*> itsVNPRhapType;
    std::vector<VNPSD*> itsVNPSD;
    std::list<VNPRhapClassifier*> itsSerializationFunction_back;
    std::list<VNPRhapClassifier*> itsUnserializationFunction_back;
    std::list<VNPInstance*> itsPartConstructor_back;
    VNPType* itsReturnCodeType = nullptr;
    std::list<std::string> body;
    SpecialKind specialKind = sk_none;
    Visibility visibility = v_public;
    bool bodyIsModified = false;
    bool isVirtual : 1 = false;
    bool isAbstract : 1 = false;
    bool isConst : 1 = false;
    bool isTriggeredOperation : 1 = false;
    bool isFinal : 1 = false;
    bool isStatic : 1 = false;
    std::string codeName;
};

VNPOperation* CreateVNPOperation(VNPClass* owner);
// Appends a copy of the line; a text containing a line feed is refused with false.
bool AddSourcelineToStringList(std::list<std::string>& lines, const std::string& line);
// Inserts a copy of the line before the position; the position of the new line.
std::list<std::string>::iterator AddSourcelineToStringList(std::list<std::string>& lines,
                                                            std::list<std::string>::iterator position,
                                                            const std::string& line);
bool ConsistencyCheck(const VNPOperation* operation);

} // namespace VNPADT
