// The provided and required operations of a class: its own, those of its superclasses and those
// of the classes of its proxy ports (the required side of a reversed port's class counts as
// provided, and the other way round), each listed once.
//
// The walk enters each class once per side (see VNPClassWalk.h): a class reached again, through
// another generalization or proxy port, has nothing left to add.
#include "VNPClass.h"

#include "VNPClassWalk.h"
#include "VNPOperation.h"
#include "VNPPort.h"
#include "VNPStubbedOperation.h"
#include "VNPTestComponentClass.h"
#include "VNPType.h"

namespace VNPADT {

namespace {

using walk::Entered;
using walk::proxyClass;

// Two operations stand for one entry of the interface: both have signatures, their names agree
// (code names unless the class is written in C), and their signatures are equal or the listed
// operation overrides the other.
bool sameInterfaceOperation(VNPOperation* listed, VNPOperation* other, bool byName, VNPTemplateUsage* templateUsage) {
    VNPType* listedSignature = listed->getItsVNPSignature();
    VNPType* otherSignature = other->getItsVNPSignature();
    if (listedSignature == nullptr || otherSignature == nullptr)
        return false;
    const bool namesAgree = byName ? listed->getName() == other->getName()
                                   : listed->getCodeName(templateUsage) == other->getCodeName(templateUsage);
    return namesAgree && (*listedSignature == otherSignature || listed->overrides(other));
}

bool isListed(const std::list<VNPClass::InterfaceOperation>& result, VNPOperation* operation, bool byName,
              VNPTemplateUsage* templateUsage) {
    for (const VNPClass::InterfaceOperation& entry : result)
        if (sameInterfaceOperation(entry.operation, operation, byName, templateUsage))
            return true;
    return false;
}

// An operation belongs to the required side when it is tagged "required", to the provided side when
// it is tagged "provided" or carries no direction at all.
bool inDirection(VNPOperation* operation, bool required) {
    if (!operation->hasPredefinedStereotype(51))
        return !required;
    const std::string direction = operation->getPredefinedTagValue("direction", 51, "", false);
    return direction == (required ? "required" : "provided");
}

void collectInterfaceOperations(VNPClass* cls, VNPTemplateUsage* templateUsage, bool required,
                                std::list<VNPClass::InterfaceOperation>& result, Entered& entered) {
    if (!walk::enterOnce(entered, cls, required))
        return;
    const bool byName = cls->getLanguageKind() == lk_c;
    for (VNPOperation* operation : cls->getItsVNPOperation())
        if (!isListed(result, operation, byName, templateUsage) && inDirection(operation, required))
            result.push_back({operation, operation->getIsAbstract()});
    if (cls->isKindOf(VNPKind::TestComponentClass)) {
        auto* testComponentClass = static_cast<VNPTestComponentClass*>(cls);
        for (VNPStubbedOperation* stubbed : testComponentClass->getItsVNPStubbedOperation())
            if (!isListed(result, stubbed, false, templateUsage))
                result.push_back({stubbed, stubbed->getIsAbstract()});
    }
    for (VNPClass* superclass : cls->getItsSuperclass())
        collectInterfaceOperations(superclass, templateUsage, required, result, entered);
    for (VNPPort* port : cls->getItsVNPPort())
        if (VNPClass* type = proxyClass(port))
            collectInterfaceOperations(type, templateUsage, port->getIsReverseInRhapsody() ? !required : required,
                                       result, entered);
}

} // namespace

std::list<VNPClass::InterfaceOperation> VNPClass::getInterfaceOperations(VNPTemplateUsage* templateUsage,
                                                                          bool required) {
    std::list<InterfaceOperation> result;
    Entered entered;
    collectInterfaceOperations(this, templateUsage, required, result, entered);
    return result;
}

} // namespace VNPADT
