// VNPRhapClassifier: a unit that can type variables, declare types and own behavioural diagrams
// (classes, types, use cases, stereotypes, interface items). Its back lists (variables, flow ports,
// declared types, operations returning it, pins) are kept by the setters at their other end; the
// destructor clears those links.
#pragma once

#include "VNPRhapUnit.h"

namespace VNPADT {

class VNPRhapClassifier : public VNPRhapUnit {
public:
    VNPRhapClassifier(bool suppressModificationTracking, bool isModifiable);

    xmlNodePtr getXml(bool sortChildren) override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    ~VNPRhapClassifier() override;
    void releaseOwnedElements() override;
    std::string getCodeName(VNPTemplateUsage* templateUsage) override;

    std::list<VNPType*>& getItsCodeValueType() { return itsVNPType; }
    // The code value type for a language (0 cpp, 1 java, 2 c, 3 ada, others), or null.
    VNPType* getItsVNPType(std::int32_t language);
    bool addItsCodeValueType(VNPType* type);
    bool removeItsCodeValueType(VNPType* type);
    std::vector<VNPStatechart*>& getItsBehavioralDiagram() { return itsBehavioralDiagram; }
    bool deleteItsBehavioralDiagram(VNPStatechart* diagram);
    VNPStatechart* getItsMainBehavior() const { return itsMainBehavior; }
    bool setItsMainBehavior(VNPStatechart* statechart);
    VNPOperation* getItsSerializationFunction() const { return itsSerializationFunction; }
    bool setItsSerializationFunction(VNPOperation* operation);
    VNPOperation* getItsUnserializationFunction() const { return itsUnserializationFunction; }
    bool setItsUnserializationFunction(VNPOperation* operation);
    const std::string& getItsSerialization() const { return itsSerialization; }
    bool setItsSerialization(const std::string& text);
    const std::string& getItsUnserialization() const { return itsUnserialization; }
    bool setItsUnserialization(const std::string& text);
    bool getIsTemplate() const { return isTemplate; }
    bool setIsTemplate(bool value);

    bool copyPropertiesFrom(VNPRhapClassifier* other);
    bool isValid() const;

    // The back lists, for the setters at their other end.
    std::list<VNPRhapVariable*>& getItsVNPRhapVariable() { return itsVNPRhapVariable; }
    std::list<VNPRhapFlowPort*>& getItsVNPRhapClassifier_back() { return itsVNPRhapClassifier_back; }
    std::list<VNPType*>& getItsDeclaredVNPType() { return itsDeclaredVNPType; }
    std::list<VNPOperation*>& getItsReturnType_back() { return itsReturnType_back; }
    std::list<VNPRhapModelElement*>& getItsVNPRhapPin() { return itsVNPRhapPin; }

protected:
    std::list<VNPType*> itsVNPType;
    std::list<VNPRhapVariable*> itsVNPRhapVariable;
    std::list<VNPRhapFlowPort*> itsVNPRhapClassifier_back;
    std::list<VNPType*> itsDeclaredVNPType;
    std::list<VNPOperation*> itsReturnType_back;
    std::list<VNPRhapModelElement*> itsVNPRhapPin;
    std::vector<VNPStatechart*> itsBehavioralDiagram;
    std::string itsSerialization;
    std::string itsUnserialization;
    VNPOperation* itsSerializationFunction = nullptr;
    VNPOperation* itsUnserializationFunction = nullptr;
    VNPStatechart* itsMainBehavior = nullptr;
    bool isTemplate = false;
};

bool ConsistencyCheck(VNPRhapClassifier* classifier);
// True when the classifier carries the CORBA interface stereotype, or is a type in a CORBA module.
bool isCORBAClassifier(VNPRhapClassifier* classifier);

} // namespace VNPADT
