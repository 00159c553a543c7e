/*
 * Models an item that has arguments and a signature type, and answers how two such items compare.
 * matchesInDirection pairs items by name and signature, while lessForSort and sortForOutput share
 * lessBySignature so that both give one order. copyRhapsodySignatureFrom rebuilds another item's
 * argument list here, with copyCodeValueTypes for implicit types. The arguments are owned; the
 * signature and the messages are linked from both ends, and the destructor clears those links.
 */
#include "VNPRhapInterfaceItem.h"

#include "VNPADTException.h"
#include "VNPArgValueSpec.h"
#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPNames.h"
#include "VNPReports.h"
#include "VNPRhapArgument.h"
#include "VNPRhapProperty.h"
#include "VNPRhapType.h"
#include "VNPRoutineArgument.h"
#include "VNPSDMessage.h"
#include "VNPTolerance.h"
#include "VNPType.h"
#include "VNPUninterpretedType.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPRhapInterfaceItemFile[] = "VNPRhapInterfaceItem.cpp";

// Code types compare by the types' own equality; a missing code type (possible in outside data)
// equals only another missing one.
bool sameCodeType(VNPType* a, VNPType* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return *a == b;
}

// The properties that name the argument carrying the object, by language (c, ada); null otherwise.
const char* mePropertyName(VNPRhapUnit* unit) {
    if (unit == nullptr)
        return nullptr;
    switch (unit->getLanguageKind()) {
    case lk_c:
        return "C_CG.Operation.Me";
    case lk_ada:
        return "Ada_CG.Operation.ThisName";
    // Other languages have no such property: getMe then gives an empty text with found false, and
    // setMe stores nothing.
    default:
        return nullptr;
    }
}

} // namespace

VNPRhapInterfaceItem::VNPRhapInterfaceItem(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapClassifier(suppressModificationTracking, isModifiable) {}

VNPRhapInterfaceItem::~VNPRhapInterfaceItem() {
    for (VNPSDMessage* message : itsVNPSDMessage)
        message->itsVNPRhapInterfaceItem = nullptr;
    itsVNPSDMessage.clear();
    if (itsVNPSignature != nullptr)
        itsVNPSignature->getItsSignature_back().remove(this);
}

std::int32_t VNPRhapInterfaceItem::getKind() const { return VNPKind::RhapInterfaceItem; }
bool VNPRhapInterfaceItem::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapInterfaceItem || VNPRhapClassifier::isKindOf(kind); }
bool VNPRhapInterfaceItem::containsElementNamed(const std::string& name) { return VNPRhapClassifier::containsElementNamed(name); }
// The plain name is used, which bypasses the classifier's lookup of a code value type and its
// recording of template use.
std::string VNPRhapInterfaceItem::getCodeName(VNPTemplateUsage*) { return name; }

void VNPRhapInterfaceItem::releaseOwnedElements() {
    roles::releaseAll(itsVNPRhapArgument);
    VNPRhapClassifier::releaseOwnedElements();
}

// The old signature is left before the new one is joined, so setting the same one again keeps a
// single entry. Null clears the link and gives false.
bool VNPRhapInterfaceItem::setItsVNPSignature(VNPType* signature) {
    if (itsVNPSignature != nullptr)
        itsVNPSignature->getItsSignature_back().remove(this);
    itsVNPSignature = signature;
    if (signature == nullptr)
        return false;
    signature->getItsSignature_back().push_back(this);
    return true;
}

bool VNPRhapInterfaceItem::deleteItsVNPRhapArgument(VNPRhapArgument* argument) {
    try {
        return roles::deleteOwned(itsVNPRhapArgument, argument);
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapInterfaceItemFile, __LINE__, "VNPADT::VNPRhapInterfaceItem::deleteItsVNPRhapArgument");
        return false;
    }
}

bool VNPRhapInterfaceItem::setHasVariableLengthArgumentList(bool value) {
    setIsModifiedLocally();
    hasVariableLengthArgumentList = value;
    return true;
}

// found tells a missing property from an empty one: a property that exists with an empty value
// gives true and an empty text. The owning unit's language selects the property name, but the
// property is looked up on this item.
std::string VNPRhapInterfaceItem::getMe(bool* found) {
    if (found != nullptr)
        *found = false;
    const char* property = mePropertyName(getOwningVNPRhapUnit());
    if (property == nullptr)
        return {};
    VNPRhapProperty* value = getProperty(property);
    if (value == nullptr)
        return {};
    if (found != nullptr)
        *found = true;
    return value->getValue();
}

// True does not prove that something was stored: it is also the result without an owning unit or
// for a language without the property.
bool VNPRhapInterfaceItem::setMe(const std::string& text) {
    try {
        if (const char* property = mePropertyName(getOwningVNPRhapUnit()))
            setProperty(property, text);
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapInterfaceItemFile, __LINE__, "VNPADT::VNPRhapInterfaceItem::setMe");
        return false;
    }
}

bool VNPRhapInterfaceItem::matchesInDirection(VNPRhapInterfaceItem* other, bool provided) {
    // Without stereotype 51 an item counts as provided. With it the direction tag decides alone:
    // "required" fits a call with provided false, "provided" one with true, and another or empty
    // value fits neither.
    bool eligible = provided;
    if (hasPredefinedStereotype(51)) {
        const std::string direction = getPredefinedTagValue("direction", 51, "", false);
        eligible = (direction == "provided" && provided) || (direction == "required" && !provided);
    }
    // Names must be equal with case, and an item without a signature matches nothing, so
    // isSameSignatureAs is called with both present.
    return eligible && other != nullptr && name == other->name && itsVNPSignature != nullptr &&
           other->itsVNPSignature != nullptr && other->itsVNPSignature->isSameSignatureAs(itsVNPSignature);
}

namespace {

// The order of two items of one name whose signatures resolved to routine types: fewer arguments
// first; with as many, the name of the first argument pair whose code types differ decides.
bool lessBySignature(const VNPRhapInterfaceItem* a, const std::vector<VNPRoutineArgument*>& aRoutine,
                     const VNPRhapInterfaceItem* b, const std::vector<VNPRoutineArgument*>& bRoutine) {
    // The count comes from the routine types, the comparison below from the items' arguments.
    // Where the types first differ, the names decide: for (int a, int b) and (int a, long c) the
    // second pair puts "b" before "c".
    if (aRoutine.size() != bRoutine.size())
        return aRoutine.size() < bRoutine.size();
    const auto& mine = const_cast<VNPRhapInterfaceItem*>(a)->getItsVNPRhapArgument();
    const auto& theirs = const_cast<VNPRhapInterfaceItem*>(b)->getItsVNPRhapArgument();
    // Equally many routine arguments do not guarantee that these two lists are equally long, so
    // the shorter one bounds the index.
    const std::size_t common = std::min(mine.size(), theirs.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (!sameCodeType(mine[i]->getItsCodeType(), theirs[i]->getItsCodeType()))
            return mine[i]->getName() < theirs[i]->getName();
    }
    // No differing pair means that neither item goes before the other, as a sort comparison must
    // answer for equals.
    return false;
}

const std::vector<VNPRoutineArgument*>* routineArgumentsOf(VNPType* signature) {
    return signature != nullptr ? signature->getRoutineArguments() : nullptr;
}

// An item with its signature resolved (null without a routine type behind it).
struct SortEntry {
    const VNPRhapInterfaceItem* item;
    const std::vector<VNPRoutineArgument*>* routine;
};

} // namespace

bool VNPRhapInterfaceItem::lessForSort(const VNPRhapModelElement* other) const {
    if (other->isKindOf(VNPKind::RhapInterfaceItem)) {
        const auto* b = static_cast<const VNPRhapInterfaceItem*>(other);
        // Exact equality is needed for the signature rule; "run" and "Run" go to the name
        // comparison below, as do items where a signature or its routine type is missing.
        if (name == b->name && itsVNPSignature != nullptr && b->itsVNPSignature != nullptr) {
            const auto* mine = itsVNPSignature->getRoutineArguments();
            const auto* theirs = b->itsVNPSignature->getRoutineArguments();
            if (mine != nullptr && theirs != nullptr)
                return lessBySignature(this, *mine, b, *theirs);
        }
    }
    return isLessIgnoringCase(name.c_str(), other->getName().c_str());
}

// Signatures are resolved once per item here instead of at each comparison. The vector is
// reordered in place and its items must not be null. A change to the order has to be made in
// lessForSort as well.
void VNPRhapInterfaceItem::sortForOutput(std::vector<VNPRhapInterfaceItem*>& items) {
    std::vector<SortEntry> entries;
    entries.reserve(items.size());
    for (VNPRhapInterfaceItem* item : items)
        entries.push_back({item, routineArgumentsOf(item->itsVNPSignature)});
    // The same comparisons as lessForSort, with the signatures looked up in the entries.
    Sort_vector(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
        if (a.routine != nullptr && b.routine != nullptr && a.item->name == b.item->name)
            return lessBySignature(a.item, *a.routine, b.item, *b.routine);
        return isLessIgnoringCase(a.item->name.c_str(), b.item->name.c_str());
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        items[i] = const_cast<VNPRhapInterfaceItem*>(entries[i].item);
}

xmlNodePtr VNPRhapInterfaceItem::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapInterfaceItem");
    bool ok = node != nullptr;
    if (ok) {
        xmlNodePtr classifier = VNPRhapClassifier::getXml(sortChildren);
        ok = classifier != nullptr && xmlAddChild(node, classifier) != nullptr;
        if (!ok)
            xmlFreeNode(classifier);
    }
    // The arguments keep their signature order even when the children are sorted.
    ok = ok && setXmlAttributeBool(node, "hasVariableLengthArgumentList", hasVariableLengthArgumentList) &&
         appendOwned(node, "VNPRhapInterfaceItem_itsVNPRhapArgument", itsVNPRhapArgument, sortChildren) &&
         appendRefs(node, "VNPRhapInterfaceItem_itsVNPSDMessage", ordered(itsVNPSDMessage, sortChildren, byName)) &&
         appendRef(node, "VNPRhapInterfaceItem_itsVNPSignature", itsVNPSignature);
    if (!ok) {
        reportXmlLibraryError(kVNPRhapInterfaceItemFile, __LINE__, "VNPADT::VNPRhapInterfaceItem::getXml");
        if (node != nullptr)
            xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// False means that a code type could not be created; the ones copied before it stay on the copy. A
// type that is not user code is reported and skipped, and the result can still be true.
bool VNPRhapInterfaceItem::copyCodeValueTypes(VNPRhapType* source, VNPRhapType* copy, VNPRhapProject* project,
                                              const char* function) {
    const std::list<VNPType*> codeValueTypes = source->getItsCodeValueType();
    for (VNPType* type : codeValueTypes) {
        if (!type->isKindOf(VNPKind::UninterpretedType)) {
            // Only user code can be taken over; a type of another kind gets no copy.
            reportUnknownException(kVNPRhapInterfaceItemFile, __LINE__, function);
            continue;
        }
        VNPUninterpretedType* typeCopy = CreateVNPUninterpretedType_unnamed(project);
        if (typeCopy == nullptr)
            return false;
        typeCopy->setIdString(type->getIdString());
        typeCopy->setUserCode(static_cast<VNPUninterpretedType*>(type)->getUserCode());
        // Two separate links are made: the type is told which classifier it belongs to, and the
        // classifier lists it as a code value type.
        typeCopy->setItsVNPRhapClassifier(copy);
        copy->addItsCodeValueType(typeCopy);
    }
    return true;
}

// Appends copies of the source's arguments. A factory that fails has reported; the copy stops
// there with false, and the arguments copied so far stay.
bool VNPRhapInterfaceItem::copyRhapsodySignatureFrom(VNPRhapInterfaceItem* source, bool transfer) {
    const char* function = "VNPADT::VNPRhapInterfaceItem::copyRhapsodySignatureFrom";
    try {
        setIsModifiedLocally();
        // A snapshot: copying an item's signature into itself must not walk its own new arguments.
        const std::vector<VNPRhapArgument*> sourceArguments = source->itsVNPRhapArgument;
        for (VNPRhapArgument* from : sourceArguments) {
            VNPRhapArgument* argument = CreateVNPRhapArgument(this);
            if (argument == nullptr)
                return false;
            argument->copyPropertiesFrom(from);
            VNPRhapClassifier* classifier = from->getItsVNPRhapClassifier();
            // An implicit type is not shared: the new argument gets its own copy, with the user
            // code types copied too. Any other type or classifier is shared by both arguments, and
            // a null classifier is passed on as null.
            if (classifier != nullptr && classifier->isKindOf(VNPKind::RhapType) &&
                static_cast<VNPRhapType*>(classifier)->getIsImplicit()) {
                auto* sourceType = static_cast<VNPRhapType*>(classifier);
                VNPRhapType* typeCopy = CreateVNPRhapType(static_cast<VNPRhapVariable*>(argument));
                if (typeCopy == nullptr)
                    return false;
                typeCopy->copyPropertiesFrom(sourceType);
                argument->setItsVNPRhapClassifier(typeCopy);
                if (!copyCodeValueTypes(sourceType, typeCopy, source->getOwningVNPRhapProject(), function))
                    return false;
            } else {
                argument->setItsVNPRhapClassifier(classifier);
            }
            // With transfer the value specifications and tolerances move to the new argument and
            // the source loses them; without it they stay with the source. The lists are copied
            // first because the setter calls shorten the originals.
            if (transfer) {
                // The setters take them out of the source argument's lists.
                const std::list<VNPArgValueSpec*> valueSpecs = from->getItsVNPArgValueSpec();
                for (VNPArgValueSpec* valueSpec : valueSpecs)
                    valueSpec->setItsVNPRhapArgument(argument);
                const std::list<VNPTolerance*> tolerances = from->getItsVNPTolerance();
                for (VNPTolerance* tolerance : tolerances)
                    tolerance->setItsVNPRhapArgument(argument);
            }
            argument->setItsCodeType(from->getItsCodeType());
            // Taken over last, so an argument whose copying stopped halfway does not carry the
            // source's GUID.
            if (transfer)
                argument->setGUID(from->getGUID());
        }
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapInterfaceItemFile, __LINE__, function);
        return false;
    }
}

// The object argument is left out unless both C properties name it; then only a singleton keeps
// it out, by its implicit class or by its "ObjectTypeAsSingleton" property.
bool VNPRhapInterfaceItem::omitsMeArgument() {
    const bool isTestOperation = isKindOf(VNPKind::DriverOperation) || isKindOf(VNPKind::StubOperation) || isKindOf(VNPKind::StubbedOperation);
    VNPRhapUnit* unit = getOwningVNPRhapUnit();
    // A test operation without a GUID was made by the tool: its unit's property stands for its own.
    auto inherited = [&](const char* property, std::string& value) {
        // An empty value counts as not found. So a test operation without a GUID whose own lookup
        // gives an empty text takes the unit's value, and if that is empty too the result is
        // false.
        bool found = getInheritedPropertyValue(property, value);
        if ((!found || value.empty()) && isTestOperation && guid.empty() && unit != nullptr)
            found = unit->getInheritedPropertyValue(property, value);
        return found && !value.empty();
    };
    std::string declarationType;
    if (!inherited("C_CG.Operation.MeDeclType", declarationType))
        return true;
    std::string meName;
    if (!inherited("C_CG.Operation.Me", meName))
        return true;
    // From here on both properties have a value, so the argument is kept unless a singleton is
    // found. A unit without stereotype 128 ends the search with false.
    if (unit == nullptr || !unit->hasPredefinedStereotype(128))
        return false;
    if (unit->isKindOf(VNPKind::Class) && static_cast<VNPClass*>(unit)->getIsImplicitClass())
        return true;
    // Asked of the unit directly, without the fallback above, and compared exactly: "True" leaves
    // the argument out, "true" or a missing property keeps it.
    std::string singleton;
    return unit->getInheritedPropertyValue("C_CG.Class.ObjectTypeAsSingleton", singleton) && singleton == "True";
}

bool ConsistencyCheck(VNPRhapInterfaceItem* item) {
    try {
        if (item == nullptr) {
            reportNullParameter(kVNPRhapInterfaceItemFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapInterfaceItem");
            return false;
        }
        bool ok = true;
        // The check is called before ok is tested, so a failing argument does not hide the ones
        // after it; the classifier part below likewise runs after a failed argument.
        for (VNPRhapArgument* argument : item->getItsVNPRhapArgument())
            ok = ConsistencyCheck(argument) && ok;
        return ConsistencyCheck(static_cast<VNPRhapClassifier*>(item)) && ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapInterfaceItemFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
