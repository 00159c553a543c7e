// One node of the add-in's own XML document (QMXXmlClass).
//
// A node has a kind, a name and a value, and links: its parent, the two ends of its child list and
// its two siblings. Only a root or an element has children; an element's attributes, texts,
// comments, processing instructions and child elements all stand in its one child list, in
// document order, told apart by their kind only. The child list is doubly linked: the first child
// has no previous sibling, the last no next sibling, and every node of the list names the list's
// owner as parent. A parent owns its children: deleting a node deletes its whole subtree. The
// document unlinks a node before it deletes it; a node never unlinks itself.
//
// Walks over a subtree (copy, deletion, Dump, the writer) follow the links without recursion, so
// that a deeply nested document cannot exhaust the stack.
#pragma once

#include <cstdint>
#include <string>

enum QMXXmlNodeType : std::int32_t {
    ROOT = 0,
    ELEMENT = 1,
    ATTRIBUTE = 2,
    TEXT = 3,
    COMMENT = 4,
    PROCESSING_INSTRUCTION = 5,
};

class QMXXmlNode {
public:
    // A TEXT node with empty name and value and no links.
    QMXXmlNode();
    // A node of the kind with empty name and value and no links.
    explicit QMXXmlNode(QMXXmlNodeType type);
    // A copy of source's kind, name and value without parent or siblings; unless withoutChildren,
    // with deep copies of all its children in order.
    QMXXmlNode(const QMXXmlNode& source, bool withoutChildren);
    // Deletes the whole subtree, children first to last.
    virtual ~QMXXmlNode();
    QMXXmlNode(const QMXXmlNode&) = delete;
    QMXXmlNode& operator=(const QMXXmlNode&) = delete;

    // Links the (detached) node in as the last child; false, nothing changed, unless this node is a
    // root or an element. The node belongs to this one afterwards.
    bool AppendChild(QMXXmlNode* node);
    // Links the (detached) node into this node's parent's list right after (before) this node;
    // false, nothing changed, when this node is a root or has no parent.
    bool InsertAfter(QMXXmlNode* node);
    bool InsertBefore(QMXXmlNode* node);

    // The first (last) child of the kind; null when there is none.
    QMXXmlNode* FindFirstChild(QMXXmlNodeType type) const;
    QMXXmlNode* FindLastChild(QMXXmlNodeType type) const;
    // The nearest following (preceding) sibling of the kind, this node excluded; null when none.
    QMXXmlNode* FindNextSibling(QMXXmlNodeType type) const;
    QMXXmlNode* FindPreviousSibling(QMXXmlNodeType type) const;

    // The subtree as debugging text: one line a node, indented by depth tabs, its children one tab
    // deeper ("[ELEMENT] a", "[ATTRIBUTE] x = 1", ...).
    std::string Dump(int depth) const;

    QMXXmlNodeType GetType() const { return type_; }
    void SetType(QMXXmlNodeType type) { type_ = type; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetValue() const { return value_; }
    void SetValue(std::string value) { value_ = std::move(value); }
    // Appends to the value in place (the reader and the builder grow values this way).
    std::string& MutableValue() { return value_; }

    QMXXmlNode* GetParent() const { return parent_; }
    QMXXmlNode* GetFirstChild() const { return first_child_; }
    QMXXmlNode* GetLastChild() const { return last_child_; }
    QMXXmlNode* GetNextSibling() const { return next_; }
    QMXXmlNode* GetPreviousSibling() const { return prev_; }
    bool HasChildren() const { return first_child_ != nullptr; }
    bool HasNextSibling() const { return next_ != nullptr; }
    bool HasPreviousSibling() const { return prev_ != nullptr; }
    bool CanHaveChildren() const { return type_ == ROOT || type_ == ELEMENT; }

    // Unlinks this node from its parent and siblings; it has no parent afterwards and belongs to
    // the caller.
    void Unlink();

private:
    friend class QMXXmlClass;
    friend class QMXXmlReader;

    std::string name_;
    std::string value_;
    QMXXmlNode* parent_ = nullptr;
    QMXXmlNode* first_child_ = nullptr;
    QMXXmlNode* last_child_ = nullptr;
    QMXXmlNode* next_ = nullptr;
    QMXXmlNode* prev_ = nullptr;
    QMXXmlNodeType type_;
    // How many entries of its document's id and position maps name this node; lets the document
    // drop them when the node leaves it without searching the maps for every removal.
    std::uint32_t map_entries_ = 0;
};

// Visits the nodes below top (top excluded) in document order without recursion: enter(node,
// depth) before the node's children, leave(node, depth) after them; the children of top have
// depth 0. When enter answers false the node's children are skipped and leave is not called for
// it. The callbacks must not unlink the nodes being walked.
template <class Enter, class Leave>
void QMXXmlWalk(const QMXXmlNode& top, Enter&& enter, Leave&& leave) {
    const QMXXmlNode* node = top.GetFirstChild();
    int depth = 0;
    while (node != nullptr) {
        const bool descend = enter(node, depth);
        if (descend && node->GetFirstChild() != nullptr) {
            node = node->GetFirstChild();
            ++depth;
            continue;
        }
        if (descend) leave(node, depth);
        while (node->GetNextSibling() == nullptr) {
            node = node->GetParent();
            --depth;
            if (node == &top || node == nullptr) return;
            leave(node, depth);
        }
        node = node->GetNextSibling();
    }
}
