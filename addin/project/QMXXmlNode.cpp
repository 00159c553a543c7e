/*
 * Builds, relinks, copies, searches, prints and deletes the nodes of an XML tree held together by
 * raw pointers. The linking methods keep three things in step: the parent pointer, both sibling
 * pointers and the parent's first and last child. They overwrite the links of the node passed in
 * without reading them, so a node that already sits in a list has to go through Unlink first.
 * Copying and Dump go through QMXXmlWalk, while the destructor runs its own loop because it
 * consumes the links as it goes.
 */
#include "QMXXmlNode.h"

QMXXmlNode::QMXXmlNode() : type_(TEXT) {}

QMXXmlNode::QMXXmlNode(QMXXmlNodeType type) : type_(type) {}

// The map_entries_ count is not copied and starts at 0, as no map entry names the new node yet.
QMXXmlNode::QMXXmlNode(const QMXXmlNode& source, bool withoutChildren)
    : name_(source.name_), value_(source.value_), type_(source.type_) {
    if (withoutChildren) return;
    // The copy of the node whose children are being copied.
    QMXXmlNode* into = this;
    QMXXmlWalk(
        source,
        [&into](const QMXXmlNode* node, int) {
            auto* copy = new QMXXmlNode(node->type_);
            copy->name_ = node->name_;
            copy->value_ = node->value_;
            // Linked directly: a copied child of a root or element is kept whatever its kind.
            copy->parent_ = into;
            copy->prev_ = into->last_child_;
            if (into->last_child_ != nullptr) {
                into->last_child_->next_ = copy;
            } else {
                into->first_child_ = copy;
            }
            into->last_child_ = copy;
            // Descends into the copy, so the next node entered becomes its child. Because this
            // callback always answers true, each enter is matched by one leave, which steps back
            // to the parent; a childless node is entered and left at once.
            into = copy;
            return true;
        },
        [&into](const QMXXmlNode*, int) { into = into->parent_; });
}

QMXXmlNode::~QMXXmlNode() {
    // Deletes the subtree without recursion: the children of a node about to be deleted are spliced
    // into the pending list in its place, so every node deleted here is already childless.
    QMXXmlNode* node = first_child_;
    first_child_ = last_child_ = nullptr;
    while (node != nullptr) {
        QMXXmlNode* next = node->next_;
        if (node->first_child_ != nullptr) {
            // For children a and d, where a holds b and c, c is linked to d and b comes next,
            // giving the order a, b, c, d. Only next_ is kept valid here; the stale parent_ and
            // prev_ are not read again.
            node->last_child_->next_ = next;
            next = node->first_child_;
            node->first_child_ = node->last_child_ = nullptr;
        }
        delete node;
        node = next;
    }
}

bool QMXXmlNode::AppendChild(QMXXmlNode* node) {
    if (!CanHaveChildren() || node == nullptr) return false;
    node->parent_ = this;
    node->next_ = nullptr;
    node->prev_ = last_child_;
    if (last_child_ != nullptr) {
        last_child_->next_ = node;
    } else {
        first_child_ = node;
    }
    last_child_ = node;
    return true;
}

bool QMXXmlNode::InsertAfter(QMXXmlNode* node) {
    if (type_ == ROOT || parent_ == nullptr || node == nullptr) return false;
    node->parent_ = parent_;
    node->prev_ = this;
    // Takes over the old successor, so it must run before next_ is pointed at the new node.
    node->next_ = next_;
    if (next_ != nullptr) {
        next_->prev_ = node;
    } else {
        // Without a successor this node was the last child, so the parent's end pointer moves to
        // the new node.
        parent_->last_child_ = node;
    }
    next_ = node;
    return true;
}

bool QMXXmlNode::InsertBefore(QMXXmlNode* node) {
    if (type_ == ROOT || parent_ == nullptr || node == nullptr) return false;
    node->parent_ = parent_;
    node->next_ = this;
    node->prev_ = prev_;
    if (prev_ != nullptr) {
        prev_->next_ = node;
    } else {
        parent_->first_child_ = node;
    }
    prev_ = node;
    return true;
}

// The node keeps its own children, so a whole subtree can be moved. For an only child both ends of
// the parent's list become null.
void QMXXmlNode::Unlink() {
    if (parent_ != nullptr) {
        if (parent_->first_child_ == this) parent_->first_child_ = next_;
        if (parent_->last_child_ == this) parent_->last_child_ = prev_;
    }
    if (prev_ != nullptr) prev_->next_ = next_;
    if (next_ != nullptr) next_->prev_ = prev_;
    parent_ = next_ = prev_ = nullptr;
}

QMXXmlNode* QMXXmlNode::FindFirstChild(QMXXmlNodeType type) const {
    for (QMXXmlNode* n = first_child_; n != nullptr; n = n->next_) {
        if (n->type_ == type) return n;
    }
    return nullptr;
}

QMXXmlNode* QMXXmlNode::FindLastChild(QMXXmlNodeType type) const {
    for (QMXXmlNode* n = last_child_; n != nullptr; n = n->prev_) {
        if (n->type_ == type) return n;
    }
    return nullptr;
}

QMXXmlNode* QMXXmlNode::FindNextSibling(QMXXmlNodeType type) const {
    for (QMXXmlNode* n = next_; n != nullptr; n = n->next_) {
        if (n->type_ == type) return n;
    }
    return nullptr;
}

QMXXmlNode* QMXXmlNode::FindPreviousSibling(QMXXmlNodeType type) const {
    for (QMXXmlNode* n = prev_; n != nullptr; n = n->prev_) {
        if (n->type_ == type) return n;
    }
    return nullptr;
}

namespace {

void DumpLine(const QMXXmlNode& node, int depth, std::string& out) {
    // A negative depth is clamped to 0, since the cast would turn it into a huge count.
    out.append(static_cast<std::size_t>(depth > 0 ? depth : 0), '\t');
    switch (node.GetType()) {
        case ROOT: out += "[ROOT]"; break;
        case ELEMENT: out += "[ELEMENT] " + node.GetName(); break;
        case ATTRIBUTE: out += "[ATTRIBUTE] " + node.GetName() + " = " + node.GetValue(); break;
        case TEXT: out += "[TEXT] " + node.GetValue(); break;
        case COMMENT: out += "[COMMENT] " + node.GetValue(); break;
        case PROCESSING_INSTRUCTION: out += "[PROCESSING_INSTRUCTION] " + node.GetValue(); break;
    }
    out += '\n';
}

}  // namespace

std::string QMXXmlNode::Dump(int depth) const {
    std::string out;
    DumpLine(*this, depth, out);
    QMXXmlWalk(
        *this, [&](const QMXXmlNode* n, int d) {
            // The walk counts from 0 at the children, so with depth 2 this node gets 2 tabs, its
            // children 3 and its grandchildren 4.
            DumpLine(*n, depth + 1 + d, out);
            return true;
        },
        [](const QMXXmlNode*, int) {});
    return out;
}
