// The model file: reading (libxml2, no network, no outside entities) and writing.
#include "host_model.h"
#include "host_internal.h"

#include "win_codepage.h"
#include "win_path.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace qmxhost {

namespace {

// A small set of names. The reader asks one for every attribute it reads, and each holds a few
// short names: a scan that compares the lengths first beats a tree or a hash here.
class NameSet {
public:
    NameSet() = default;
    NameSet(std::initializer_list<std::string_view> names) {
        for (std::string_view n : names)
            insert(n);
    }
    void insert(std::string_view name) {
        if (!contains(name))
            names_.emplace_back(name);
    }
    void insert(const NameSet& other) {
        for (const auto& n : other.names_)
            insert(n);
    }
    bool contains(std::string_view name) const {
        for (const auto& n : names_)
            if (n.size() == name.size() && std::memcmp(n.data(), name.data(), n.size()) == 0)
                return true;
        return false;
    }

private:
    std::vector<std::string> names_;
};

const NameSet kCommonAttributes = {"name",       "guid",     "readonly",
                                                 "unresolved", "visibility", "description"};

// The references: attributes whose value names another element by its full path name.
const NameSet kReferenceAttributes = {
    "class", "type",     "event",    "to",      "from",    "ref",   "returns", "base",
    "port",  "provided", "required", "fromPort", "toPort", "fromEnd", "toEnd"};

// The references that may name several elements, separated by ",".
bool listReference(std::string_view role) {
    return role == "base" || role == "provided" || role == "required";
}

// The attributes a metaclass takes besides the common ones.
NameSet attributesOf(const std::string& m) {
    if (m == "Project")
        return {"directory"};
    if (m == "Class" || m == "Actor" || m == "UseCase")
        return {"base", "file"};
    if (m == "Type")
        return {"base", "file", "decl"};
    if (m == "Object")
        return {"class", "multiplicity"};
    if (m == "Port" || m == "SysMLPort")
        return {"class", "multiplicity", "provided", "required"};
    if (m == "AssociationEnd")
        return {"class", "multiplicity", "kind", "navigable"};
    if (m == "Link")
        return {"from", "to", "fromPort", "toPort", "fromEnd", "toEnd"};
    if (m == "Operation")
        return {"returns", "special"};
    if (m == "EventReception")
        return {"event"};
    if (m == "Argument" || m == "Attribute")
        return {"type", "decl"};
    if (m == "Configuration")
        return {"directory", "instrumentation", "codeState", "mainFile",
                "sources",   "includePath",     "generateActors", "timeModel",
                "codeSource", "statechartImplementation"};
    if (m == "Component")
        return {"buildType", "language", "directory", "sources", "includePath", "scopeflag"};
    if (m == "File")
        return {"kind", "path"};
    if (m == "ActivityDiagram")
        return {"modeflag", "base"};
    if (m == "ReferenceActivity")
        return {"stateflag", "base", "ref"};
    if (isChartNode(m))
        return {"stateflag", "base", "stateType"};
    if (isConnector(m))
        return {"base"};
    if (isTransition(m))
        return {"from", "to", "base"};
    if (m == "ClassifierRole")
        return {"class", "ref", "border"};
    if (m == "Message")
        return {"messageType", "arguments", "returnValue", "completed", "from", "to", "ref", "port"};
    return {};
}

// The attributes a metaclass takes, the common ones included; made once per metaclass and thread.
const NameSet& allowedAttributes(const std::string& m) {
    thread_local std::unordered_map<std::string, NameSet> made;
    auto found = made.find(m);
    if (found != made.end())
        return found->second;
    NameSet allowed = attributesOf(m);
    allowed.insert(kCommonAttributes);
    return made.emplace(m, std::move(allowed)).first->second;
}

// Metaclasses that the file writes in their own lower-case form, not as nested elements.
bool writtenAsChild(const std::string& m) { return m == "Tag" || m == "Dependency"; }

}  // namespace

// References the reader resolves once the whole document is read (HostModelReader's members, so
// outside the file's anonymous namespace).
struct PendingLink {
    HostElement* element;  // owned by the model's tree
    std::string_view role;  // a literal or a name of the document, which outlives the reader
    std::string text;
    int line;
};

struct PendingStereotype {
    HostElementPtr element;
    std::string name;
    bool newTerm;
};

namespace {

struct LoadError {
    std::string message;
};

std::string xmlText(const xmlChar* text) {
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Whether a name of libxml2's is the text.
bool sameName(const xmlChar* name, const char* text) {
    return name && std::strcmp(reinterpret_cast<const char*>(name), text) == 0;
}

// A name of libxml2's (element, attribute), without a copy.
std::string_view nameOf(const xmlChar* name) {
    return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

}  // namespace

// Full path names made during a load, kept as views into large blocks. The blocks stay for the
// next load on the thread (see ReaderScratch).
class PathTexts {
public:
    std::string_view keep(std::string_view text) { return join(text, {}, {}); }
    // a + b + c, kept.
    std::string_view join(std::string_view a, std::string_view b, std::string_view c) {
        std::size_t size = a.size() + b.size() + c.size();
        char* at = room(size);
        char* end = std::copy(a.begin(), a.end(), at);
        end = std::copy(b.begin(), b.end(), end);
        std::copy(c.begin(), c.end(), end);
        return {at, size};
    }
    void clear() {
        used_ = 0;
        at_ = end_ = nullptr;
    }

private:
    static constexpr std::size_t kBlock = 256 * 1024;
    char* room(std::size_t size) {
        while (static_cast<std::size_t>(end_ - at_) < size) {
            if (used_ == blocks_.size())
                blocks_.emplace_back(std::make_unique<char[]>(std::max(kBlock, size)),
                                     std::max(kBlock, size));
            auto& [block, length] = blocks_[used_++];
            at_ = block.get();
            end_ = at_ + length;
        }
        char* at = at_;
        at_ += size;
        return at;
    }
    std::vector<std::pair<std::unique_ptr<char[]>, std::size_t>> blocks_;
    std::size_t used_ = 0;  // blocks handed out since the last clear
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// The project's elements by full path name. Most paths name one element, so the index keeps the
// first element of a path in an open-addressed table and chains the others (rare) in document
// order.
struct PathIndex {
    static constexpr std::size_t npos = std::string::npos;
    PathTexts texts;
    std::vector<std::pair<HostElement*, std::string_view>> all;  // document order, with the paths
    std::vector<std::size_t> table;  // the first element of each path, npos for an empty slot
    std::vector<std::size_t> next;   // the next element of the same path, or npos
    std::vector<std::size_t> last;   // of a path's first element: the path's last element
    std::vector<bool> repeated;      // whether the element's path names another element too

    void clear() {
        texts.clear();
        all.clear();
        table.clear();
    }
    void index() {
        std::size_t size = 64;
        while (size < 2 * all.size())
            size *= 2;
        table.assign(size, npos);
        next.assign(all.size(), npos);
        last.assign(all.size(), npos);
        repeated.assign(all.size(), false);
        for (std::size_t i = 0; i < all.size(); ++i) {
            std::size_t& head = table[slot(all[i].second)];
            if (head == npos) {
                head = last[i] = i;
                continue;
            }
            repeated[head] = repeated[i] = true;
            next[last[head]] = i;
            last[head] = i;
        }
    }
    bool has(std::string_view path) const { return find(path) != npos; }
    // The first element of the path, in document order, for which keep is true; null when none.
    template <class Keep>
    HostElementPtr firstWhere(std::string_view path, Keep keep) const {
        for (std::size_t i = find(path); i != npos; i = next[i])
            if (keep(*all[i].first))
                return all[i].first->shared_from_this();
        return nullptr;
    }

private:
    std::size_t slot(std::string_view path) const {
        const std::size_t mask = table.size() - 1;
        std::size_t i = std::hash<std::string_view>()(path) & mask;
        while (table[i] != npos && all[table[i]].second != path)
            i = (i + 1) & mask;
        return i;
    }
    std::size_t find(std::string_view path) const {
        return table.empty() ? npos : table[slot(path)];
    }
};

// What the reader needs only while it reads. Kept per thread and emptied after each load, so that
// loading models one after another reuses the same memory.
struct ReaderScratch {
    std::vector<PendingLink> links;
    PathIndex paths;
    // The line of each element read, in document order (looked up only to report a fault).
    std::vector<std::pair<const HostElement*, int>> lines;

    void clear() {
        links.clear();
        paths.clear();
        lines.clear();
    }
    static ReaderScratch& mine() {
        thread_local ReaderScratch scratch;
        return scratch;
    }
};

// Reads one document into a new model; throws LoadError with the first fault.
class HostModelReader {
public:
    HostModelReader(std::string name) : name_(std::move(name)) { scratch_.clear(); }
    ~HostModelReader() { scratch_.clear(); }
    HostModelReader(const HostModelReader&) = delete;
    HostModelReader& operator=(const HostModelReader&) = delete;

    std::shared_ptr<HostModel> read(xmlDocPtr document, const std::string& folder) {
        model_.reset(new HostModel());
        model_->shared_->modelFolder = folder;
        xmlNodePtr root = xmlDocGetRootElement(document);
        if (root == nullptr || xmlText(root->name) != "hostmodel")
            fail(root, "the root element is not <hostmodel>");
        checkAttributes(root, {"version"});
        if (attr(root, "version") != "1")
            fail(root, "unknown model file version '" + attr(root, "version") + "'");
        xmlNodePtr application = nullptr;
        for (xmlNodePtr node = root->children; node; node = node->next)
            if (node->type == XML_ELEMENT_NODE && xmlText(node->name) == "application" &&
                !application) {
                application = node;
                // The version decides the full path names of chart elements, which references
                // use: read it first.
                readVersions(node);
            }
        for (xmlNodePtr node = root->children; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            std::string tag = xmlText(node->name);
            if (node == application) {
                continue;
            } else if (tag == "profile") {
                readProfile(node);
            } else if ((tag == "project" || tag == "Project") && !model_->project_) {
                model_->project_ = readElement(node, nullptr);
                model_->roots_->project = model_->project_;
                model_->shared_->project = model_->project_;
            } else {
                fail(node, "unknown element <" + tag + ">");
            }
        }
        if (!model_->project_)
            fail(root, "no <project>");
        resolveLinks();
        for (const auto& p : stereotypes_)
            p.element->applyStereotype(stereotypeNamed(p.name), p.newTerm);
        if (application)
            readApplication(application);
        assignGuids();
        return model_;
    }

private:
    [[noreturn]] void fail(xmlNodePtr node, const std::string& text) {
        fail(node ? static_cast<int>(xmlGetLineNo(node)) : 0, text);
    }
    [[noreturn]] void fail(int line, const std::string& text) {
        throw LoadError{name_ + ":" + std::to_string(line) + ": " + text};
    }

    // An attribute's value in the code page ("" when it has none). A document with a DTD may
    // give attributes default values: libxml2 looks those up; without one, the element's own
    // attribute nodes are all there is, and are read without copies.
    std::string attr(xmlNodePtr node, const char* key) {
        if (!hasDtd(node)) {
            for (xmlAttrPtr a = node->properties; a; a = a->next)
                if (a->ns == nullptr && sameName(a->name, key))
                    return attrValue(node, a);
            return {};
        }
        xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(key));
        std::string utf8 = xmlText(value);
        xmlFree(value);
        return toAnsi(node, utf8);
    }
    bool has(xmlNodePtr node, const char* key) {
        if (!hasDtd(node)) {
            for (xmlAttrPtr a = node->properties; a; a = a->next)
                if (sameName(a->name, key))
                    return true;
            return false;
        }
        return xmlHasProp(node, reinterpret_cast<const xmlChar*>(key)) != nullptr;
    }
    static bool hasDtd(xmlNodePtr node) {
        return node->doc == nullptr || node->doc->intSubset != nullptr ||
               node->doc->extSubset != nullptr;
    }
    std::string toAnsi(xmlNodePtr node, std::string_view utf8) {
        // Plain ASCII (almost every text of a model) is the same in the code page.
        if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return std::string(utf8);
        std::string ansi;
        if (!qmxwin::utf8_to_ansi(std::string(utf8), &ansi))
            fail(node, "text '" + std::string(utf8) + "' cannot be held by the code page");
        return ansi;
    }
    // An attribute's value in the code page, read from the attribute node itself (a value of one
    // text node, as libxml2 makes without entities, is taken without a copy of its own).
    std::string attrValue(xmlNodePtr node, xmlAttrPtr a) {
        xmlNodePtr text = a->children;
        if (text && !text->next && text->type == XML_TEXT_NODE)
            return toAnsi(node, nameOf(text->content));
        xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
        std::string utf8 = xmlText(value);
        xmlFree(value);
        return toAnsi(node, utf8);
    }
    void checkAttributes(xmlNodePtr node, const NameSet& allowed) {
        for (xmlAttrPtr a = node->properties; a; a = a->next)
            if (!allowed.contains(nameOf(a->name)))
                unknownAttribute(node, a);
    }
    void checkAttributes(xmlNodePtr node, std::initializer_list<std::string_view> allowed) {
        for (xmlAttrPtr a = node->properties; a; a = a->next)
            if (std::find(allowed.begin(), allowed.end(), nameOf(a->name)) == allowed.end())
                unknownAttribute(node, a);
    }
    [[noreturn]] void unknownAttribute(xmlNodePtr node, xmlAttrPtr a) {
        fail(node, "unknown attribute '" + xmlText(a->name) + "' on <" + xmlText(node->name) + ">");
    }
    void checkNoChildren(xmlNodePtr node) {
        for (xmlNodePtr c = node->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE)
                fail(c, "unknown element <" + xmlText(c->name) + "> in <" +
                            xmlText(node->name) + ">");
    }

    void readVersions(xmlNodePtr node) {
        checkAttributes(node, {"version", "build", "language", "omroot", "selected", "activeConfiguration"});
        checkNoChildren(node);
        auto& shared = *model_->shared_;
        if (has(node, "version"))
            shared.version = attr(node, "version");
        if (has(node, "build"))
            shared.buildNo = attr(node, "build");
        if (has(node, "language"))
            shared.language = attr(node, "language");
    }

    void readApplication(xmlNodePtr node) {
        auto& shared = *model_->shared_;
        if (has(node, "omroot")) {
            shared.omroot = attr(node, "omroot");
            shared.hasOmroot = !shared.omroot.empty();
        }
        if (has(node, "selected"))
            shared.selected = lookup(attr(node, "selected"), "", static_cast<int>(xmlGetLineNo(node)));
        if (has(node, "activeConfiguration")) {
            std::string text = attr(node, "activeConfiguration");
            auto configuration = configurationNamed(text, static_cast<int>(xmlGetLineNo(node)));
            model_->setActiveConfiguration(configuration);
        }
    }

    void readProfile(xmlNodePtr node) {
        checkAttributes(node, {});
        for (xmlNodePtr c = node->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE)
                continue;
            if (xmlText(c->name) != "Stereotype")
                fail(c, "unknown element <" + xmlText(c->name) + "> in <profile>");
            checkAttributes(c, {"name", "guid", "metaclass"});
            auto stereotype = makeElement(model_->shared_, "Stereotype",
                                                            attr(c, "name"));
            if (has(c, "metaclass"))
                stereotype->setAttribute("metaclass", attr(c, "metaclass"));
            model_->roots_->profile->adopt(stereotype);
            noteGuid(stereotype, c);
            for (xmlNodePtr t = c->children; t; t = t->next) {
                if (t->type != XML_ELEMENT_NODE)
                    continue;
                if (xmlText(t->name) != "tag")
                    fail(t, "unknown element <" + xmlText(t->name) + "> in <Stereotype>");
                readTag(t, stereotype);
            }
        }
    }

    void noteGuid(const HostElementPtr& element, xmlNodePtr node) {
        lines_.emplace_back(element.get(), static_cast<int>(xmlGetLineNo(node)));
        if (has(node, "guid"))
            element->setGuid(attr(node, "guid"));
    }

    void readTag(xmlNodePtr node, const HostElementPtr& owner) {
        checkAttributes(node, {"name", "value", "guid"});
        checkNoChildren(node);
        auto tag = makeElement(model_->shared_, "Tag", attr(node, "name"));
        if (has(node, "value"))
            tag->setAttribute("value", attr(node, "value"));
        owner->adopt(tag);
        noteGuid(tag, node);
    }

    HostElementPtr readElement(xmlNodePtr node, const HostElementPtr& owner) {
        std::string metaClass = xmlText(node->name);
        if (metaClass == "project")
            metaClass = "Project";
        checkAttributes(node, allowedAttributes(metaClass));
        auto element = makeElement(model_->shared_, metaClass, attr(node, "name"));
        if (owner)
            owner->adopt(element);
        noteGuid(element, node);
        int line = static_cast<int>(xmlGetLineNo(node));
        for (xmlAttrPtr a = node->properties; a; a = a->next) {
            std::string_view key = nameOf(a->name);
            if (key == "name" || key == "guid")
                continue;
            std::string value = attrValue(node, a);
            if (kReferenceAttributes.contains(key))
                links_.push_back(PendingLink{element.get(), key, std::move(value), line});
            else
                element->setAttribute(std::string(key), value);
        }
        // A chart whose states are written directly inside it gets its ROOT state implicitly.
        HostElementPtr nodes = element;
        if (isChart(metaClass) && needsImplicitRoot(node)) {
            nodes = makeElement(model_->shared_, "State", "ROOT");
            element->adopt(nodes);
            lines_.emplace_back(nodes.get(), line);
        }
        std::size_t nested = 0;
        for (xmlNodePtr c = node->children; c; c = c->next)
            nested += c->type == XML_ELEMENT_NODE;
        if (nested > 1)
            nodes->reserveChildren(nested);
        readChildren(node, element, nodes);
        return element;
    }

    // True unless the chart's only nested model element is a state named ROOT.
    bool needsImplicitRoot(xmlNodePtr chart) {
        int elements = 0;
        bool root = false;
        for (xmlNodePtr c = chart->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE || !knownMetaClass(xmlText(c->name)))
                continue;
            ++elements;
            if (xmlText(c->name) == "State") {
                xmlChar* name = xmlGetProp(c, reinterpret_cast<const xmlChar*>("name"));
                root = root || xmlText(name) == "ROOT";
                xmlFree(name);
            }
        }
        return elements > 0 && !(elements == 1 && root);
    }

    // Reads the children of the element's XML node; nested model elements go below `nodes`
    // (the element itself, or a chart's implicit ROOT state).
    void readChildren(xmlNodePtr node, const HostElementPtr& element,
                      HostElementPtr nodes = nullptr) {
        if (!nodes)
            nodes = element;
        for (xmlNodePtr c = node->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE)
                continue;
            std::string_view tag = nameOf(c->name);
            if (tag == "property") {
                checkAttributes(c, {"key", "value", "type"});
                checkNoChildren(c);
                element->setProperty(attr(c, "key"), attr(c, "value"));
                if (has(c, "type"))
                    element->setPropertyType(attr(c, "key"), attr(c, "type"));
            } else if (tag == "tag") {
                readTag(c, element);
            } else if (tag == "stereotype") {
                checkAttributes(c, {"name", "newterm"});
                checkNoChildren(c);
                stereotypes_.push_back(
                    PendingStereotype{element, attr(c, "name"), attr(c, "newterm") == "1"});
            } else if (tag == "dependency") {
                checkAttributes(c, {"name", "guid", "to"});
                auto dependency =
                    makeElement(model_->shared_, "Dependency", attr(c, "name"));
                element->adopt(dependency);
                noteGuid(dependency, c);
                links_.push_back(PendingLink{dependency.get(), "to", attr(c, "to"),
                                             static_cast<int>(xmlGetLineNo(c))});
                readChildren(c, dependency);
            } else if (tag == "graphic" && (element->metaClass() == "ClassifierRole" ||
                                            element->metaClass() == "Message")) {
                checkAttributes(c, {"name", "value"});
                checkNoChildren(c);
                element->setGraphic(attr(c, "name"), attr(c, "value"));
            } else if ((tag == "Scope" || tag == "scope") && element->metaClass() == "Component") {
                checkAttributes(c, {"ref"});
                checkNoChildren(c);
                links_.push_back(
                    PendingLink{element.get(), "scope", attr(c, "ref"), static_cast<int>(xmlGetLineNo(c))});
            } else if (knownMetaClass(tag) && tag != "Project" && tag != "Tag" &&
                       tag != "Stereotype" && tag != "Dependency") {
                readElement(c, nodes);
            } else {
                fail(c, "unknown element <" + std::string(tag) + ">");
            }
        }
    }

    HostElementPtr stereotypeNamed(const std::string& name) {
        for (const auto& s : model_->roots_->profile->children())
            if (s->name() == name)
                return s;
        auto created = makeElement(model_->shared_, "Stereotype", name);
        model_->roots_->profile->adopt(created);
        return created;
    }

    // The element of the full path name: in the project, else among the predefined types.
    HostElementPtr lookup(const std::string& text, const std::string& metaClass, int line) {
        if (auto e = paths_.firstWhere(text, [&](const HostElement& e) {
                return metaClassMatches(e.metaClass(), metaClass);
            }))
            return e;
        if (predefined_.empty())
            for (const auto& t : model_->roots_->predefinedTypes->children()) {
                predefined_.emplace(t->name(), t);
                predefined_.emplace(t->fullPath(), t);
            }
        if (auto t = predefined_.find(text); t != predefined_.end())
            return t->second;
        fail(line, "reference '" + text + "' names nothing");
    }

    // The classifier of the full path name, for a base. Anything else is refused: a chart
    // element takes its path from its base, so a base that is itself a chart element (or one
    // naming the other) would make a path of no end.
    HostElementPtr classifierNamed(const std::string& text, int line) {
        if (auto e = paths_.firstWhere(text, [](const HostElement& e) { return e.isClassifier(); }))
            return e;
        auto target = lookup(text, "", line);
        if (!target->isClassifier())
            fail(line, "base '" + text + "' names no classifier");
        return target;
    }

    // A configuration by full path name, else by its bare name (the first in document order).
    HostElementPtr configurationNamed(const std::string& text, int line) {
        if (auto found = model_->findConfiguration(text))
            return found;
        fail(line, "reference '" + text + "' names nothing");
    }

    // True for the elements whose full path name comes from their chart's classifier, not from
    // their owner (as HostElement::fullPath decides).
    static bool pathFromChart(const HostElement& e, const HostElement* owner) {
        const std::string& m = e.metaClass();
        if (isChartNode(m) || isTransition(m) || isConnector(m))
            return true;
        return m == "ActivityDiagram" && owner &&
               (isChartNode(owner->metaClass()) || isChart(owner->metaClass()));
    }

    // The element and its descendants in document order with their full path names, made top
    // down: a path is its owner's path, "::" and the name, so that no path is built twice.
    static void collectPaths(HostElement& top, PathTexts& texts,
                             std::vector<std::pair<HostElement*, std::string_view>>& out) {
        out.emplace_back(&top, texts.keep(top.fullPath()));
        struct Walk {
            PathTexts& texts;
            std::vector<std::pair<HostElement*, std::string_view>>& out;
            void below(const HostElement& e, std::string_view path) {
                for (const auto& child : e.children()) {
                    std::string_view own = pathFromChart(*child, &e) ? texts.keep(child->fullPath())
                                           : e.metaClass() == "Project"
                                               ? std::string_view(child->name())
                                               : texts.join(path, "::", child->name());
                    out.emplace_back(child.get(), own);
                    below(*child, own);
                }
            }
        } walk{texts, out};
        walk.below(top, out.back().second);
    }

    void indexPaths() {
        paths_.clear();
        collectPaths(*model_->project_, paths_.texts, paths_.all);
        paths_.index();
    }

    // The chart that holds a chart element, for ends named by their name in the chart.
    static HostElementPtr outermostChart(const HostElement& element) {
        HostElementPtr top;
        for (auto o = element.owner(); o; o = o->owner())
            if (isChart(o->metaClass()))
                top = o;
        return top;
    }
    static HostElementPtr outermostChart(const HostElementPtr& element) {
        return outermostChart(*element);
    }

    // A transition's end: a state or connector, by full path name, else by its dotted name in
    // the chart. Other elements of the same full path name (a nested class can have a state's
    // path) never take an end from a state; of several ends of one name, those of the
    // transition's own chart come first. Null when none fits.
    HostElementPtr transitionEnd(const PendingLink& p) {
        auto isEnd = [](const HostElement& e) {
            return isChartNode(e.metaClass()) || isConnector(e.metaClass());
        };
        auto chart = outermostChart(*p.element);
        if (auto own = paths_.firstWhere(p.text, [&](const HostElement& e) {
                return isEnd(e) && outermostChart(e) == chart;
            }))
            return own;
        if (auto other = paths_.firstWhere(p.text, isEnd))
            return other;
        std::vector<HostElementPtr> inChart;
        if (chart)
            chart->collectDescendants(inChart);
        for (const auto& e : inChart)
            if (isEnd(*e) && e->chartName() == p.text)
                return e;
        return nullptr;
    }

    void resolveLinks() {
        // Base links first: they change the paths of chart elements.
        indexPaths();
        bool bases = false;
        for (const auto& p : links_)
            if (p.role == "base")
                for (size_t start = 0; start <= p.text.size();) {
                    size_t comma = p.text.find(',', start);
                    if (comma == std::string::npos)
                        comma = p.text.size();
                    std::string one = p.text.substr(start, comma - start);
                    p.element->addLink("base", classifierNamed(one, p.line));
                    start = comma + 1;
                    bases = true;
                }
        if (bases)
            indexPaths();
        for (const auto& p : links_) {
            if (p.role == "base")
                continue;
            if (listReference(p.role)) {
                for (size_t start = 0; start <= p.text.size();) {
                    size_t comma = p.text.find(',', start);
                    if (comma == std::string::npos)
                        comma = p.text.size();
                    p.element->addLink(p.role, lookup(p.text.substr(start, comma - start), "", p.line));
                    start = comma + 1;
                }
                continue;
            }
            HostElementPtr target;
            if ((p.role == "from" || p.role == "to") && isTransition(p.element->metaClass()))
                target = transitionEnd(p);
            if ((p.role == "from" || p.role == "to") && p.element->metaClass() == "Message" &&
                !paths_.has(p.text))
                // A message's ends may be named by the lifelines' names in its collaboration.
                if (auto collaboration = p.element->owner())
                    for (const auto& e : collaboration->children())
                        if (e->metaClass() == "ClassifierRole" && e->name() == p.text) {
                            target = e;
                            break;
                        }
            if (!target)
                target = lookup(p.text, "", p.line);
            p.element->addLink(p.role, target);
        }
    }

    void assignGuids() {
        // Stereotypes add their tags to the elements: those are not indexed yet.
        if (!stereotypes_.empty())
            indexPaths();
        const auto& all = paths_.all;
        std::vector<std::pair<HostElement*, std::string_view>> profile;
        for (const auto& s : model_->roots_->profile->children())
            collectPaths(*s, paths_.texts, profile);
        std::unordered_set<std::string_view> profilePaths;
        for (const auto& [e, path] : profile)
            profilePaths.insert(path);
        // A derived GUID counts the earlier elements of the same metaclass and path, so that two
        // unnamed transitions of one chart differ and every load gives the same texts. Almost
        // every path names one element, whose count is 0: only repeated paths are counted.
        struct Key {
            std::string_view metaClass, path;
            bool operator==(const Key&) const = default;
        };
        struct KeyHash {
            std::size_t operator()(const Key& k) const {
                return std::hash<std::string_view>()(k.path) * 31 +
                       std::hash<std::string_view>()(k.metaClass);
            }
        };
        std::unordered_map<Key, unsigned, KeyHash> occurrences;
        auto& guids = model_->shared_->guids;
        guids.reserve(guids.size() + all.size() + profile.size());
        std::vector<std::string_view> made;
        made.reserve(all.size() + profile.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            auto [e, path] = all[i];
            if (!e->guid().empty())
                continue;
            bool alone = !paths_.repeated[i] && (profilePaths.empty() || !profilePaths.count(path));
            e->setGuidUnrecorded(makeGuid(e->metaClass(), path,
                                          alone ? 0 : occurrences[Key{e->metaClass(), path}]++));
            made.push_back(e->guid());
        }
        for (const auto& [e, path] : profile)
            if (e->guid().empty()) {
                e->setGuidUnrecorded(
                    makeGuid(e->metaClass(), path, occurrences[Key{e->metaClass(), path}]++));
                made.push_back(e->guid());
            }
        guids.insertAll(made);
        // The model's set of GUIDs holds one for each element read and each predefined type:
        // any other count means that two elements share one, which is then looked for.
        const std::size_t count = all.size() + profile.size();
        const std::size_t elements = count + model_->roots_->predefinedTypes->children().size();
        if (model_->shared_->guids.size() == elements)
            return;
        std::unordered_set<std::string_view> seen;
        seen.reserve(count);
        for (const auto* list : {&all, &std::as_const(profile)})
            for (const auto& [e, path] : *list)
                if (!seen.insert(e->guid()).second)
                    fail(lineOf(e), "GUID '" + e->guid() + "' is used by two elements");
    }

    std::string name_;
    std::shared_ptr<HostModel> model_;
    ReaderScratch& scratch_ = ReaderScratch::mine();
    std::vector<PendingLink>& links_ = scratch_.links;
    std::vector<PendingStereotype> stereotypes_;
    PathIndex& paths_ = scratch_.paths;
    std::vector<std::pair<const HostElement*, int>>& lines_ = scratch_.lines;
    int lineOf(const HostElement* e) const {
        for (const auto& [element, line] : lines_)
            if (element == e)
                return line;
        return 0;
    }
    std::unordered_map<std::string, HostElementPtr> predefined_;
};

namespace {

std::shared_ptr<HostModel> readDocument(xmlParserCtxtPtr context, xmlDocPtr document,
                                        const std::string& name, const std::string& folder,
                                        std::string* error) {
    if (document == nullptr) {
        const xmlError* e = xmlCtxtGetLastError(context);
        std::string text = e && e->message ? e->message : "malformed XML";
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        if (error)
            *error = name + ":" + std::to_string(e ? e->line : 0) + ": malformed XML: " + text;
        xmlFreeParserCtxt(context);
        return nullptr;
    }
    std::shared_ptr<HostModel> model;
    try {
        model = HostModelReader(name).read(document, folder);
    } catch (const LoadError& e) {
        if (error)
            *error = e.message;
    }
    xmlFreeDoc(document);
    xmlFreeParserCtxt(context);
    return model;
}

// No network. The document is only read, never changed, so libxml2 may keep short texts inside
// their nodes (fewer, smaller allocations).
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_COMPACT;

// Silences libxml2's default report on standard error; the message is taken from the context.
void ignoreXmlError(void*, const char*, ...) {}

}  // namespace

std::shared_ptr<HostModel> HostModel::load(const std::string& path, std::string* error) {
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) {
        if (error)
            *error = path + ": cannot be read";
        return nullptr;
    }
    std::fclose(probe);
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        if (error)
            *error = path + ": cannot be read (a folder)";
        return nullptr;
    }
    xmlSetGenericErrorFunc(nullptr, ignoreXmlError);
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    xmlDocPtr document = xmlCtxtReadFile(context, path.c_str(), nullptr, kParseOptions);
    // Relative folders in the model are taken from the model file's folder, made absolute so
    // that the full-path forms the tool answers do not depend on the working folder.
    std::string folder = std::filesystem::absolute(path, ignored).parent_path().lexically_normal().string();
    return readDocument(context, document, path, folder, error);
}

std::shared_ptr<HostModel> HostModel::loadText(const std::string& text, const std::string& name,
                                               std::string* error) {
    xmlSetGenericErrorFunc(nullptr, ignoreXmlError);
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    xmlDocPtr document = xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()),
                                           name.c_str(), nullptr, kParseOptions);
    std::error_code ignored;
    return readDocument(context, document, name, std::filesystem::current_path(ignored).string(),
                        error);
}

// ---- Writing ------------------------------------------------------------------------------------

namespace {

void setAttr(xmlNodePtr node, const std::string& key, const std::string& ansi) {
    std::string utf8 = qmxwin::ansi_to_utf8(ansi.c_str());
    xmlNewProp(node, reinterpret_cast<const xmlChar*>(key.c_str()),
               reinterpret_cast<const xmlChar*>(utf8.c_str()));
}

xmlNodePtr newChild(xmlNodePtr parent, const char* name) {
    return xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name), nullptr);
}

std::string referenceText(const HostElementPtr& target) {
    return target->predefined() ? target->name() : target->fullPath();
}

void writeElement(xmlNodePtr parent, const HostElement& e) {
    std::string tag = e.metaClass() == "Tag"          ? "tag"
                      : e.metaClass() == "Dependency" ? "dependency"
                      : e.metaClass() == "Project"    ? "project"
                                                      : e.metaClass();
    xmlNodePtr node = newChild(parent, tag.c_str());
    if (!e.name().empty() || !writtenAsChild(e.metaClass()))
        setAttr(node, "name", e.name());
    setAttr(node, "guid", e.guid());
    for (const auto& [key, value] : e.attributes())
        setAttr(node, key, value);
    // The roles of several targets are written once each, as one text joined by ",".
    std::vector<std::pair<std::string, std::string>> lists;
    for (const auto& [role, weak] : e.links()) {
        auto target = weak.lock();
        if (!target || target->deleted() || role == "scope")
            continue;
        if (listReference(role)) {
            const std::string& name = role;  // a lambda may not capture a structured binding
            auto found = std::find_if(lists.begin(), lists.end(),
                                      [&](const auto& l) { return l.first == name; });
            if (found == lists.end())
                lists.emplace_back(role, referenceText(target));
            else
                found->second += "," + referenceText(target);
        } else {
            setAttr(node, role, referenceText(target));
        }
    }
    for (const auto& [role, text] : lists)
        setAttr(node, role, text);
    for (const auto& [key, value] : e.properties()) {
        xmlNodePtr p = newChild(node, "property");
        setAttr(p, "key", key);
        setAttr(p, "value", value);
        for (const auto& [typedKey, type] : e.propertyTypes())
            if (typedKey == key)
                setAttr(p, "type", type);
    }
    auto newTerm = e.newTerm();
    for (const auto& weak : e.stereotypes())
        if (auto s = weak.lock()) {
            xmlNodePtr p = newChild(node, "stereotype");
            setAttr(p, "name", s->name());
            if (s == newTerm)
                setAttr(p, "newterm", "1");
        }
    for (const auto& target : e.linksOf("scope")) {
        xmlNodePtr p = newChild(node, "Scope");
        setAttr(p, "ref", referenceText(target));
    }
    for (const auto& [name, value] : e.graphics()) {
        xmlNodePtr p = newChild(node, "graphic");
        setAttr(p, "name", name);
        setAttr(p, "value", value);
    }
    for (const auto& child : e.children())
        writeElement(node, *child);
}

xmlDocPtr buildDocument(const HostShared& shared, const HostElementPtr& project) {
    xmlDocPtr document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlNodePtr root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("hostmodel"));
    xmlDocSetRootElement(document, root);
    setAttr(root, "version", "1");
    xmlNodePtr application = newChild(root, "application");
    setAttr(application, "version", shared.version);
    setAttr(application, "build", shared.buildNo);
    if (shared.language != "EN")
        setAttr(application, "language", shared.language);
    if (shared.hasOmroot)
        setAttr(application, "omroot", shared.omroot);
    if (auto selected = shared.selected.lock(); selected && !selected->deleted())
        setAttr(application, "selected", selected->fullPath());
    if (auto active = shared.activeConfiguration.lock(); active && !active->deleted())
        setAttr(application, "activeConfiguration", active->fullPath());
    auto stereotypes = shared.profile.lock();
    if (stereotypes && !stereotypes->children().empty()) {
        xmlNodePtr profile = newChild(root, "profile");
        for (const auto& s : stereotypes->children()) {
            xmlNodePtr node = newChild(profile, "Stereotype");
            setAttr(node, "name", s->name());
            setAttr(node, "guid", s->guid());
            for (const auto& [key, value] : s->attributes())
                setAttr(node, key, value);
            for (const auto& t : s->children())
                writeElement(node, *t);
        }
    }
    if (project)
        writeElement(root, *project);
    return document;
}

}  // namespace

std::string HostModel::text() const {
    std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
    xmlDocPtr document = buildDocument(*shared_, project_);
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(document, &buffer, &size, "UTF-8", 1);
    std::string result(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
    xmlFree(buffer);
    xmlFreeDoc(document);
    return result;
}

bool HostModel::save(const std::string& path, std::string* error) const {
    std::string document = text();
    // XML cannot hold the control characters other than tab, line feed and carriage return (the
    // writer escapes those three in attribute values, so any raw one is layout). A model text
    // holding one would be written as a file that no reader accepts: refuse, keep the old file.
    int line = 1;
    for (unsigned char c : document) {
        if (c == '\n')
            ++line;
        else if (c < 0x20 && c != '\t' && c != '\r') {
            if (error)
                *error = path + ": cannot be written: line " + std::to_string(line) +
                         " would hold a control character that XML cannot hold";
            return false;
        }
    }
    static std::atomic<unsigned> saves{0};
    std::string temporary =
        path + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(saves++);
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(document.data(), static_cast<std::streamsize>(document.size()));
            out.close();
            written = !out.fail();
        }
    }
    std::error_code failure;
    if (!written || (std::filesystem::rename(temporary, path, failure), failure)) {
        std::remove(temporary.c_str());
        if (error)
            *error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace qmxhost
