/*
 * Keeps an XML document as a tree of linked nodes and edits, walks and queries it through one
 * cursor, current_. Builder functions append below the cursor, navigation moves it only when a
 * target exists, and value queries move it briefly and put it back. Attributes are children of
 * their element, in the same sibling list as text and elements. Two maps point into the tree, one
 * for ids and one for saved positions; map_entries_ in each node counts the entries that point at
 * it. Removing or moving nodes first drops those entries, so that the maps do not refer to nodes
 * that have left the document.
 */
#include "QMXXmlClass.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "QMXTextUtil.h"

namespace {

// Passed as the wanted value, this makes HasAttributeValue test only that the attribute is
// present.
constexpr std::string_view kAnyValue = "__NOCOMPARE__";

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// An empty name matches any name, but the type must still agree.
bool Matches(const QMXXmlNode* node, QMXXmlNodeType type, std::string_view name) {
    return node->GetType() == type && (name.empty() || node->GetName() == name);
}

bool HasAttributeValue(const QMXXmlNode* node, std::string_view name, std::string_view value) {
    if (node == nullptr) return false;
    const bool any = value == kAnyValue;
    for (const QMXXmlNode* c = node->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        if (c->GetType() == ATTRIBUTE && c->GetName() == name && (any || c->GetValue() == value)) return true;
    }
    return false;
}

// One step of a path from the context node; null when it selects nothing.
QMXXmlNode* SelectStep(const QMXXmlNode* context, std::string_view step) {
    // A step is a name, or "@" and a name for an attribute, with an optional "[...]" behind it.
    // The name may be empty, so "[1]" selects the second child element.
    const std::size_t bracket = step.find('[');
    std::string_view name = step.substr(0, bracket);
    std::string_view predicate;
    if (bracket != std::string_view::npos) {
        predicate = step.substr(bracket + 1);
        while (!predicate.empty() && predicate.back() == ']') predicate.remove_suffix(1);
    }
    QMXXmlNodeType type = ELEMENT;
    if (!name.empty() && name.front() == '@') {
        type = ATTRIBUTE;
        name.remove_prefix(1);
    }

    QMXXmlNode* first = context->GetFirstChild();
    if (predicate.empty()) {
        for (QMXXmlNode* n = first; n != nullptr; n = n->GetNextSibling()) {
            if (Matches(n, type, name)) return n;
        }
        return nullptr;
    }
    // "[@id=x]" compares x as written, with no stripping of quotes or of a blank after "=";
    // "[@id]" and "[@id=]" accept any value of the attribute.
    if (predicate.front() == '@') {
        predicate.remove_prefix(1);
        const std::size_t eq = predicate.find('=');
        const std::string_view attribute = TrimRight(predicate.substr(0, eq));
        std::string_view wanted = eq == std::string_view::npos ? std::string_view() : predicate.substr(eq + 1);
        if (wanted.empty()) wanted = kAnyValue;
        for (QMXXmlNode* n = first; n != nullptr; n = n->GetNextSibling()) {
            if (Matches(n, type, name) && HasAttributeValue(n, attribute, wanted)) return n;
        }
        return nullptr;
    }
    // Positions count from 0 among the matching nodes only: for "trace[2]" the index falls 2, 1, 0
    // and the third trace is returned.
    int index = StringToInt(std::string(predicate));
    if (index < 0) return nullptr;
    for (QMXXmlNode* n = first; n != nullptr; n = n->GetNextSibling()) {
        if (Matches(n, type, name) && index-- == 0) return n;
    }
    return nullptr;
}

}  // namespace

// current_ is initialised from root_, so root_ has to be declared before it in the class.
QMXXmlClass::QMXXmlClass() : root_(new QMXXmlNode(ROOT)), current_(root_) {}

QMXXmlClass::~QMXXmlClass() { delete root_; }

// ---- Builder ----

QMXXmlNode* QMXXmlClass::AppendAtCurrent(QMXXmlNodeType type) {
    auto* node = new QMXXmlNode(type);
    current_->AppendChild(node);
    return node;
}

bool QMXXmlClass::AddElement(const std::string& name, bool makeCurrent) {
    if (!current_->CanHaveChildren()) return false;
    // The root takes a single element; a second one is refused and the tree stays as it was.
    if (current_ == root_ && root_->FindFirstChild(ELEMENT) != nullptr) return false;
    QMXXmlNode* element = AppendAtCurrent(ELEMENT);
    element->name_ = name;
    if (makeCurrent) current_ = element;
    return true;
}

// With stay the cursor is left on the new element, not on its text, so attributes can be added to
// it next; otherwise it returns to where it began.
bool QMXXmlClass::AddTextElement(const std::string& name, const std::string& text, bool stay) {
    QMXXmlNode* start = current_;
    if (!AddElement(name, true)) return false;
    AppendAtCurrent(TEXT)->value_ = text;
    if (!stay) current_ = start;
    return true;
}

bool QMXXmlClass::AddAttribute(const std::string& name, const std::string& value) {
    if (current_->GetType() != ELEMENT) return false;
    QMXXmlNode* attribute = AppendAtCurrent(ATTRIBUTE);
    attribute->name_ = name;
    attribute->value_ = value;
    // This is what makes SelectById find the element. When two elements carry the same id, the one
    // added last is found.
    if (name == "id") SetIdEntry(value, current_);
    return true;
}

bool QMXXmlClass::AddText(const std::string& text) {
    if (current_->GetType() != ELEMENT) return false;
    AppendAtCurrent(TEXT)->value_ = text;
    return true;
}

bool QMXXmlClass::AddComment(const std::string& text) {
    if (current_->GetType() != ELEMENT) return false;
    AppendAtCurrent(COMMENT)->value_ = text;
    return true;
}

// Unlike text and comments, this is accepted at the root too, beside the document's element.
bool QMXXmlClass::AddProcessingInstruction(const std::string& text) {
    if (!current_->CanHaveChildren()) return false;
    AppendAtCurrent(PROCESSING_INSTRUCTION)->value_ = text;
    return true;
}

// Joins with one blank, so "a" and "b" give "a b"; elements, attributes and the root are refused.
bool QMXXmlClass::AppendToValue(const std::string& text) {
    const QMXXmlNodeType type = current_->GetType();
    if (type != TEXT && type != COMMENT && type != PROCESSING_INSTRUCTION) return false;
    current_->value_ += ' ';
    current_->value_ += text;
    return true;
}

bool QMXXmlClass::SetCurrentName(const std::string& name) {
    const QMXXmlNodeType type = current_->GetType();
    if (type != ELEMENT && type != ATTRIBUTE) return false;
    current_->name_ = name;
    return true;
}

bool QMXXmlClass::SetCurrentValue(const std::string& value) {
    const QMXXmlNodeType type = current_->GetType();
    if (type == ROOT || type == ELEMENT) return false;
    current_->value_ = value;
    return true;
}

// A null node withdraws the id, and withdrawing an unknown id does nothing.
void QMXXmlClass::RegisterId(const std::string& id, QMXXmlNode* node) {
    if (node != nullptr) {
        SetIdEntry(id, node);
        return;
    }
    auto it = ids_.find(id);
    if (it == ids_.end()) return;
    --it->second->map_entries_;
    ids_.erase(it);
}

// Sole place where an id entry is set, so that the counts follow: the node that loses the id is
// counted down and the new one up. Setting the same pair again must not count twice, hence the
// early return.
void QMXXmlClass::SetIdEntry(const std::string& id, QMXXmlNode* node) {
    auto [it, inserted] = ids_.try_emplace(id, node);
    if (!inserted) {
        if (it->second == node) return;
        --it->second->map_entries_;
        it->second = node;
    }
    ++node->map_entries_;
}

// ---- Navigation ----

bool QMXXmlClass::Up() {
    if (current_->parent_ == nullptr) return false;
    current_ = current_->parent_;
    return true;
}

namespace {

// Leaves the cursor alone when there is no target, so a sibling loop ends with the cursor on the
// last node it reached.
bool MoveTo(QMXXmlNode*& cursor, QMXXmlNode* target) {
    if (target == nullptr) return false;
    cursor = target;
    return true;
}

}  // namespace

bool QMXXmlClass::ToFirstChild() { return MoveTo(current_, current_->first_child_); }
bool QMXXmlClass::ToFirstChild(QMXXmlNodeType type) { return MoveTo(current_, current_->FindFirstChild(type)); }
bool QMXXmlClass::ToLastChild() { return MoveTo(current_, current_->last_child_); }
bool QMXXmlClass::ToLastChild(QMXXmlNodeType type) { return MoveTo(current_, current_->FindLastChild(type)); }
bool QMXXmlClass::ToNextSibling() { return MoveTo(current_, current_->next_); }
bool QMXXmlClass::ToNextSibling(QMXXmlNodeType type) { return MoveTo(current_, current_->FindNextSibling(type)); }
bool QMXXmlClass::ToPrevSibling() { return MoveTo(current_, current_->prev_); }
bool QMXXmlClass::ToPrevSibling(QMXXmlNodeType type) {
    return MoveTo(current_, current_->FindPreviousSibling(type));
}

// Follows the steps from the cursor, or from the root after a leading "/", and moves the cursor
// only once all steps are found. Each step takes the first match without turning back: "a/b" fails
// if the first a has no b, even if a second a has one. Steps are cut at every "/", also inside
// brackets, so a predicate value cannot contain one.
bool QMXXmlClass::SelectPath(const std::string& path) {
    std::string_view rest(path);
    while (!rest.empty() && IsWhite(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) return false;
    const QMXXmlNode* context = current_;
    if (rest.front() == '/') {
        context = root_;
        rest.remove_prefix(1);
    }
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view step = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Doubled or trailing slashes are skipped, and "/" alone selects the root.
        if (step.empty()) continue;
        context = SelectStep(context, step);
        if (context == nullptr) return false;
    }
    current_ = const_cast<QMXXmlNode*>(context);
    return true;
}

bool QMXXmlClass::SelectById(const std::string& id) {
    const auto it = ids_.find(id);
    return it != ids_.end() && MoveTo(current_, it->second);
}

std::uint32_t QMXXmlClass::PushPosition() {
    const std::uint32_t number = ++position_counter_;
    auto [it, inserted] = positions_.try_emplace(number, current_);
    if (!inserted) {  // the counter went all the way round
        // The overwritten node gives up its count before the current one is counted, which also
        // comes out right when both are the same node.
        --it->second->map_entries_;
        it->second = current_;
    }
    ++current_->map_entries_;
    return number;
}

// The entry stays after use, so a number can be restored repeatedly. Once its node has been
// removed or moved to another document, the result is false and the cursor does not move.
bool QMXXmlClass::RestorePosition(std::uint32_t number) {
    const auto it = positions_.find(number);
    return it != positions_.end() && MoveTo(current_, it->second);
}

// ---- Queries ----

std::string QMXXmlClass::GetText() const {
    // Takes only the direct text children, one per line, and trims white space at the end but not
    // at the start: "a" and "b " give "a\nb".
    std::string text;
    if (current_->GetType() != ELEMENT) return text;
    for (const QMXXmlNode* c = current_->first_child_; c != nullptr; c = c->next_) {
        if (c->GetType() != TEXT) continue;
        text += c->value_;
        text += '\n';
    }
    text.resize(TrimRight(text).size());
    return text;
}

// A missing path and an empty value both give ""; QueryValue tells them apart.
std::string QMXXmlClass::GetValue(const std::string& path) {
    std::string value;
    QueryValue(path, value);
    return value;
}

// Leaves out untouched when it returns false, which includes a path that ends at the root. The
// cursor really moves to the target, because GetText reads the current node, and is then put back;
// a failed SelectPath has not moved it.
bool QMXXmlClass::QueryValue(const std::string& path, std::string& out) {
    QMXXmlNode* const start = current_;
    if (!SelectPath(path)) return false;
    const QMXXmlNode* selected = current_;
    bool found = true;
    switch (selected->GetType()) {
        case ROOT: found = false; break;
        case ELEMENT: out = GetText(); break;
        default: out = selected->value_; break;
    }
    current_ = start;
    return found;
}

bool QMXXmlClass::HasAttribute(const QMXXmlNode* node, const std::string& name, const std::string& value) {
    return HasAttributeValue(node, name, value);
}

// ---- Copying and moving ----

bool QMXXmlClass::CopyCurrentTo(QMXXmlClass& other) const {
    // A new document whose cursor is still at the root is refused; it needs an element to hold the
    // copy. No ids are registered for the copy here.
    if (other.current_->GetType() != ELEMENT) return false;
    other.current_->AppendChild(new QMXXmlNode(*current_, false));
    return true;
}

// Splices the whole child list behind the target's last child instead of copying it, so node
// pointers stay valid and a, b followed by c, d gives a, b, c, d. Ids of the moved nodes are not
// registered in the other document.
bool QMXXmlClass::MoveChildrenTo(QMXXmlClass& other) {
    QMXXmlNode* target = other.current_;
    if (!target->CanHaveChildren()) return false;
    if (target == current_) return true;  // the same document and node: nothing moves
    QMXXmlNode* first = current_->first_child_;
    if (first == nullptr) return true;
    // Has to come before the relinking, since it finds the nodes by walking down from current_.
    DropEntriesBelow(*current_, false);
    for (QMXXmlNode* n = first; n != nullptr; n = n->next_) n->parent_ = target;
    first->prev_ = target->last_child_;
    if (target->last_child_ != nullptr) {
        target->last_child_->next_ = first;
    } else {
        target->first_child_ = first;
    }
    target->last_child_ = current_->last_child_;
    // Without this both parents would claim the same children.
    current_->first_child_ = current_->last_child_ = nullptr;
    return true;
}

// The copy sits below an unnamed element under the new root, and the new cursor stays at that
// root. Ids are not registered, so SelectById does not find the copied elements.
std::unique_ptr<QMXXmlClass> QMXXmlClass::CopyCurrentToNewDocument() const {
    auto doc = std::make_unique<QMXXmlClass>();
    auto* holder = new QMXXmlNode(ELEMENT);
    doc->root_->AppendChild(holder);
    holder->AppendChild(new QMXXmlNode(*current_, false));
    return doc;
}

// The children hang directly below the new root, without the element that held them; with no
// children the new document is empty.
std::unique_ptr<QMXXmlClass> QMXXmlClass::DetachChildren() {
    auto doc = std::make_unique<QMXXmlClass>();
    MoveChildrenTo(*doc);
    return doc;
}

// The caller owns the copy, which belongs to no document; null gives null.
QMXXmlNode* QMXXmlClass::CloneNode(const QMXXmlNode* node, bool shallow) {
    if (node == nullptr) return nullptr;
    return new QMXXmlNode(*node, shallow);
}

// ---- Removal ----

bool QMXXmlClass::RemoveChildElements() {
    // Goes by "not an attribute", so text and comments are deleted along with the elements. The
    // next pointer is read before the child is deleted.
    QMXXmlNode* child = current_->first_child_;
    while (child != nullptr) {
        QMXXmlNode* next = child->next_;
        if (child->GetType() != ATTRIBUTE) {
            DropEntriesBelow(*child, true);
            child->Unlink();
            delete child;
        }
        child = next;
    }
    return true;
}

// The root cannot be removed. With destroy false the node is cut out but not deleted, and whoever
// holds its pointer becomes responsible for it.
bool QMXXmlClass::RemoveCurrent(bool destroy) {
    QMXXmlNode* node = current_;
    if (node == root_ || node->parent_ == nullptr) return false;
    DropEntriesBelow(*node, true);
    // The cursor moves up before the node is cut off, so that it does not stay in the removed
    // subtree.
    current_ = node->parent_;
    node->Unlink();
    if (destroy) delete node;
    return true;
}

// Collects the nodes with a nonzero count, then clears their entries in two passes: first by
// looking up each node's own id, then, only if counts remain, by sweeping both maps. Removing a
// small subtree thus usually avoids a scan of all ids.
void QMXXmlClass::DropEntriesBelow(const QMXXmlNode& top, bool include_top) {
    if (ids_.empty() && positions_.empty()) return;
    std::vector<QMXXmlNode*> named;
    auto collect = [&named](const QMXXmlNode* n) {
        if (n->map_entries_ != 0) named.push_back(const_cast<QMXXmlNode*>(n));
    };
    if (include_top) collect(&top);
    QMXXmlWalk(
        top,
        [&](const QMXXmlNode* n, int) {
            collect(n);
            return true;
        },
        [](const QMXXmlNode*, int) {});
    if (named.empty()) return;

    // Most entries are ids of elements registered through their own "id" attribute.
    std::size_t left = 0;
    for (QMXXmlNode* n : named) {
        for (const QMXXmlNode* a = n->first_child_; a != nullptr && n->map_entries_ != 0; a = a->next_) {
            if (a->GetType() != ATTRIBUTE || a->name_ != "id") continue;
            const auto it = ids_.find(a->value_);
            // The id may meanwhile belong to another element with the same value; that entry must
            // stay.
            if (it != ids_.end() && it->second == n) {
                ids_.erase(it);
                --n->map_entries_;
            }
        }
        left += n->map_entries_;
    }
    if (left == 0) return;

    // Positions and ids registered by hand: one sweep of both maps.
    std::unordered_set<const QMXXmlNode*> gone;
    for (QMXXmlNode* n : named) {
        if (n->map_entries_ != 0) gone.insert(n);
        // The sweep below erases entries without counting down, so the counts are reset here,
        // which matters for nodes that live on after a move.
        n->map_entries_ = 0;
    }
    std::erase_if(positions_, [&gone](const auto& entry) { return gone.count(entry.second) != 0; });
    std::erase_if(ids_, [&gone](const auto& entry) { return gone.count(entry.second) != 0; });
}
