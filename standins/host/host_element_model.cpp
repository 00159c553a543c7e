// Packages, the project, classifiers and their members.
#include "host_element.h"
#include "host_internal.h"

#include "win_path.h"

#include <algorithm>
#include <set>

namespace qmxhost {

namespace {

// Picks the direct children whose metaclass is in the list, in the order they have in children_.
// It looks no deeper than one level; withBases is the walk that goes on through base classifiers.
std::vector<HostElementPtr> childrenOf(const std::vector<HostElementPtr>& children,
                                       std::initializer_list<const char*> metaClasses) {
    std::vector<HostElementPtr> out;
    for (const auto& c : children)
        for (const char* m : metaClasses)
            if (c->metaClass() == m) {
                out.push_back(c);
                // One match settles the child. Without the break, a metaclass listed twice would
                // put the same child in the result twice.
                break;
            }
    return out;
}

// Writes null when the target is missing or deleted. The getters that follow a link therefore
// answer RP_S_OK with an empty pointer, and their callers have to test the pointer as well as the
// status.
template <class T>
void setOrReset(std::shared_ptr<T>* out, const HostElementPtr& element) {
    *out = element && !element->deleted() ? element->as<T>() : nullptr;
}

}  // namespace

// ---- IRPPackage ----------------------------------------------------------------------------------

#define HOST_CHILD_LIST(method, ...)                                            \
    RPStatus HostElement::method(RPCollectionPtr* out) {                        \
        HOST_ENTER(#method, out);                                               \
        *out = makeCollection(shared_, childrenOf(children_, {__VA_ARGS__}));   \
        return RP_S_OK;                                                         \
    }

// Each line defines one method. The macro turns the method's name into the operation string for
// HOST_ENTER and passes the other arguments to childrenOf as its list, so the collection is built
// only once the call has been let through. Some methods read the same children: getGlobalVariables
// and getAttributes both list "Attribute", and a "SysMLPort" child appears in getPorts as well as
// in getSysMLPorts.
HOST_CHILD_LIST(getSequenceDiagrams, "SequenceDiagram")
HOST_CHILD_LIST(getPackages, "Package")
HOST_CHILD_LIST(getEvents, "Event")
HOST_CHILD_LIST(getGlobalVariables, "Attribute")
HOST_CHILD_LIST(getGlobalFunctions, "Operation")
HOST_CHILD_LIST(getComponents, "Component")
HOST_CHILD_LIST(getAttributes, "Attribute")
HOST_CHILD_LIST(getOperations, "Operation")
HOST_CHILD_LIST(getEventReceptions, "EventReception")
HOST_CHILD_LIST(getPorts, "Port", "SysMLPort")
HOST_CHILD_LIST(getSysMLPorts, "SysMLPort")
HOST_CHILD_LIST(getNestedClassifiers, "Class", "Actor", "UseCase", "Type")
HOST_CHILD_LIST(getObjects, "Object")
HOST_CHILD_LIST(getConfigurations, "Configuration")
HOST_CHILD_LIST(getNestedComponents, "Component")
HOST_CHILD_LIST(getFiles, "File")
HOST_CHILD_LIST(getLinks, "Link")
HOST_CHILD_LIST(getRelations, "AssociationEnd")

#undef HOST_CHILD_LIST

RPStatus HostElement::addNestedPackage(const std::string& name,
                                       std::shared_ptr<IRPPackage>* package) {
    // The package pointer is optional, so this entry makes no null test and the pointer is checked
    // before it is written at the end.
    HOST_ENTER_NO_OUT("addNestedPackage");
    // Only sibling packages compete for a name: a class "Motor" does not block a new package
    // "Motor", but a package "Motor" does.
    bool taken = std::any_of(children_.begin(), children_.end(), [&](const HostElementPtr& c) {
        return c->metaClass() == "Package" && c->name() == name;
    });
    // The refusal comes before addChild and note, so a rejected name adds no child and notes
    // nothing.
    if (name.empty() || taken)
        return RP_E_FAIL;
    auto child = addChild("Package", name);
    note("addNestedPackage", name);
    if (package)
        *package = child->as<IRPPackage>();
    return RP_S_OK;
}

// ---- IRPProject ----------------------------------------------------------------------------------

const HostIndex& indexOf(HostShared& shared, const HostElement& project) {
    // Returns the lookup tables kept in the shared state and rebuilds them in place when they do
    // not fit the request. The lookups below call it under the lock taken by HOST_ENTER, because a
    // rebuild would change the tables under another reader. The tables hold raw pointers and own
    // no element.
    HostIndex& index = shared.index;
    // The tables are reused only for the same project and an unchanged structure value. A change
    // that adds, removes, renames or moves elements must therefore change shared.structure, or
    // lookups would go on using old keys and pointers.
    if (index.structure == shared.structure && index.project == &project)
        return index;
    index.byPath.clear();
    index.byName.clear();
    index.byGuid.clear();
    std::vector<HostElementPtr> all;
    project.collectDescendants(all);
    // emplace keeps the first entry for a GUID, so the project wins over a descendant with the
    // same one, and an earlier descendant wins over a later one. Paths and names collect all their
    // elements in a list instead, since the metaclass may still tell them apart.
    index.byGuid.emplace(project.guid(), const_cast<HostElement*>(&project));
    for (const auto& e : all) {
        index.byPath[e->fullPath()].push_back(e.get());
        index.byName[e->name()].push_back(e.get());
        index.byGuid.emplace(e->guid(), e.get());
    }
    index.structure = shared.structure;
    index.project = &project;
    return index;
}

// Tries the text as a full path first and as a plain name second, taking the first listed element
// whose metaclass fits. A path that leads only to elements of the wrong metaclass does not end the
// search; the name table is still tried.
RPStatus HostElement::findElementByFullName(const std::string& name, const std::string& metaClass,
                                            RPModelElementPtr* element) {
    HOST_ENTER("findElementByFullName", element);
    element->reset();
    const HostIndex& index = indexOf(*shared_, *this);
    for (const auto* map : {&index.byPath, &index.byName}) {
        auto found = map->find(name);
        if (found == map->end())
            continue;
        for (HostElement* e : found->second)
            if (metaClassMatches(e->metaClass(), metaClass)) {
                *element = e->as<IRPModelElement>();
                return RP_S_OK;
            }
    }
    // Finding nothing is not an error: the status is RP_S_OK and the element stays null from the
    // reset above.
    return RP_S_OK;
}

// An unknown GUID gives RP_S_OK and a null element, as in the search by name.
RPStatus HostElement::findElementByGUID(const std::string& guid, RPModelElementPtr* element) {
    HOST_ENTER("findElementByGUID", element);
    element->reset();
    const HostIndex& index = indexOf(*shared_, *this);
    auto found = index.byGuid.find(guid);
    if (found != index.byGuid.end())
        *element = found->second->as<IRPModelElement>();
    return RP_S_OK;
}

RPStatus HostElement::getCurrentDirectory(std::string* folder) {
    HOST_ENTER("getCurrentDirectory", folder);
    // Without a directory of its own the project uses the model's folder. One that starts with '/'
    // is returned as it stands, and others are joined to the model's folder. The test for empty
    // text has to come before own[0] is read.
    std::string own = attribute("directory");
    if (own.empty())
        *folder = shared_->modelFolder;
    else
        *folder = own[0] == '/' ? own : qmxwin::path_join(shared_->modelFolder, own);
    return RP_S_OK;
}

RPStatus HostElement::getFilename(std::string* path) {
    HOST_ENTER("getFilename", path);
    *path = shared_->modelFile;
    return RP_S_OK;
}

RPStatus HostElement::getActiveComponent(std::shared_ptr<IRPComponent>* component) {
    HOST_ENTER("getActiveComponent", component);
    // lock() gives null once the component no longer exists, and setOrReset also drops one that is
    // still held somewhere but marked deleted.
    setOrReset(component, shared_->activeComponent.lock());
    return RP_S_OK;
}

RPStatus HostElement::getActiveConfiguration(std::shared_ptr<IRPConfiguration>* configuration) {
    HOST_ENTER("getActiveConfiguration", configuration);
    setOrReset(configuration, shared_->activeConfiguration.lock());
    return RP_S_OK;
}

RPStatus HostElement::addProperty(const std::string& key, const std::string& type,
                                  const std::string& defaultValue) {
    HOST_ENTER_NO_OUT("addProperty");
    // An empty key is refused before the type or the value is set, so no half-made property
    // remains.
    if (key.empty())
        return RP_E_FAIL;
    setPropertyType(key, type);
    setProperty(key, defaultValue);
    // For key "Mode", type "Enum" and default "Fast" the noted text is "Mode Enum=Fast".
    note("addProperty", key + " " + type + "=" + defaultValue);
    return RP_S_OK;
}

// ---- IRPClassifier -----------------------------------------------------------------------------

std::vector<HostElementPtr> HostElement::withBases(bool (*keep)(const HostElement&)) const {
    // Walks the classifier and its bases breadth first and collects the children that keep
    // accepts. Own members come first, then those of the direct bases, then those further up.
    // Members are not merged by name, so an operation redefined in a derived class is listed along
    // with the one in its base. keep is a plain function pointer, so a lambda passed here cannot
    // capture anything.
    std::vector<HostElementPtr> out;
    std::set<const HostElement*> seen;
    std::vector<const HostElement*> pending{this};
    while (!pending.empty()) {
        const HostElement* classifier = pending.front();
        pending.erase(pending.begin());
        // A classifier is expanded once, however many ways lead to it. If D has bases B and C, and
        // both have base A, the queue receives A twice; the second A is skipped and the order is
        // D, B, C, A. The same test ends the walk when base links form a cycle.
        if (!seen.insert(classifier).second)
            continue;
        for (const auto& c : classifier->children_)
            if (keep(*c))
                out.push_back(c);
        for (const auto& base : classifier->linksOf("base"))
            pending.push_back(base.get());
    }
    return out;
}

RPStatus HostElement::getAttributesIncludingBases(RPCollectionPtr* attributes) {
    HOST_ENTER("getAttributesIncludingBases", attributes);
    *attributes = makeCollection(
        shared_, withBases([](const HostElement& e) { return e.metaClass() == "Attribute"; }));
    return RP_S_OK;
}

// Interface items are operations and event receptions together, mixed in the order of the walk
// rather than grouped by metaclass.
RPStatus HostElement::getInterfaceItemsIncludingBases(RPCollectionPtr* items) {
    HOST_ENTER("getInterfaceItemsIncludingBases", items);
    *items = makeCollection(shared_, withBases([](const HostElement& e) {
        return e.metaClass() == "Operation" || e.metaClass() == "EventReception";
    }));
    return RP_S_OK;
}

RPStatus HostElement::getEventReceptionsIncludingBases(RPCollectionPtr* receptions) {
    HOST_ENTER("getEventReceptionsIncludingBases", receptions);
    *receptions = makeCollection(
        shared_, withBases([](const HostElement& e) { return e.metaClass() == "EventReception"; }));
    return RP_S_OK;
}

// Gives the direct bases only; unlike withBases it does not climb further.
RPStatus HostElement::getBaseClassifiers(RPCollectionPtr* bases) {
    HOST_ENTER("getBaseClassifiers", bases);
    *bases = makeCollection(shared_, linksOf("base"));
    return RP_S_OK;
}

// ---- Objects and ports ----------------------------------------------------------------------------

RPStatus HostElement::getOtherClass(std::shared_ptr<IRPClassifier>* classifier) {
    HOST_ENTER("getOtherClass", classifier);
    auto target = link("class");
    // A "class" link may lead to something that is not a classifier; that is answered with null,
    // like a missing link.
    setOrReset(classifier, target && target->isClassifier() ? target : nullptr);
    return RP_S_OK;
}

RPStatus HostElement::getMultiplicity(std::string* multiplicity) {
    HOST_ENTER("getMultiplicity", multiplicity);
    *multiplicity = attribute("multiplicity");
    return RP_S_OK;
}

RPStatus HostElement::getProvidedInterfaces(RPCollectionPtr* interfaces) {
    HOST_ENTER("getProvidedInterfaces", interfaces);
    *interfaces = makeCollection(shared_, linksOf("provided"));
    return RP_S_OK;
}

RPStatus HostElement::getRequiredInterfaces(RPCollectionPtr* interfaces) {
    HOST_ENTER("getRequiredInterfaces", interfaces);
    *interfaces = makeCollection(shared_, linksOf("required"));
    return RP_S_OK;
}

// ---- Association ends and links -----------------------------------------------------------------

RPStatus HostElement::getRelationType(std::string* type) {
    // The default applies only when the attribute is absent. A "kind" that is present but empty is
    // returned empty.
    HOST_ENTER("getRelationType", type);
    *type = hasAttribute("kind") ? attribute("kind") : "Association";
    return RP_S_OK;
}

RPStatus HostElement::getIsNavigable(int* navigable) {
    // Only the exact text "0" makes an end not navigable; other text counts as navigable.
    HOST_ENTER("getIsNavigable", navigable);
    *navigable = attribute("navigable") == "0" ? 0 : 1;
    return RP_S_OK;
}

namespace {

// The end's role of a link: "from..." for end 1, "to..." for end 2.
const char* linkRole(int end, const char* one, const char* two) { return end == 1 ? one : two; }

}  // namespace

// End 1 follows the "from" link and end 2 the "to" link. Other numbers are rejected first, because
// linkRole would treat a 3 as end 2; in that case instance is left as it was.
RPStatus HostElement::getLinkInstance(int end, RPModelElementPtr* instance) {
    HOST_ENTER("getLinkInstance", instance);
    if (end != 1 && end != 2)
        return RP_E_FAIL;
    setOrReset(instance, link(linkRole(end, "from", "to")));
    return RP_S_OK;
}

// Same scheme as getLinkInstance, with "fromPort" and "toPort". A link whose end has no port gives
// RP_S_OK and null, while a bad end number gives RP_E_FAIL.
RPStatus HostElement::getLinkPort(int end, RPModelElementPtr* port) {
    HOST_ENTER("getLinkPort", port);
    if (end != 1 && end != 2)
        return RP_E_FAIL;
    setOrReset(port, link(linkRole(end, "fromPort", "toPort")));
    return RP_S_OK;
}

RPStatus HostElement::getLinkRelation(int end, RPModelElementPtr* relation) {
    HOST_ENTER("getLinkRelation", relation);
    if (end != 1 && end != 2)
        return RP_E_FAIL;
    setOrReset(relation, link(linkRole(end, "fromEnd", "toEnd")));
    return RP_S_OK;
}

// ---- Interface items ------------------------------------------------------------------------------

RPStatus HostElement::getArguments(RPCollectionPtr* arguments) {
    HOST_ENTER("getArguments", arguments);
    auto own = childrenOf(children_, {"Argument"});
    // A reception without arguments of its own has those of its event.
    if (own.empty() && metaClass_ == "EventReception")
        if (auto event = link("event"); event && !event->deleted())
            own = childrenOf(event->children_, {"Argument"});
    *arguments = makeCollection(shared_, own);
    return RP_S_OK;
}

// Builds the text shared by the three signature methods below. An operation "move" with one
// argument of type "int" and one without a type link but with decl "char*" gives
// "move(int,char*)"; without arguments it gives "move()". It takes no lock itself, so callers
// enter through HOST_ENTER first.
std::string HostElement::signatureText() const {
    auto arguments = childrenOf(children_, {"Argument"});
    if (arguments.empty() && metaClass_ == "EventReception")
        if (auto event = link("event"))
            arguments = childrenOf(event->children_, {"Argument"});
    std::string text = name_ + "(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            text += ",";
        auto type = arguments[i]->link("type");
        // The linked type's name is preferred, and decl steps in when there is no type or its name
        // is empty.
        text += type && !type->name().empty() ? type->name() : arguments[i]->attribute("decl");
    }
    return text + ")";
}

RPStatus HostElement::getSignature(std::string* signature) {
    HOST_ENTER("getSignature", signature);
    *signature = signatureText();
    return RP_S_OK;
}

// Gives the same text as getSignature, since signatureText never includes argument names.
RPStatus HostElement::getSignatureNoArgNames(std::string* signature) {
    HOST_ENTER("getSignatureNoArgNames", signature);
    *signature = signatureText();
    return RP_S_OK;
}

// Compares the text exactly. Because signatureText puts no space after a comma, "f(int, int)" does
// not equal "f(int,int)".
RPStatus HostElement::isSignatureEqual(const std::string& signature, int* equal) {
    HOST_ENTER("isSignatureEqual", equal);
    *equal = signature == signatureText() ? 1 : 0;
    return RP_S_OK;
}

RPStatus HostElement::getReturns(RPModelElementPtr* type) {
    HOST_ENTER("getReturns", type);
    setOrReset(type, link("returns"));
    return RP_S_OK;
}

RPStatus HostElement::getIsSpecial(int* special) {
    // The flag is set only by the exact text "1"; other text gives 0, the reverse of the default
    // in getIsNavigable.
    HOST_ENTER("getIsSpecial", special);
    *special = attribute("special") == "1" ? 1 : 0;
    return RP_S_OK;
}

RPStatus HostElement::getEvent(RPModelElementPtr* event) {
    HOST_ENTER("getEvent", event);
    setOrReset(event, link("event"));
    return RP_S_OK;
}

// ---- Variables, types, tags, dependencies -------------------------------------------------------

RPStatus HostElement::getType(RPModelElementPtr* type) {
    HOST_ENTER("getType", type);
    setOrReset(type, link("type"));
    return RP_S_OK;
}

RPStatus HostElement::getTypeDeclaration(std::string* declaration) {
    HOST_ENTER("getTypeDeclaration", declaration);
    // Here decl comes before the type's name, the opposite of signatureText. With decl "int*" and
    // a linked type "int" this returns "int*", while the signature shows "int". A decl that is
    // present but empty also wins.
    auto type = link("type");
    *declaration = hasAttribute("decl") || !type ? attribute("decl") : type->name();
    return RP_S_OK;
}

RPStatus HostElement::getDeclaration(std::string* declaration) {
    // Returns decl alone, without falling back to the linked type's name as getTypeDeclaration
    // does.
    HOST_ENTER("getDeclaration", declaration);
    *declaration = attribute("decl");
    return RP_S_OK;
}

RPStatus HostElement::getValue(std::string* value) {
    HOST_ENTER("getValue", value);
    *value = attribute("value");
    return RP_S_OK;
}

RPStatus HostElement::getDependsOn(RPModelElementPtr* element) {
    HOST_ENTER("getDependsOn", element);
    setOrReset(element, link("to"));
    return RP_S_OK;
}

}  // namespace qmxhost
