/*
 * Keeps a classifier's links to types, statecharts and operations consistent at both ends, and
 * writes them out as XML. The links that start here are changed by functions that update the other
 * element's back list at once; the destructor undoes them and also clears the pointers of elements
 * that refer to this classifier. The behavioural diagrams are owned instead, so
 * releaseOwnedElements releases them and getXml writes them as owned children. Code names come
 * from the code value type, with the base class as fallback.
 */
#include "VNPRhapClassifier.h"

#include "VNPADTException.h"
#include "VNPGuarded.h"
#include "VNPElementRoles.h"
#include "VNPOperation.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"
#include "VNPRhapPin.h"
#include "VNPRhapVariable.h"
#include "VNPReports.h"
#include "VNPStatechart.h"
#include "VNPTemplateUsage.h"
#include "VNPType.h"
#include "VNPXml.h"

#include <algorithm>
#include <cstring>

namespace VNPADT {

namespace {

const char kVNPRhapClassifierFile[] = "VNPRhapClassifier.cpp";

// Runs an operation under the catch rule: a VNPADTException passes, any other exception is
// reported under the operation's name and gives false.
template <class Op>
bool classifierGuarded(const char* operation, Op op) {
    return runGuarded(kVNPRhapClassifierFile, __LINE__, operation, false, op);
}

// Moves a one-way reference with a back list: leaves the old target's list, joins the new one's.
template <class Target, class BackList>
bool relinkClassifier(VNPRhapClassifier* self, Target*& link, Target* target, BackList backList) {
    // Leaving comes before joining, so setting the same target twice still gives one entry: with
    // link and target both A, A's list first loses self and then gets it back at the end.
    if (link != nullptr)
        std::erase(backList(link), self);
    link = target;
    // A null target clears the link; false then means that nothing is linked now, not that the
    // call failed.
    if (target == nullptr)
        return false;
    backList(target).push_back(self);
    return true;
}

} // namespace

VNPRhapClassifier::VNPRhapClassifier(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapUnit(suppressModificationTracking, isModifiable) {}

// The pointers at the other ends are cleared directly and not through their setters, because those
// setters maintain the very lists walked here and would take entries out during the loop. The
// linked elements themselves live on.
VNPRhapClassifier::~VNPRhapClassifier() {
    for (VNPType* type : itsVNPType)
        std::erase(type->getItsCodeValueType_back(), this);
    itsVNPType.clear();
    for (VNPRhapVariable* variable : itsVNPRhapVariable)
        variable->itsVNPRhapClassifier = nullptr;
    itsVNPRhapVariable.clear();
    for (VNPRhapFlowPort* port : itsVNPRhapClassifier_back)
        port->itsVNPRhapClassifier = nullptr;
    itsVNPRhapClassifier_back.clear();
    for (VNPType* type : itsDeclaredVNPType)
        type->itsVNPRhapClassifier = nullptr;
    itsDeclaredVNPType.clear();
    for (VNPOperation* operation : itsReturnType_back)
        operation->itsReturnType = nullptr;
    itsReturnType_back.clear();
    // Only pins enter this list (the copy of the library that makes them fills it).
    for (VNPRhapModelElement* pin : itsVNPRhapPin)
        static_cast<VNPRhapPin*>(pin)->setItsVNPRhapClassifierLink(nullptr);
    itsVNPRhapPin.clear();
    // These three pointers were set through relinkClassifier, which put this classifier in the
    // target's back list. Without the removal the operation or statechart would keep a dangling
    // pointer.
    if (itsSerializationFunction != nullptr)
        std::erase(itsSerializationFunction->getItsSerializationFunction_back(), this);
    if (itsUnserializationFunction != nullptr)
        std::erase(itsUnserializationFunction->getItsUnserializationFunction_back(), this);
    if (itsMainBehavior != nullptr)
        std::erase(itsMainBehavior->getItsMainBehavior_back(), this);
}

// The caller owns the returned node and gets null on failure. The unit's own XML is nested as a
// child element, ahead of the references.
xmlNodePtr VNPRhapClassifier::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapClassifier");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapClassifierFile, __LINE__, "VNPADT::VNPRhapClassifier::getXml");
        return nullptr;
    }
    bool ok = setXmlAttributeString(node, "itsSerialization", &itsSerialization) &&
              setXmlAttributeString(node, "itsUnserialization", &itsUnserialization) &&
              setXmlAttributeBool(node, "isTemplate", isTemplate);
    if (!ok) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr unit = VNPRhapUnit::getXml(sortChildren);
    // Until xmlAddChild succeeds the unit's node has no parent, so freeing node would miss it and
    // it needs its own xmlFreeNode, which accepts null. The failure is then reported at the common
    // exit below.
    ok = unit != nullptr && xmlAddChild(node, unit) != nullptr;
    if (!ok)
        xmlFreeNode(unit);
    // The chain stops at the first failure. Sorting by name applies to the variables, flow ports
    // and diagrams; the code value types, returning operations and pins keep their list order even
    // when sortChildren is true.
    ok = ok && appendRefs(node, "VNPRhapClassifier_itsVNPType", itsVNPType) &&
         appendRefs(node, "VNPRhapClassifier_itsVNPRhapVariable", ordered(itsVNPRhapVariable, sortChildren, byName)) &&
         appendRefs(node, "VNPRhapClassifier_itsVNPRhapClassifier_back",
                    ordered(itsVNPRhapClassifier_back, sortChildren, byName)) &&
         appendRefs(node, "VNPRhapClassifier_itsReturnType_back", itsReturnType_back) &&
         appendRef(node, "VNPRhapClassifier_itsSerializationFunction", itsSerializationFunction) &&
         appendRef(node, "VNPRhapClassifier_itsUnserializationFunction", itsUnserializationFunction) &&
         appendOwned(node, "VNPRhapClassifier_itsBehavioralDiagram",
                     ordered(itsBehavioralDiagram, sortChildren, byName), sortChildren) &&
         appendRef(node, "VNPRhapClassifier_itsMainBehavior", itsMainBehavior) &&
         appendRefs(node, "VNPRhapClassifier_itsVNPRhapPin", itsVNPRhapPin);
    if (!ok) {
        reportXmlLibraryError(kVNPRhapClassifierFile, __LINE__, "VNPADT::VNPRhapClassifier::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

std::int32_t VNPRhapClassifier::getKind() const { return VNPKind::RhapClassifier; }

bool VNPRhapClassifier::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapClassifier || VNPRhapUnit::isKindOf(kind); }

bool VNPRhapClassifier::containsElementNamed(const std::string& name) {
    return VNPRhapUnit::containsElementNamed(name) ||
           std::any_of(itsBehavioralDiagram.begin(), itsBehavioralDiagram.end(),
                       [&name](const VNPStatechart* diagram) { return diagram->getName() == name; });
}

void VNPRhapClassifier::releaseOwnedElements() {
    roles::releaseAll(itsBehavioralDiagram);
    VNPRhapUnit::releaseOwnedElements();
}

// Template use is recorded here when there is no code value type; with one, the usage object is
// handed to the type instead. An unexpected error gives an empty name.
std::string VNPRhapClassifier::getCodeName(VNPTemplateUsage* templateUsage) {
    try {
        VNPType* type = getItsVNPType(getLanguageKind());
        if (type != nullptr) {
            std::string text = type->getPrefixOfTypeDeclaration(getLanguageKind(), templateUsage, false);
            // The trailing space belongs to the match, so 7 or 6 characters go: "struct Point"
            // becomes "Point", while "structure" and "enum Color" stay as they are.
            if (text.starts_with("struct "))
                text.erase(0, 7);
            else if (text.starts_with("union "))
                text.erase(0, 6);
            return text;
        }
        if (templateUsage != nullptr && isTemplate) {
            templateUsage->usesTemplate = true;
            templateUsage->addTemplate(this);
        }
        return VNPRhapUnit::getCodeName(templateUsage);
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapClassifierFile, __LINE__, "VNPADT::VNPRhapClassifier::getCodeName");
        return std::string();
    }
}

bool VNPRhapClassifier::isValid() const { return VNPRhapUnit::isValid(); }

// With a single type the language is not looked at, so a lone type with the prefix "ADA__" is
// returned for Java too. An empty list gives null without a report; among several types the first
// match in list order wins.
VNPType* VNPRhapClassifier::getItsVNPType(std::int32_t language) {
    if (itsVNPType.size() == 1)
        return itsVNPType.front();
    if (itsVNPType.empty())
        return nullptr;
    // The position is the language number, so the order must not change: 2 selects "C__", which
    // matches "C__Speed" but not "CPP__Speed", as the second characters differ.
    static const char* const kPrefixes[] = {"CPP__", "JAVA__", "C__", "ADA__"};
    if (language < 0 || language > 3)
        return nullptr;
    const char* prefix = kPrefixes[language];
    for (VNPType* type : itsVNPType)
        if (type->getIdString().compare(0, std::strlen(prefix), prefix) == 0)
            return type;
    reportNoVNPTypeForClassifier(kVNPRhapClassifierFile, __LINE__, "VNPADT::VNPRhapClassifier::getItsVNPType", getGUID().c_str());
    return nullptr;
}

// Both lists are extended together, so type and classifier list one another once. A null or
// already listed type changes nothing and gives false.
bool VNPRhapClassifier::addItsCodeValueType(VNPType* type) {
    return classifierGuarded("VNPADT::VNPRhapClassifier::addItsCodeValueType", [&] {
        if (type == nullptr || std::find(itsVNPType.begin(), itsVNPType.end(), type) != itsVNPType.end())
            return false;
        itsVNPType.push_back(type);
        type->getItsCodeValueType_back().push_back(this);
        return true;
    });
}

bool VNPRhapClassifier::removeItsCodeValueType(VNPType* type) {
    return classifierGuarded("VNPADT::VNPRhapClassifier::removeItsCodeValueType", [&] {
        auto found = std::find(itsVNPType.begin(), itsVNPType.end(), type);
        if (type == nullptr || found == itsVNPType.end())
            return false;
        itsVNPType.erase(found);
        std::erase(type->getItsCodeValueType_back(), this);
        return true;
    });
}

bool VNPRhapClassifier::deleteItsBehavioralDiagram(VNPStatechart* diagram) {
    return classifierGuarded("VNPADT::VNPRhapClassifier::deleteItsBehavioralDiagram",
                   [&] { return roles::deleteOwned(itsBehavioralDiagram, diagram); });
}

// The statechart is referred to, not owned, and is not checked against itsBehavioralDiagram. The
// lambda spells out its reference return type because it would otherwise return a copy of the
// list, and the link would not reach the statechart.
bool VNPRhapClassifier::setItsMainBehavior(VNPStatechart* statechart) {
    return relinkClassifier(this, itsMainBehavior, statechart,
                  [](VNPStatechart* s) -> std::list<VNPRhapClassifier*>& { return s->getItsMainBehavior_back(); });
}

bool VNPRhapClassifier::setItsSerializationFunction(VNPOperation* operation) {
    return relinkClassifier(this, itsSerializationFunction, operation, [](VNPOperation* o) -> std::list<VNPRhapClassifier*>& {
        return o->getItsSerializationFunction_back();
    });
}

bool VNPRhapClassifier::setItsUnserializationFunction(VNPOperation* operation) {
    return relinkClassifier(this, itsUnserializationFunction, operation,
                  [](VNPOperation* o) -> std::list<VNPRhapClassifier*>& {
                      return o->getItsUnserializationFunction_back();
                  });
}

bool VNPRhapClassifier::setItsSerialization(const std::string& text) {
    return classifierGuarded("VNPADT::VNPRhapClassifier::setItsSerialization", [&] {
        setIsModifiedLocally();
        itsSerialization = text;
        return true;
    });
}

bool VNPRhapClassifier::setItsUnserialization(const std::string& text) {
    return classifierGuarded("VNPADT::VNPRhapClassifier::setItsUnserialization", [&] {
        setIsModifiedLocally();
        itsUnserialization = text;
        return true;
    });
}

bool VNPRhapClassifier::setIsTemplate(bool value) {
    setIsModifiedLocally();
    isTemplate = value;
    return true;
}

// The other classifier must not be null. Diagrams, links and isTemplate stay as they were at this
// level; the unit's part is copied last and gives the result.
bool VNPRhapClassifier::copyPropertiesFrom(VNPRhapClassifier* other) {
    return classifierGuarded("VNPADT::VNPRhapClassifier::copyPropertiesFrom", [&] {
        // Marked first, so that a classifier that may not change keeps its texts.
        setIsModifiedLocally();
        itsSerialization = other->itsSerialization;
        itsUnserialization = other->itsUnserialization;
        return VNPRhapUnit::copyPropertiesFrom(other);
    });
}

// The cast to VNPRhapUnit selects the unit's overload; without it the function would call itself
// without end.
bool ConsistencyCheck(VNPRhapClassifier* classifier) {
    try {
        if (classifier == nullptr) {
            reportNullParameter(kVNPRhapClassifierFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapClassifier");
            return false;
        }
        // The code value type list is a member here and always exists.
        bool result = ConsistencyCheck(static_cast<VNPRhapUnit*>(classifier));
        // The check stands left of &&, so the remaining diagrams are still checked and can report
        // after one has failed.
        for (VNPStatechart* diagram : classifier->getItsBehavioralDiagram())
            result = ConsistencyCheck(static_cast<const VNPStatechart*>(diagram)) && result;
        return result;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapClassifierFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

bool isCORBAClassifier(VNPRhapClassifier* classifier) {
    if (classifier == nullptr)
        return false;
    if (classifier->hasPredefinedStereotype(32))
        return true;
    // The kind is compared exactly, so a subclass that reports a kind of its own does not pass. A
    // type is judged by its owning package alone; no package gives false.
    if (classifier->getKind() == VNPKind::RhapType) {
        VNPRhapPackage* package = classifier->getOwningVNPRhapPackage();
        return package != nullptr && (package->hasPredefinedStereotype(34) || package->hasPredefinedStereotype(33));
    }
    return false;
}

} // namespace VNPADT
