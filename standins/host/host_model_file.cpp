// The model file: reading (libxml2, no network, no outside entities) and writing.
#include "host_model.h"
#include "host_internal.h"

#include "win_codepage.h"
#include "win_path.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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
        for (std::size_t i = 0; i < all.size(); ++i) {
            std::size_t& head = table[slot(all[i].second)];
            if (head == npos) {
                head = last[i] = i;
                continue;
            }
            next[last[head]] = i;
            last[head] = i;
        }
    }
    // Whether the element's path names another element too: it is not its path's first element,
    // or another element follows it.
    bool repeated(std::size_t i) const { return last[i] == npos || next[i] != npos; }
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
    std::vector<std::string_view> guids;  // the GUIDs made for the elements

    void clear() {
        links.clear();
        paths.clear();
        lines.clear();
        guids.clear();
    }
    static ReaderScratch& mine() {
        thread_local ReaderScratch scratch;
        return scratch;
    }
};

// ---- The two forms a document is read from ----------------------------------------------------

// The attributes of a libxml2 element, in document order.
struct DomAttributes {
    xmlAttrPtr first;
    struct Iterator {
        xmlAttrPtr at;
        xmlAttrPtr operator*() const { return at; }
        Iterator& operator++() {
            at = at->next;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {first}; }
    Iterator end() const { return {nullptr}; }
};

// libxml2's document tree: for a document outside the plain form (a document type, namespaces,
// entities) and for the line of a fault.
struct DomTree {
    using Node = xmlNodePtr;
    using Attr = xmlAttrPtr;

    static Node firstChild(Node n) { return n->children; }
    static Node next(Node n) { return n->next; }
    static bool isElement(Node n) { return n->type == XML_ELEMENT_NODE; }
    static std::string_view name(Node n) { return nameOf(n->name); }
    static int line(Node n) { return static_cast<int>(xmlGetLineNo(n)); }
    static DomAttributes attributes(Node n) { return {n->properties}; }
    static std::string_view attrName(Attr a) { return nameOf(a->name); }
    // An attribute's value in UTF-8, read from the attribute node itself (a value of one text
    // node, as libxml2 makes without entities, is taken without a copy of its own).
    static std::string_view value(Attr a, std::string& buffer) {
        xmlNodePtr text = a->children;
        if (text && !text->next && text->type == XML_TEXT_NODE)
            return nameOf(text->content);
        xmlChar* value = xmlNodeListGetString(a->doc, a->children, 1);
        buffer = xmlText(value);
        xmlFree(value);
        return buffer;
    }
    // The value of the element's first attribute of that local name ("" when none), as
    // xmlGetProp finds it. A document with a DTD may give attributes default values: libxml2
    // looks those up.
    static std::string_view find(Node node, const char* key, std::string& buffer) {
        if (!hasDtd(node)) {
            for (xmlAttrPtr a = node->properties; a; a = a->next)
                if (sameName(a->name, key))
                    return value(a, buffer);
            return {};
        }
        xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(key));
        buffer = xmlText(value);
        xmlFree(value);
        return buffer;
    }
    static bool has(Node node, const char* key) {
        if (!hasDtd(node)) {
            for (xmlAttrPtr a = node->properties; a; a = a->next)
                if (sameName(a->name, key))
                    return true;
            return false;
        }
        return xmlHasProp(node, reinterpret_cast<const xmlChar*>(key)) != nullptr;
    }
    static bool hasDtd(Node node) {
        return node->doc == nullptr || node->doc->intSubset != nullptr ||
               node->doc->extSubset != nullptr;
    }
};

// One attribute of a plain document: its name (in the parser's dictionary) and its value in
// UTF-8.
struct LightAttr {
    const xmlChar* name;
    std::string_view value;
};

// One element of a plain document.
struct LightNode {
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    const xmlChar* name;  // in the parser's dictionary
    const LightNode* firstChild = nullptr;
    const LightNode* next = nullptr;
    const LightAttr* attrs = nullptr;
    std::uint32_t attrCount = 0;
    // Positions in the document's arrays while it is read (they move as the arrays grow).
    std::uint32_t firstChildAt = kNone, nextAt = kNone, lastChildAt = kNone, firstAttrAt = 0;
};

struct LightAttributes {
    const LightAttr* first;
    const LightAttr* last;
    struct Iterator {
        const LightAttr* at;
        const LightAttr* operator*() const { return at; }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {first}; }
    Iterator end() const { return {last}; }
};

// A plain document: elements and attributes without namespaces, and nothing that needs a
// document type. A model file almost always is one. It is read straight from the parser's
// events into two arrays, without libxml2's tree of nodes, and carries no lines: a fault found
// in it is looked for again in libxml2's tree, which places it.
struct LightTree {
    using Node = const LightNode*;
    using Attr = const LightAttr*;

    static Node firstChild(Node n) { return n->firstChild; }
    static Node next(Node n) { return n->next; }
    static bool isElement(Node) { return true; }
    static std::string_view name(Node n) { return nameOf(n->name); }
    static int line(Node) { return 0; }
    static LightAttributes attributes(Node n) { return {n->attrs, n->attrs + n->attrCount}; }
    static std::string_view attrName(Attr a) { return nameOf(a->name); }
    static std::string_view value(Attr a, std::string&) { return a->value; }
    static std::string_view find(Node node, const char* key, std::string&) {
        for (Attr a : attributes(node))
            if (sameName(a->name, key))
                return a->value;
        return {};
    }
    static bool has(Node node, const char* key) {
        for (Attr a : attributes(node))
            if (sameName(a->name, key))
                return true;
        return false;
    }
};

// Reads a plain document from libxml2's parser events. Kept per thread, like ReaderScratch, so
// that loading models one after another reuses its arrays.
class LightDocument {
public:
    static LightDocument& mine() {
        thread_local LightDocument document;
        return document;
    }

    // Runs the parse (a call of xmlCtxtReadFile or xmlCtxtReadMemory on the context) with this
    // document's event handlers. False when the document is not plain or not well-formed, or
    // any error or warning came up: the caller then reads it through libxml2's tree.
    template <class Parse>
    bool read(xmlParserCtxtPtr context, Parse parse) {
        clear();
        xmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        xmlSAXVersion(&handler, 2);
        handler.startElementNs = onStart;
        handler.endElementNs = onEnd;
        handler.characters = nullptr;
        handler.ignorableWhitespace = nullptr;
        handler.cdataBlock = nullptr;
        handler.comment = nullptr;
        handler.processingInstruction = nullptr;
        handler.internalSubset = onDocumentType;
        handler.externalSubset = onDocumentType;
        handler.reference = onReference;
        handler.serror = onError;
        *context->sax = handler;
        context_ = context;
        current() = this;
        xmlDocPtr shell = parse(context);  // the document node alone: no tree is built
        current() = nullptr;
        context_ = nullptr;
        const bool plain = shell != nullptr && plain_ && context->wellFormed && !nodes_.empty() &&
                           open_.empty();
        xmlFreeDoc(shell);
        if (plain)
            link();
        return plain;
    }
    // The root element; the names stay valid while the parser context lives.
    LightTree::Node root() const { return nodes_.empty() ? nullptr : &nodes_.front(); }
    void clear() {
        nodes_.clear();
        attrs_.clear();
        open_.clear();
        texts_.clear();
        plain_ = true;
    }

private:
    static LightDocument*& current() {
        thread_local LightDocument* document = nullptr;
        return document;
    }
    // Not a plain document: the parse stops and the caller reads it again through the tree.
    void notPlain() {
        if (plain_ && context_)
            xmlStopParser(context_);
        plain_ = false;
    }
    // An attribute value as the parser hands it over: character references to "&" stay as
    // "&#38;" (libxml2's tree builder decodes them); any other reference is already replaced.
    std::string_view keep(const xmlChar* begin, const xmlChar* end) {
        std::string_view value(reinterpret_cast<const char*>(begin),
                               static_cast<std::size_t>(end - begin));
        if (value.find('&') == std::string_view::npos)
            return texts_.keep(value);
        std::string decoded;
        for (std::size_t at = 0; at < value.size();) {
            if (value.compare(at, 5, "&#38;") == 0) {
                decoded += '&';
                at += 5;
            } else {
                decoded += value[at++];
            }
        }
        return texts_.keep(decoded);
    }
    void link() {
        for (LightNode& n : nodes_) {
            n.firstChild = n.firstChildAt == LightNode::kNone ? nullptr : &nodes_[n.firstChildAt];
            n.next = n.nextAt == LightNode::kNone ? nullptr : &nodes_[n.nextAt];
            n.attrs = attrs_.data() + n.firstAttrAt;
        }
    }

    static void onStart(void*, const xmlChar* localName, const xmlChar* prefix,
                        const xmlChar* uri, int namespaces, const xmlChar**, int attributes,
                        int defaulted, const xmlChar** values) {
        LightDocument& d = *current();
        if (!d.plain_)
            return;
        if (prefix || uri || namespaces > 0 || defaulted > 0 || (d.open_.empty() && !d.nodes_.empty()))
            return d.notPlain();
        const auto at = static_cast<std::uint32_t>(d.nodes_.size());
        LightNode node{localName};
        node.firstAttrAt = static_cast<std::uint32_t>(d.attrs_.size());
        node.attrCount = static_cast<std::uint32_t>(attributes);
        for (int i = 0; i < attributes; ++i) {
            const xmlChar** a = values + 5 * i;  // name, prefix, URI, value, end of value
            if (a[1] || a[2])
                return d.notPlain();
            d.attrs_.push_back(LightAttr{a[0], d.keep(a[3], a[4])});
        }
        if (!d.open_.empty()) {
            LightNode& parent = d.nodes_[d.open_.back()];
            if (parent.lastChildAt == LightNode::kNone)
                parent.firstChildAt = at;
            else
                d.nodes_[parent.lastChildAt].nextAt = at;
            parent.lastChildAt = at;
        }
        d.nodes_.push_back(node);
        d.open_.push_back(at);
    }
    static void onEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {
        LightDocument& d = *current();
        if (d.plain_ && !d.open_.empty())
            d.open_.pop_back();
    }
    static void onDocumentType(void*, const xmlChar*, const xmlChar*, const xmlChar*) {
        current()->notPlain();
    }
    static void onReference(void*, const xmlChar*) { current()->notPlain(); }
    // Errors and warnings: the parse goes on as libxml2 decides (it may be inside a value that
    // stopping would free), and the tree's reading reports it.
    static void onError(void*, xmlErrorPtr) { current()->plain_ = false; }

    std::vector<LightNode> nodes_;  // in document order, the root first
    std::vector<LightAttr> attrs_;
    std::vector<std::uint32_t> open_;  // the elements open at the parser's position
    PathTexts texts_;                  // the attribute values
    xmlParserCtxtPtr context_ = nullptr;
    bool plain_ = true;
};

// Reads one document into a new model; throws LoadError with the first fault. Tree is the form
// the document is read from (DomTree or LightTree).
template <class Tree>
class HostModelReader {
    using Node = typename Tree::Node;
    using Attr = typename Tree::Attr;

public:
    HostModelReader(std::string name) : name_(std::move(name)) { scratch_.clear(); }
    ~HostModelReader() { scratch_.clear(); }
    HostModelReader(const HostModelReader&) = delete;
    HostModelReader& operator=(const HostModelReader&) = delete;

    // The document's root element (null for none).
    std::shared_ptr<HostModel> read(Node root, const std::string& folder) {
        model_.reset(new HostModel());
        model_->shared_->modelFolder = folder;
        if (root == nullptr || Tree::name(root) != "hostmodel")
            fail(root, "the root element is not <hostmodel>");
        checkAttributes(root, {"version"});
        if (attr(root, "version") != "1")
            fail(root, "unknown model file version '" + attr(root, "version") + "'");
        Node application = nullptr;
        for (Node node = Tree::firstChild(root); node; node = Tree::next(node))
            if (Tree::isElement(node) && Tree::name(node) == "application" &&
                !application) {
                application = node;
                // The version decides the full path names of chart elements, which references
                // use: read it first.
                readVersions(node);
            }
        for (Node node = Tree::firstChild(root); node; node = Tree::next(node)) {
            if (!Tree::isElement(node))
                continue;
            std::string tag(Tree::name(node));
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
    [[noreturn]] void fail(Node node, const std::string& text) {
        fail(node ? static_cast<int>(Tree::line(node)) : 0, text);
    }
    [[noreturn]] void fail(int line, const std::string& text) {
        throw LoadError{name_ + ":" + std::to_string(line) + ": " + text};
    }

    // An attribute's value in the code page ("" when it has none).
    std::string attr(Node node, const char* key) {
        std::string buffer;
        return toAnsi(node, Tree::find(node, key, buffer));
    }
    bool has(Node node, const char* key) { return Tree::has(node, key); }
    std::string toAnsi(Node node, std::string_view utf8) {
        // Plain ASCII (almost every text of a model) is the same in the code page.
        if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return std::string(utf8);
        std::string ansi;
        if (!qmxwin::utf8_to_ansi(std::string(utf8), &ansi))
            fail(node, "text '" + std::string(utf8) + "' cannot be held by the code page");
        return ansi;
    }
    // An attribute's value in the code page.
    std::string attrValue(Node node, Attr a) {
        std::string buffer;
        return toAnsi(node, Tree::value(a, buffer));
    }
    void checkAttributes(Node node, const NameSet& allowed) {
        for (Attr a : Tree::attributes(node))
            if (!allowed.contains(Tree::attrName(a)))
                unknownAttribute(node, a);
    }
    void checkAttributes(Node node, std::initializer_list<std::string_view> allowed) {
        for (Attr a : Tree::attributes(node))
            if (std::find(allowed.begin(), allowed.end(), Tree::attrName(a)) == allowed.end())
                unknownAttribute(node, a);
    }
    [[noreturn]] void unknownAttribute(Node node, Attr a) {
        fail(node, "unknown attribute '" + std::string(Tree::attrName(a)) + "' on <" + std::string(Tree::name(node)) + ">");
    }
    void checkNoChildren(Node node) {
        for (Node c = Tree::firstChild(node); c; c = Tree::next(c))
            if (Tree::isElement(c))
                fail(c, "unknown element <" + std::string(Tree::name(c)) + "> in <" +
                            std::string(Tree::name(node)) + ">");
    }

    void readVersions(Node node) {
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

    void readApplication(Node node) {
        auto& shared = *model_->shared_;
        if (has(node, "omroot")) {
            shared.omroot = attr(node, "omroot");
            shared.hasOmroot = !shared.omroot.empty();
        }
        if (has(node, "selected"))
            shared.selected = lookup(attr(node, "selected"), "", static_cast<int>(Tree::line(node)));
        if (has(node, "activeConfiguration")) {
            std::string text = attr(node, "activeConfiguration");
            auto configuration = configurationNamed(text, static_cast<int>(Tree::line(node)));
            model_->setActiveConfiguration(configuration);
        }
    }

    void readProfile(Node node) {
        checkAttributes(node, {});
        for (Node c = Tree::firstChild(node); c; c = Tree::next(c)) {
            if (!Tree::isElement(c))
                continue;
            if (Tree::name(c) != "Stereotype")
                fail(c, "unknown element <" + std::string(Tree::name(c)) + "> in <profile>");
            checkAttributes(c, {"name", "guid", "metaclass"});
            auto stereotype = makeElement(model_->shared_, "Stereotype",
                                                            attr(c, "name"));
            if (has(c, "metaclass"))
                stereotype->setAttribute("metaclass", attr(c, "metaclass"));
            model_->roots_->profile->adopt(stereotype);
            noteGuid(stereotype, c);
            for (Node t = Tree::firstChild(c); t; t = Tree::next(t)) {
                if (!Tree::isElement(t))
                    continue;
                if (Tree::name(t) != "tag")
                    fail(t, "unknown element <" + std::string(Tree::name(t)) + "> in <Stereotype>");
                readTag(t, stereotype);
            }
        }
    }

    void noteGuid(const HostElementPtr& element, Node node) {
        lines_.emplace_back(element.get(), static_cast<int>(Tree::line(node)));
        if (has(node, "guid"))
            element->setGuid(attr(node, "guid"));
    }

    void readTag(Node node, const HostElementPtr& owner) {
        checkAttributes(node, {"name", "value", "guid"});
        checkNoChildren(node);
        auto tag = makeElement(model_->shared_, "Tag", attr(node, "name"));
        if (has(node, "value"))
            tag->setAttribute("value", attr(node, "value"));
        owner->adopt(tag);
        noteGuid(tag, node);
    }

    HostElementPtr readElement(Node node, const HostElementPtr& owner) {
        std::string metaClass(Tree::name(node));
        if (metaClass == "project")
            metaClass = "Project";
        checkAttributes(node, allowedAttributes(metaClass));
        auto element = makeElement(model_->shared_, metaClass, attr(node, "name"));
        if (owner)
            owner->adopt(element);
        noteGuid(element, node);
        int line = static_cast<int>(Tree::line(node));
        for (Attr a : Tree::attributes(node)) {
            std::string_view key = Tree::attrName(a);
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
        for (Node c = Tree::firstChild(node); c; c = Tree::next(c))
            nested += Tree::isElement(c);
        if (nested > 1)
            nodes->reserveChildren(nested);
        readChildren(node, element, nodes);
        return element;
    }

    // True unless the chart's only nested model element is a state named ROOT.
    bool needsImplicitRoot(Node chart) {
        int elements = 0;
        bool root = false;
        for (Node c = Tree::firstChild(chart); c; c = Tree::next(c)) {
            if (!Tree::isElement(c) || !knownMetaClass(Tree::name(c)))
                continue;
            ++elements;
            if (Tree::name(c) == "State") {
                std::string buffer;
                root = root || Tree::find(c, "name", buffer) == "ROOT";
            }
        }
        return elements > 0 && !(elements == 1 && root);
    }

    // Reads the children of the element's XML node; nested model elements go below `nodes`
    // (the element itself, or a chart's implicit ROOT state).
    void readChildren(Node node, const HostElementPtr& element,
                      HostElementPtr nodes = nullptr) {
        if (!nodes)
            nodes = element;
        for (Node c = Tree::firstChild(node); c; c = Tree::next(c)) {
            if (!Tree::isElement(c))
                continue;
            std::string_view tag = Tree::name(c);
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
                                             static_cast<int>(Tree::line(c))});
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
                    PendingLink{element.get(), "scope", attr(c, "ref"), static_cast<int>(Tree::line(c))});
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
        std::vector<std::string_view>& made = scratch_.guids;
        made.reserve(all.size() + profile.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            auto [e, path] = all[i];
            if (!e->guid().empty())
                continue;
            bool alone = !paths_.repeated(i) && (profilePaths.empty() || !profilePaths.count(path));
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
        model = HostModelReader<DomTree>(name).read(xmlDocGetRootElement(document), folder);
    } catch (const LoadError& e) {
        if (error)
            *error = e.message;
    }
    xmlFreeDoc(document);
    xmlFreeParserCtxt(context);
    return model;
}

thread_local std::size_t plain_models_read = 0;

// A model read as a plain document (see LightDocument); null when the document is not one or
// holds a fault.
template <class Parse>
std::shared_ptr<HostModel> readPlain(Parse parse, const std::string& name,
                                     const std::string& folder) {
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr)
        return nullptr;
    LightDocument& document = LightDocument::mine();
    std::shared_ptr<HostModel> model;
    if (document.read(context, parse)) {
        try {
            model = HostModelReader<LightTree>(name).read(document.root(), folder);
            ++plain_models_read;
        } catch (const LoadError&) {
        }
    }
    document.clear();
    xmlFreeParserCtxt(context);
    return model;
}

// Reads a model: as a plain document first; any other document, and any fault, through
// libxml2's tree, which gives the messages with their lines.
template <class Parse>
std::shared_ptr<HostModel> readModel(Parse parse, const std::string& name,
                                     const std::string& folder, std::string* error) {
    if (auto model = readPlain(parse, name, folder))
        return model;
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    xmlDocPtr document = parse(context);
    return readDocument(context, document, name, folder, error);
}

// No network. The document is only read, never changed, so libxml2 may keep short texts inside
// their nodes (fewer, smaller allocations).
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_COMPACT;

// Silences libxml2's default report on standard error; the message is taken from the context.
void ignoreXmlError(void*, const char*, ...) {}

}  // namespace

std::size_t plainModelsRead() { return plain_models_read; }

std::shared_ptr<HostModel> HostModel::load(const std::string& path, std::string* error) {
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) {
        const int reason = errno;
        if (error)
            *error = path + (reason == ENOENT ? ": does not exist" : ": cannot be read: " + std::string(std::strerror(reason)));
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
    // Relative folders in the model are taken from the model file's folder, made absolute so
    // that the full-path forms the tool answers do not depend on the working folder.
    std::string folder = std::filesystem::absolute(path, ignored).parent_path().lexically_normal().string();
    std::shared_ptr<HostModel> model = readModel(
        [&](xmlParserCtxtPtr context) {
            return xmlCtxtReadFile(context, path.c_str(), nullptr, kParseOptions);
        },
        path, folder, error);
    // The file read, with its links resolved: "link/.." names the link target's parent, which a
    // lexical normal form would miss.
    if (model)
        model->shared_->modelFile =
            std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored).string();
    return model;
}

std::shared_ptr<HostModel> HostModel::loadText(const std::string& text, const std::string& name,
                                               std::string* error) {
    xmlSetGenericErrorFunc(nullptr, ignoreXmlError);
    std::error_code ignored;
    return readModel(
        [&](xmlParserCtxtPtr context) {
            return xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()),
                                     name.c_str(), nullptr, kParseOptions);
        },
        name, std::filesystem::current_path(ignored).string(), error);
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
