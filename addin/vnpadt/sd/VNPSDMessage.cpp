/*
 * Implements the call and reply messages of a sequence diagram, with the argument and return
 * values they carry and their stub code lines. Values come from text such as "x=In:1;Out:2", which
 * is parsed, checked against the argument's direction and turned into constant value specs, or
 * from the constant of a data-flow abstraction. When the abstraction is itself a message, the
 * value spec getters and delete operations work on that message's specs instead of the own ones.
 * Release, destruction and XML output use the own fields directly, so they never touch the
 * abstraction's values.
 */
#include "VNPSDMessage.h"

#include "VNPArgValueSpecAsConstant.h"
#include "VNPConstant.h"
#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPLineLists.h"
#include "VNPOperation.h"
#include "VNPRhapArgument.h"
#include "VNPRhapInterfaceItem.h"
#include "VNPRhapPackage.h"
#include "VNPSD.h"
#include "VNPSDDataFlow.h"
#include "VNPSDItemParts.h"
#include "VNPSDMessageInstance.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPSDMessageFile[] = "VNPSDMessage.cpp";
// Compared with the result of languageOf to choose how a quote is escaped inside a literal.
constexpr std::int32_t kAda = 3;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Works on the half-open range from first to end and strips spaces and tabs only. A range of
// blanks alone gives an empty string.
std::string trimBlanks(const std::string& text, std::size_t first, std::size_t end) {
    while (first < end && isBlank(text[first]))
        ++first;
    while (end > first && isBlank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

// True when the text holds the key (letters in any case, then ":") at the position.
bool keyAt(const std::string& text, std::size_t position, const char* key) {
    // Only the text is folded to lower case, so the key itself must be given in lower case: "in:"
    // matches "In:" and "IN:", while "IN:" as key would match nothing. Text that ends before the
    // key does is no match.
    for (std::size_t i = 0; key[i] != '\0'; ++i) {
        if (position + i >= text.size())
            return false;
        char c = text[position + i];
        if (key[i] != ':' && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != key[i])
            return false;
    }
    return true;
}

// The end of the in text: the first ";" outside quoted literals, or npos when there is none (a
// literal still open at the end of the text has none either). A closing quote is escaped by a
// doubled quote in Ada and by a preceding backslash in every other language.
std::size_t findInTextEnd(const std::string& text, std::size_t position, std::int32_t language) {
    // In "a;b";Out:1, quotes included and searched from 0, the semicolon at 2 lies inside the
    // literal and is passed over, so the result is 5.
    bool inDouble = false;
    bool inSingle = false;
    for (std::size_t p = position; p < text.size(); ++p) {
        char c = text[p];
        if (c == ';' && !inDouble && !inSingle)
            return p;
        if (c != '"' && c != '\'')
            continue;
        bool& open = c == '"' ? inDouble : inSingle;
        if (!open) {
            open = true;
        } else if (language == kAda) {
            // A doubled quote stands for one quote inside the literal, so both characters are
            // consumed and the literal stays open. In Ada the semicolon in "a"";b" is therefore
            // still quoted text.
            if (p + 1 < text.size() && text[p + 1] == c)
                ++p;
            else
                open = false;
        } else if (p == 0 || text[p - 1] != '\\') {
            open = false;
        }
    }
    return std::string::npos;
}

// Creates a value spec by constant in the sequence (through the factory), gives its constant the
// value and binds it to the argument; a factory's null drops the value.
template <class Factory>
void createConstantSpec(Factory factory, VNPSDMessage* message, const std::string& value, VNPRhapArgument* argument) {
    VNPArgValueSpecAsConstant* spec = factory(message);
    if (spec == nullptr)
        return;
    VNPConstant* constant = CreateVNPConstant(spec);
    if (constant != nullptr)
        constant->setValue(value);
    // Reached even when no constant could be created, so the spec is bound to its argument in
    // either case.
    spec->setItsVNPRhapArgument(argument);
}

// Only a spec found in this list is deleted; a null or foreign one gives false and is left alone.
// It leaves the list before it is released and deleted, so the list never holds a dying spec.
bool deleteSpec(std::vector<VNPArgValueSpec*>& specs, VNPArgValueSpec* spec) {
    auto found = std::find(specs.begin(), specs.end(), spec);
    if (spec == nullptr || found == specs.end())
        return false;
    specs.erase(found);
    spec->releaseOwnedElements();
    delete spec;
    return true;
}

// The language of the owning unit takes precedence over that of the interface item. An argument
// without an interface item gives 0, which findInTextEnd treats like every language other than
// Ada, with backslash escapes.
std::int32_t languageOf(VNPRhapArgument* argument) {
    VNPRhapInterfaceItem* item = argument->getItsVNPRhapInterfaceItem();
    if (item == nullptr)
        return 0;
    VNPRhapUnit* unit = item->getOwningVNPRhapUnit();
    return static_cast<std::int32_t>(unit != nullptr ? unit->getLanguageKind() : item->getLanguageKind());
}

} // namespace

// Null for a value outside 0 to 1; getXml then leaves the kind attribute out instead of failing.
const char* VNPSDMessage::getSDMessageKindText(std::int32_t value) {
    static const char* const texts[] = {"smk_call", "smk_reply"};
    return value >= 0 && value <= 1 ? texts[value] : nullptr;
}

VNPSDMessage::VNPSDMessage(VNPSD* owner) : VNPSDGeneralMessage(owner) {}

// The value specs were released before; the instances belong to their SD instances.
VNPSDMessage::~VNPSDMessage() {
    // The flag suppresses the modified mark, as a message being destroyed should not count as an
    // edit.
    clearStubBody(true);
    clearStubChecks(true);
    if (itsVNPRhapInterfaceItem != nullptr)
        std::erase(itsVNPRhapInterfaceItem->getItsVNPSDMessage(), this);
    // The instances live on after the message, so each must lose its pointer to it here.
    for (VNPSDMessageInstance* instance : itsVNPSDMessageInstance)
        instance->itsVNPSDMessage = nullptr;
    itsVNPSDMessageInstance.clear();
}

const char* VNPSDMessage::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDMessage::getKind() const { return VNPKind::SDMessage; }
bool VNPSDMessage::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDMessage || VNPSDGeneralMessage::isKindOf(kind); }
bool VNPSDMessage::deleteFromOwner() { return VNPSDGeneralMessage::deleteFromOwner(); }
bool VNPSDMessage::containsElementNamed(const std::string& name) {
    return VNPSDGeneralMessage::containsElementNamed(name);
}
VNPRhapModelElement* VNPSDMessage::getOwner() { return VNPSDGeneralMessage::getOwner(); }
bool VNPSDMessage::isValid() const { return VNPSDGeneralMessage::isValid(); }
VNPTestModel* VNPSDMessage::getOwningVNPTestModel() { return itsVNPSD->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDMessage::getOwningVNPRhapProject() { return itsVNPSD->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSDMessage::getOwningVNPRhapPackage() { return itsVNPSD->getOwningVNPRhapPackage(); }

// Uses the fields, not the getters: with a message as abstraction the getters would hand out its
// specs, and they would be destroyed along with this message. The return value slot is emptied
// too, so a second call finds nothing to delete there.
void VNPSDMessage::releaseOwnedElements() {
    roles::releaseAll(itsVNPArgInValueSpec);
    roles::releaseAll(itsVNPArgOutValueSpec);
    sditems::destroyHeld(itsVNPReturnValueSpec);
    VNPSDGeneralMessage::releaseOwnedElements();
}

// The value is stored without a range test, and the message is marked modified even when the kind
// stays the same.
bool VNPSDMessage::setSDMessageKind(std::int32_t value) {
    setIsModifiedLocally();
    kind = value;
    return true;
}

// False means that the link was cleared with null, not that the operation failed. Setting the same
// item again moves the message to the end of that item's list.
bool VNPSDMessage::setItsVNPRhapInterfaceItem(VNPRhapInterfaceItem* item) {
    return sditems::relinkListed(this, itsVNPRhapInterfaceItem, item, &VNPRhapInterfaceItem::getItsVNPSDMessage);
}

// Only unlinks the instance, on both sides; it is not deleted, because its SD instance owns it.
bool VNPSDMessage::removeItsVNPSDMessageInstance(VNPSDMessageInstance* instance) {
    auto found = std::find(itsVNPSDMessageInstance.begin(), itsVNPSDMessageInstance.end(), instance);
    if (instance == nullptr || found == itsVNPSDMessageInstance.end())
        return false;
    instance->itsVNPSDMessage = nullptr;
    itsVNPSDMessageInstance.erase(found);
    return true;
}

// Null without an abstraction or when it is of another kind, such as a data flow; callers then
// fall back to the message's own values.
VNPSDMessage* VNPSDMessage::getAutosarAbstractionAsMessage() {
    return sditems::abstractionAs<VNPSDMessage>(itsAutosarAbstraction, 75);
}
VNPSDMessage* VNPSDMessage::getAutosarAbstractionOrSelf() {
    return sditems::orSelf(getAutosarAbstractionAsMessage(), this);
}

// Derives the message's value from a data-flow abstraction: the flow's constant becomes the value of
// the interface item's last argument, as an in value (wantIn) or an out value, when the argument's
// direction (and the code-type interpretation of its package) takes such a value.
void VNPSDMessage::deriveFromDataFlow(bool wantIn) {
    std::vector<VNPArgValueSpec*>& own = wantIn ? itsVNPArgInValueSpec : itsVNPArgOutValueSpec;
    // An own value of any origin blocks the derivation, so repeated calls add no second spec. If
    // the derived spec is deleted and the list becomes empty, the next deriving call creates it
    // again.
    if (!own.empty() || itsAutosarAbstraction == nullptr || !itsAutosarAbstraction->isKindOf(VNPKind::SDDataFlow))
        return;
    VNPSDDataFlow* dataFlow = vnp_cast<VNPSDDataFlow>(itsAutosarAbstraction);
    VNPArgValueSpec* flowSpec = dataFlow != nullptr ? dataFlow->getItsVNPArgValueSpec() : nullptr;
    if (flowSpec == nullptr || !flowSpec->isKindOf(VNPKind::ArgValueSpecAsConstant))
        return;
    VNPArgValueSpecAsConstant* byConstant = vnp_cast<VNPArgValueSpecAsConstant>(flowSpec);
    // The empty list must be ruled out here, because taking the last argument below is undefined
    // on an empty container.
    if (byConstant == nullptr || itsVNPRhapInterfaceItem == nullptr ||
        itsVNPRhapInterfaceItem->getItsVNPRhapArgument().empty() || byConstant->getItsVNPConstant() == nullptr)
        return;
    VNPRhapArgument* last = itsVNPRhapInterfaceItem->getItsVNPRhapArgument().back();
    VNPRhapPackage* package = last->getOwningVNPRhapPackage();
    bool codeType = package != nullptr && package->isMessageSignatureInterpretationCodeType();
    std::int32_t direction = last->getDirection();
    const std::string value = byConstant->getItsVNPConstant()->getValue();
    // Direction 0 takes an in value, 1 an out value and 2 both. Under the code-type interpretation
    // every one of these directions takes an in value and none an out value: a constant 5 for an
    // argument of direction 1 then becomes an in value.
    if (wantIn && (direction == 0 || direction == 2 || (codeType && direction == 1)))
        createConstantSpec(CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>, this, value, last);
    if (!wantIn && !codeType && (direction == 1 || direction == 2))
        createConstantSpec(CreateVNPArgOutValueSpec<VNPArgValueSpecAsConstant>, this, value, last);
}

// The result is a live reference, so changes through it alter the abstraction's list when the
// abstraction is a message. Only one level is followed, since the abstraction's field is read
// directly, and nothing is derived in that case. With derive set, the call may create a spec in
// this message.
std::vector<VNPArgValueSpec*>& VNPSDMessage::getItsVNPArgInValueSpec(bool derive) {
    if (VNPSDMessage* abstraction = getAutosarAbstractionAsMessage())
        return abstraction->itsVNPArgInValueSpec;
    if (derive)
        deriveFromDataFlow(true);
    return itsVNPArgInValueSpec;
}

// Follows the same rules as the in values, but under the code-type interpretation the derivation
// adds nothing.
std::vector<VNPArgValueSpec*>& VNPSDMessage::getItsVNPArgOutValueSpec(bool derive) {
    if (VNPSDMessage* abstraction = getAutosarAbstractionAsMessage())
        return abstraction->itsVNPArgOutValueSpec;
    if (derive)
        deriveFromDataFlow(false);
    return itsVNPArgOutValueSpec;
}

// Return values are not derived from a data flow; without a message as abstraction this is simply
// the own slot, which may be null.
VNPArgValueSpec* VNPSDMessage::getItsVNPReturnValueSpec() { return getAutosarAbstractionOrSelf()->itsVNPReturnValueSpec; }

// Looks in the list the getter would return. While the abstraction is a message, a spec held in
// this message's own list is not found, and the result is false.
bool VNPSDMessage::deleteItsVNPArgInValueSpec(VNPArgValueSpec* spec) {
    return runGuarded(kVNPSDMessageFile, __LINE__, "VNPADT::VNPSDMessage::deleteItsVNPArgInValueSpec", false,
                      [&] { return deleteSpec(getAutosarAbstractionOrSelf()->itsVNPArgInValueSpec, spec); });
}

bool VNPSDMessage::deleteItsVNPArgOutValueSpec(VNPArgValueSpec* spec) {
    return runGuarded(kVNPSDMessageFile, __LINE__, "VNPADT::VNPSDMessage::deleteItsVNPArgOutValueSpec", false,
                      [&] { return deleteSpec(getAutosarAbstractionOrSelf()->itsVNPArgOutValueSpec, spec); });
}

// Empties the abstraction's slot when the abstraction is a message, so every message that shares
// this abstraction loses the return value.
bool VNPSDMessage::deleteItsVNPReturnValueSpec() {
    return runGuarded(kVNPSDMessageFile, __LINE__, "VNPADT::VNPSDMessage::deleteItsVNPReturnValueSpec", false,
                      [&] { return sditems::destroyHeld(getAutosarAbstractionOrSelf()->itsVNPReturnValueSpec); });
}

// Unlike the value specs, stub lines are always the message's own; the abstraction is not
// consulted by any of the line operations.
bool VNPSDMessage::addSourcelineToStubBody(const std::string& line) { return linelists::addLine(this, stubBody, line); }
bool VNPSDMessage::addSourcelineToStubChecks(const std::string& line) {
    return linelists::addLine(this, stubChecks, line);
}
bool VNPSDMessage::removeSourcelineFromStubBody(std::size_t first, std::size_t last) {
    return linelists::removeLines(this, stubBody, first, last);
}
bool VNPSDMessage::removeSourcelineFromStubChecks(std::size_t first, std::size_t last) {
    return linelists::removeLines(this, stubChecks, first, last);
}
bool VNPSDMessage::clearStubBody(bool suppressModifiedMark) {
    return linelists::clearLines(this, stubBody, suppressModifiedMark);
}
bool VNPSDMessage::clearStubChecks(bool suppressModifiedMark) {
    return linelists::clearLines(this, stubChecks, suppressModifiedMark);
}

// One pass over the text: the name up to the first "=", then (in mode 2 only) the schema
// "In:...;Out:..." or a plain value. singleValue is set as soon as a plain value is taken (also when
// that value then proves empty); the values and their found flags only on success.
bool VNPSDMessage::parseArgumentValueText(const std::string& text, std::int32_t mode, std::int32_t language,
                                          std::string& inValue, std::string& outValue, bool& inFound,
                                          bool& outFound, bool& singleValue) {
    // Empty text is a success that finds no value, so callers must look at the found flags and not
    // only at the result.
    const std::size_t n = text.size();
    if (n == 0)
        return true;
    std::size_t equals = text.find('=');
    // Fails when the name is missing, as in "=5", or when there is no equals sign at all.
    if (equals == 0 || equals == std::string::npos)
        return false;
    std::size_t position = equals + 1;
    bool haveIn = false;
    std::size_t inStart = 0;
    std::size_t inEnd = 0;
    std::size_t valueStart = position;
    bool single = true;
    if (mode == 2) {
        while (position < n && isBlank(text[position]))
            ++position;
        valueStart = position;
        // Traced for "x=In:1;Out:2": the key is found at 2, the in text runs from 5 up to the
        // semicolon at 6, the second key is found at 7, and the out value starts at 11. The in
        // value is "1" and the out value "2".
        if (keyAt(text, position, "in:")) {
            inStart = position + 3;
            inEnd = findInTextEnd(text, inStart, language);
            // An in part without a closing semicolon, or with nothing before it, fails. Blanks
            // alone, as in "x=In: ;Out:2", pass this test but later leave the in value unset.
            if (inEnd == std::string::npos || inEnd == inStart)
                return false;
            position = inEnd + 1;
            while (position < n && isBlank(text[position]))
                ++position;
            // Once the in key was seen, the out key is required; the text is not reread as a plain
            // value.
            if (!keyAt(text, position, "out:"))
                return false;
            valueStart = position + 4;
            haveIn = true;
            single = false;
        }
    }
    if (single)
        singleValue = true;
    // Catches a value that is missing altogether, as in "x=" or "x=In:1;Out:". It comes before any
    // output is written, so a failure leaves the caller's values and found flags as they were.
    if (valueStart >= n)
        return false;
    if (haveIn) {
        std::string in = trimBlanks(text, inStart, inEnd);
        if (!in.empty()) {
            inValue = in;
            inFound = true;
        }
    }
    std::string value = trimBlanks(text, valueStart, n);
    // A star counts as success but sets no found flag for this value. An in value already taken
    // from the schema stays set, so "x=In:1;Out:*" yields the in value only.
    if (value == "*")
        return true;
    if (!single) {
        outValue = value;
        // A plain value in mode 2 becomes the in value; the out value of an in-out argument can
        // only be given through the schema.
        outFound = true;
    } else if (mode == 0 || mode == 2) {
        inValue = value;
        inFound = true;
    } else if (mode == 1) {
        outValue = value;
        outFound = true;
    }
    return true;
}

std::int32_t VNPSDMessage::ParseArgumentValuesForRhapInterfaceItem(const std::string& text, VNPRhapArgument* argument,
                                                                   std::string& inValue, std::string& outValue,
                                                                   bool& inFound, bool& outFound,
                                                                   VNPRhapPackage* package) {
    // Gives 0 on success, 1 when the text does not parse or an unexpected error occurs, and 1 or 2
    // when the in/out schema is used where it is not allowed. The argument must not be null.
    return runGuarded(kVNPSDMessageFile, __LINE__, "VNPADT::VNPSDMessage::ParseArgumentValuesForRhapInterfaceItem", 1, [&] {
        const std::int32_t ownDirection = argument->getDirection();
        const bool isInOut = ownDirection == 2;
        const std::int32_t language = languageOf(argument);
        std::int32_t direction = ownDirection;
        bool testSchema = !isInOut;
        // Under the code-type interpretation every argument is read as an in argument, so a plain
        // value for one of direction 1 is stored as an in value, and the schema is refused even
        // for in-out arguments.
        if (package != nullptr && package->isMessageSignatureInterpretationCodeType()) {
            direction = 0;
            testSchema = true;
        }
        if (testSchema) {
            std::string scratchIn, scratchOut;
            bool scratchInFound = false, scratchOutFound = false, single = false;
            // A trial parse into scratch variables, so the caller's values stay untouched. Empty
            // text must be excluded because it also parses successfully without setting the single
            // flag, and would otherwise be taken for the schema.
            if (parseArgumentValueText(text, 2, language, scratchIn, scratchOut, scratchInFound, scratchOutFound, single) &&
                !single && !text.empty()) {
                reportArgumentDirectionNotInOut(kVNPSDMessageFile, __LINE__, "VNPADT::VNPSDMessage::ParseArgumentValuesForRhapInterfaceItem",
                                                argument->getQualifiedRhapsodyName().c_str(), isInOut);
                // For "x=In:1;Out:2" an argument of direction 0 or 1 gives 1, while an in-out
                // argument, which gets here only under the code-type interpretation, gives 2.
                return isInOut ? 2 : 1;
            }
        }
        bool single = false;
        return parseArgumentValueText(text, direction, language, inValue, outValue, inFound, outFound, single) ? 0 : 1;
    });
}

// The result is the parser's code alone; a spec that could not be created does not change it.
// Specs set earlier are not removed here.
std::int32_t VNPSDMessage::setArgumentValuesFromText(const std::string& text, VNPRhapArgument* argument) {
    std::string inValue, outValue;
    bool inFound = false, outFound = false;
    std::int32_t result = ParseArgumentValuesForRhapInterfaceItem(text, argument, inValue, outValue, inFound, outFound,
                                                                  getOwningVNPRhapPackage());
    // The parser drops a star only as a plain or out value; an in value from the schema can still
    // be one. For "x=In:*;Out:5" this test skips the in value, and only the out value 5 gets a
    // spec.
    if (inFound && inValue != "*")
        createConstantSpec(CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>, this, inValue, argument);
    if (outFound && outValue != "*")
        createConstantSpec(CreateVNPArgOutValueSpec<VNPArgValueSpecAsConstant>, this, outValue, argument);
    return result;
}

xmlNodePtr VNPSDMessage::getXml(bool sortChildren) {
    using namespace roles;
    return sditems::xmlElement<VNPSDGeneralMessage>(
        this, sortChildren, "VNPSDMessage", kVNPSDMessageFile, __LINE__, "VNPADT::VNPSDMessage::getXml",
        [&](xmlNodePtr node) {
            const char* kindText = getSDMessageKindText(kind);
            return setXmlAttributeCString(node, "id", getXmlId()) &&
                   (kindText == nullptr || setXmlAttributeCString(node, "kind", kindText));
        },
        [&](xmlNodePtr node) {
            // The single return value is wrapped in a vector so that it can be written like the
            // lists; without one the vector stays empty.
            std::vector<VNPArgValueSpec*> returned;
            if (itsVNPReturnValueSpec != nullptr)
                returned.push_back(itsVNPReturnValueSpec);
            // The order of the calls is the order of the child elements. The chain stops at the
            // first failure, after which xmlElement reports the error and frees the whole node.
            return appendOwned(node, "VNPSDMessage_itsVNPArgInValueSpec", itsVNPArgInValueSpec, sortChildren) &&
                   appendOwned(node, "VNPSDMessage_itsVNPArgOutValueSpec", itsVNPArgOutValueSpec, sortChildren) &&
                   appendOwned(node, "VNPSDMessage_itsVNPReturnValueSpec", returned, sortChildren) &&
                   appendRef(node, "VNPSDMessage_itsVNPRhapInterfaceItem", itsVNPRhapInterfaceItem) &&
                   appendRefs(node, "VNPSDMessage_itsVNPSDMessageInstance", itsVNPSDMessageInstance) &&
                   linelists::appendLineRole(node, "VNPSDMessage_stubBody", stubBody) &&
                   linelists::appendLineRole(node, "VNPSDMessage_stubChecks", stubChecks);
        });
}

bool ConsistencyCheck(const VNPSDMessage* message) {
    return sditems::check(message, kVNPSDMessageFile, __LINE__, "VNPADT::VNPSDMessage", [&] {
        // The getters are not const, as they may derive values. Passing false below keeps the
        // check from creating specs in the message it examines.
        auto* self = const_cast<VNPSDMessage*>(message);
        bool ok = true;
        // The getters lead to the abstraction's specs when the abstraction is a message, so those
        // are what gets checked. Each call stands before "&& ok", so an earlier failure does not
        // keep later specs from being checked and reported.
        for (const VNPArgValueSpec* spec : self->getItsVNPArgInValueSpec(false))
            ok = ConsistencyCheck(spec) && ok;
        for (const VNPArgValueSpec* spec : self->getItsVNPArgOutValueSpec(false))
            ok = ConsistencyCheck(spec) && ok;
        if (const VNPArgValueSpec* spec = self->getItsVNPReturnValueSpec())
            ok = ConsistencyCheck(spec) && ok;
        return ConsistencyCheck(static_cast<const VNPSDGeneralMessage*>(message)) && ok;
    });
}

// The message joins the diagram's list of general messages, which is also the list walkItems goes
// through when a location is destroyed. A null owner gives null.
VNPSDMessage* CreateVNPSDMessage(VNPSD* owner) {
    return sditems::create<VNPSDMessage>(owner, &VNPSD::getItsVNPSDGeneralMessage, kVNPSDMessageFile, __LINE__,
                                         "VNPADT::CreateVNPSDMessage");
}

} // namespace VNPADT
