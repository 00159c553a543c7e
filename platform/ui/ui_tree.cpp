// The tree control and its image list (ui_tree.h). Items are nodes in a table addressed by opaque
// handles that carry a generation, so a deleted item's handle is never valid again; the control
// owns its nodes, not the data words its users store in them. Insertion, deletion, expansion,
// selection with its notifications and sorting run on the UI thread.
#include "ui_tree.h"

#include "ui_dump.h"
#include "win_text.h"

#include <algorithm>

namespace qmxui {
namespace {

// A handle: the generation in the high 32 bits, the slot index + 1 in the low 32 bits.
std::uintptr_t key(TreeItem item) { return reinterpret_cast<std::uintptr_t>(item); }
// The + 1 keeps the low half of a handle non-zero, so a handle is never null, even for slot 0.
// Slot 4 at generation 2 gives 0x0000000200000005. The shift needs 64-bit pointers.
TreeItem item_handle(std::uint32_t index, std::uint32_t generation) {
    return reinterpret_cast<TreeItem>((static_cast<std::uintptr_t>(generation) << 32) | (index + std::uintptr_t{1}));
}

}  // namespace

// A negative `initial` reserves nothing. It only sizes the reservation, so count() is 0 afterwards
// whatever it was.
void ImageList::create(int cx, int cy, std::uint32_t mask_colour, int initial, int grow) {
    cx_ = cx;
    cy_ = cy;
    mask_ = mask_colour;
    grow_ = grow;
    bitmaps_.clear();
    bitmaps_.reserve(static_cast<std::size_t>(std::max(initial, 0)));
    // Overlays hold indices into bitmaps_, which has just been emptied; kept, they would name
    // images that are gone.
    std::fill(std::begin(overlays_), std::end(overlays_), -1);
}

// Each new image stores the same bitmap id, so bitmap_of() maps the whole run back to it. With 3
// images in the list, add(id, 4) answers 3 and images 3 to 6 carry that id.
int ImageList::add(int bitmap_id, int count) {
    if (count < 1) return -1;
    const int first = this->count();
    bitmaps_.insert(bitmaps_.end(), static_cast<std::size_t>(count), bitmap_id);
    return first;
}

bool ImageList::set_overlay_image(int image, int overlay) {
    if (image < 0 || image >= count() || overlay < 1 || overlay > 3) return false;
    overlays_[overlay - 1] = image;
    return true;
}

int ImageList::overlay_image(int overlay) const { return overlay >= 1 && overlay <= 3 ? overlays_[overlay - 1] : -1; }

int ImageList::bitmap_of(int image) const { return image >= 0 && image < count() ? bitmaps_[image] : -1; }

TreeControl::~TreeControl() = default;

// Turns a handle into its node; the other methods rely on this check to reject null and stale
// handles. The pointer goes into slots_, so it holds only until allocate() grows the table or the
// item is released. Keep handles, not pointers, across an insertion or a notification.
TreeControl::Node* TreeControl::node(TreeItem item) const {
    const std::uintptr_t k = key(item);
    const std::uintptr_t index = k & 0xFFFFFFFFu;
    if (index == 0 || index > slots_.size()) return nullptr;
    const Slot& slot = slots_[index - 1];
    // While a slot is free, `alive` rejects its old handle; once the slot is taken again, only the
    // generation tells the old handle from the new one.
    if (!slot.alive || slot.generation != static_cast<std::uint32_t>(k >> 32)) return nullptr;
    return const_cast<Node*>(&slot.node);
}

// Takes the most recently freed slot, else appends one. The caller gets a live but unlinked node
// with default fields and must link it into a sibling list.
TreeItem TreeControl::allocate() {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.alive = true;
    // Raised on taking, so a new slot starts at generation 1. If slot 0 is freed and taken again,
    // its handle goes from 0x100000001 to 0x200000001 and the first one no longer matches.
    ++slot.generation;
    ++count_;
    return item_handle(index, slot.generation);
}

// The handle must be live, since the index is used unchecked. Links from other nodes and selected_
// are left alone: the caller unlinks the item, and selected() filters out a stale selection.
void TreeControl::release(TreeItem item) {
    const std::uint32_t index = static_cast<std::uint32_t>((key(item) & 0xFFFFFFFFu) - 1);
    Slot& slot = slots_[index];
    slot.alive = false;
    slot.node = Node{};
    free_.push_back(index);
    --count_;
}

// The slots stay in the table instead of being cleared, because their generations must survive: a
// fresh table would start again at 1 and old handles could match new items.
void TreeControl::release_all() {
    free_.clear();
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].alive) {
            slots_[i].alive = false;
            slots_[i].node = Node{};
        }
        free_.push_back(i);
    }
    count_ = 0;
    first_root_ = last_root_ = selected_ = nullptr;
}

TreeItem TreeControl::insert(std::string text, int image, int selected_image, TreeItem parent) {
    if (parent != nullptr && node(parent) == nullptr) return nullptr;
    const TreeItem item = allocate();  // may move the slots: node pointers are taken after it
    Node& n = *node(item);
    n.text = std::move(text);
    n.image = image;
    n.selected_image = selected_image;
    n.parent = parent;
    Node* p = node(parent);
    // Binding to either the parent's fields or the root fields lets the same linking code serve
    // both levels. The references are taken after allocate(), which may have moved the parent's
    // node.
    TreeItem& last = p != nullptr ? p->last : last_root_;
    TreeItem& first = p != nullptr ? p->first : first_root_;
    // The old last sibling is needed for both links, so `last` is overwritten only after them.
    n.prev = last;
    if (last != nullptr) node(last)->next = item;
    last = item;
    if (first == nullptr) first = item;
    return item;
}

// Takes the item out of its sibling list but leaves its parent link and its children in place. The
// ends of the list are corrected from n.prev and n.next, so those are cleared last.
void TreeControl::unlink(Node& n, TreeItem item) {
    Node* p = node(n.parent);
    TreeItem& first = p != nullptr ? p->first : first_root_;
    TreeItem& last = p != nullptr ? p->last : last_root_;
    if (n.prev != nullptr) node(n.prev)->next = n.next;
    if (n.next != nullptr) node(n.next)->prev = n.prev;
    if (first == item) first = n.next;
    if (last == item) last = n.prev;
    n.prev = n.next = nullptr;
}

bool TreeControl::delete_item(TreeItem item) {
    Node* n = node(item);
    if (n == nullptr) return false;
    // Does the subtree hold the selection?
    bool holds_selection = false;
    // Climbing from the selection to the root costs only its depth, whereas searching the subtree
    // would visit all of its items.
    for (TreeItem s = selected(); s != nullptr; s = node(s)->parent) {
        if (s == item) {
            holds_selection = true;
            break;
        }
    }
    if (holds_selection) {
        TreeItem next = n->next != nullptr ? n->next : n->prev != nullptr ? n->prev : n->parent;
        // The selection moves while the item is still linked and readable, so handlers can query
        // the old item. Being forced, the move ignores a refusal.
        change_selection(next, false, true);
        // Looked up again because a handler may have inserted items, which can move the slots and
        // leave the earlier pointer dangling.
        n = node(item);
        if (n == nullptr) return true;  // a handler deleted it meanwhile
    }
    unlink(*n, item);
    // Frees the subtree without recursion: children lists are walked with an explicit stack.
    std::vector<TreeItem> stack{item};
    while (!stack.empty()) {
        const TreeItem cur = stack.back();
        stack.pop_back();
        const Node* n_cur = node(cur);
        if (n_cur == nullptr) continue;
        // The children are pushed before the release, which wipes the node and with it the link to
        // them. They stay live until popped, so their `next` links can still be followed.
        for (TreeItem c = n_cur->first; c != nullptr; c = node(c)->next) stack.push_back(c);
        release(cur);
    }
    return true;
}

// The notifications go out before the items are released, so handlers still see the full tree.
void TreeControl::delete_all() {
    if (selected() != nullptr) change_selection(nullptr, false, true);
    release_all();
}

void TreeControl::on_nc_destroy() { release_all(); }

TreeItem TreeControl::root_item() const { return first_root_; }
TreeItem TreeControl::first_child(TreeItem item) const {
    const Node* n = node(item);
    return n != nullptr ? n->first : nullptr;
}
TreeItem TreeControl::next_sibling(TreeItem item) const {
    const Node* n = node(item);
    return n != nullptr ? n->next : nullptr;
}
TreeItem TreeControl::prev_sibling(TreeItem item) const {
    const Node* n = node(item);
    return n != nullptr ? n->prev : nullptr;
}
TreeItem TreeControl::parent_item(TreeItem item) const {
    const Node* n = node(item);
    return n != nullptr ? n->parent : nullptr;
}
bool TreeControl::has_children(TreeItem item) const { return first_child(item) != nullptr; }

std::string TreeControl::item_text(TreeItem item) const {
    const Node* n = node(item);
    return n != nullptr ? n->text : std::string();
}

bool TreeControl::set_item_text(TreeItem item, std::string text) {
    Node* n = node(item);
    if (n == nullptr) return false;
    n->text = std::move(text);
    return true;
}

bool TreeControl::image(TreeItem item, int* image, int* selected_image) const {
    const Node* n = node(item);
    if (n == nullptr) return false;
    if (image != nullptr) *image = n->image;
    if (selected_image != nullptr) *selected_image = n->selected_image;
    return true;
}

bool TreeControl::set_image(TreeItem item, int image, int selected_image) {
    Node* n = node(item);
    if (n == nullptr) return false;
    n->image = image;
    n->selected_image = selected_image;
    return true;
}

// 0 is also the value of an item whose data was never set; use exists() to tell it from a stale
// handle.
std::uintptr_t TreeControl::data(TreeItem item) const {
    const Node* n = node(item);
    return n != nullptr ? n->data : 0;
}

bool TreeControl::set_data(TreeItem item, std::uintptr_t data) {
    Node* n = node(item);
    if (n == nullptr) return false;
    n->data = data;
    return true;
}

int TreeControl::overlay(TreeItem item) const {
    const Node* n = node(item);
    return n != nullptr ? n->overlay : 0;
}

// 0 means no overlay. The number is not checked against the image list, which may be absent or
// have no image set for it.
bool TreeControl::set_overlay(TreeItem item, int overlay) {
    Node* n = node(item);
    if (n == nullptr || overlay < 0 || overlay > 3) return false;
    n->overlay = overlay;
    return true;
}

bool TreeControl::expanded(TreeItem item) const {
    const Node* n = node(item);
    return n != nullptr && n->expanded;
}

// Only sets the flag: no notification is sent, and an item without children can be expanded too.
bool TreeControl::expand(TreeItem item, Expand how) {
    Node* n = node(item);
    if (n == nullptr) return false;
    switch (how) {
        case Expand::Expand: n->expanded = true; break;
        case Expand::Collapse: n->expanded = false; break;
        case Expand::Toggle: n->expanded = !n->expanded; break;
    }
    return true;
}

// The control's own reflect_notify sees the notification first and can keep it from the parent.
// The answer is whatever n.result holds at the end, which change_selection and double_click read
// as a refusal when non-zero.
long TreeControl::send_notify(Notification code, TreeItem old_item, TreeItem new_item, bool by_user) {
    ControlNotify n;
    n.from = this;
    n.control_id = id();
    n.code = code;
    n.item_old = old_item;
    n.item_new = new_item;
    n.by_user = by_user;
    if (reflect_notify(n)) return n.result;
    if (parent() != nullptr) parent()->notify_parent_of(n);
    return n.result;
}

bool TreeControl::change_selection(TreeItem item, bool by_user, bool forced) {
    if (item != nullptr && node(item) == nullptr) return false;
    const TreeItem old = selected();
    // Selecting the current item again succeeds without notifications.
    if (old == item) return true;
    // The handle is saved now because after a handler has run, `this` may be gone; the lookup by
    // handle tests that without touching a member.
    const Hwnd self = handle();
    const long refused = send_notify(Notification::SelChanging, old, item, by_user);
    if (!forced && refused != 0) return false;
    // The handler may have destroyed the control or deleted the item.
    if (Window::from_handle(self) != this) return false;
    if (item != nullptr && node(item) == nullptr) return false;
    // Set between the two notifications: a SelChanging handler still reads the old item from
    // selected(), a SelChanged handler the new one.
    selected_ = item;
    send_notify(Notification::SelChanged, old, item, by_user);
    return true;
}

// Collects the sibling handles, sorts them and rewrites the links, so handles and subtrees are
// unaffected. `first` and `last` refer into the slot table, so a comparison must not insert or
// delete items.
template <typename Less>
bool TreeControl::sort_with(TreeItem item, Less less) {
    Node* p = nullptr;
    // A null item means the root level; a stale handle is refused instead of falling through to
    // the roots.
    if (item != nullptr && (p = node(item)) == nullptr) return false;
    TreeItem& first = p != nullptr ? p->first : first_root_;
    TreeItem& last = p != nullptr ? p->last : last_root_;
    std::vector<TreeItem> kids;
    for (TreeItem c = first; c != nullptr; c = node(c)->next) kids.push_back(c);
    std::stable_sort(kids.begin(), kids.end(), [&](TreeItem a, TreeItem b) { return less(*node(a), *node(b)); });
    for (std::size_t i = 0; i < kids.size(); ++i) {
        Node* n = node(kids[i]);
        n->prev = i > 0 ? kids[i - 1] : nullptr;
        n->next = i + 1 < kids.size() ? kids[i + 1] : nullptr;
    }
    first = kids.empty() ? nullptr : kids.front();
    last = kids.empty() ? nullptr : kids.back();
    return true;
}

bool TreeControl::sort_children(TreeItem item) {
    return sort_with(item, [](const Node& a, const Node& b) { return qmxwin::compare_no_case(a.text, b.text) < 0; });
}

// The callback sees only the data words, so items with equal answers keep their present order. It
// must order consistently, as std::stable_sort requires.
bool TreeControl::sort_children(TreeItem item, const Compare& compare) {
    return sort_with(item, [&](const Node& a, const Node& b) { return compare(a.data, b.data) < 0; });
}

// With roots A (expanded, children A1 and A2) and B, the stack holds B, A; popping A pushes A2,
// A1, and the rows come out as A, A1, A2, B.
std::vector<TreeItem> TreeControl::visible_rows() const {
    std::vector<TreeItem> rows;
    std::vector<TreeItem> stack;
    // Pre-order: push siblings in reverse so that the first is taken first.
    auto push_siblings = [&](TreeItem first) {
        // Marks where this group starts, so that only the new siblings are reversed and the rows
        // already waiting below them keep their order.
        const std::size_t at = stack.size();
        for (TreeItem c = first; c != nullptr; c = node(c)->next) stack.push_back(c);
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(at), stack.end());
    };
    push_siblings(first_root_);
    while (!stack.empty()) {
        const TreeItem cur = stack.back();
        stack.pop_back();
        rows.push_back(cur);
        const Node* n = node(cur);
        // A collapsed item hides its whole subtree, but the expanded flags inside it are kept and
        // apply again when it is reopened.
        if (n->expanded) push_siblings(n->first);
    }
    return rows;
}

TreeItem TreeControl::item_at_y(int y) const {
    // Needed because integer division rounds towards zero: -5 / 18 is 0 and would hit the first
    // row. For y = 40 the row is 40 / 18 = 2.
    if (y < 0) return nullptr;
    const std::vector<TreeItem> rows = visible_rows();
    const std::size_t row = static_cast<std::size_t>(y / kRowHeight);
    return row < rows.size() ? rows[row] : nullptr;
}

TreeItem TreeControl::hit_test(Point p) const {
    // A control with no width yet skips the right-edge test, so hits still work before layout.
    if (p.x < 0 || (rect().width() > 0 && p.x >= rect().width())) return nullptr;
    return item_at_y(p.y);
}

// Builds all visible rows and searches them, so the cost grows with the tree. Row 2 spans 36 to
// 54. A null `out` just asks whether the item is visible.
bool TreeControl::item_rect(TreeItem item, Rect* out) const {
    const std::vector<TreeItem> rows = visible_rows();
    auto it = std::find(rows.begin(), rows.end(), item);
    if (item == nullptr || it == rows.end()) return false;
    const int top = static_cast<int>(it - rows.begin()) * kRowHeight;
    if (out != nullptr) *out = Rect{0, top, rect().width(), top + kRowHeight};
    return true;
}

bool TreeControl::click(TreeItem item) {
    if (!accepts_input() || node(item) == nullptr) return false;
    const Hwnd self = handle();
    // The result is ignored on purpose: Click follows even when the selection was refused, as long
    // as the control still exists. True therefore means that the click reached an item, not that
    // it was selected.
    change_selection(item, true, false);
    if (Window::from_handle(self) == this) send_notify(Notification::Click, nullptr, item, true);
    return true;
}

bool TreeControl::double_click(TreeItem item) {
    if (!accepts_input() || node(item) == nullptr) return false;
    const Hwnd self = handle();
    change_selection(item, true, false);
    if (Window::from_handle(self) != this) return true;
    if (send_notify(Notification::DblClk, nullptr, item, true) != 0) return true;
    // The control is checked once more after the DblClk handler. If only the item was deleted,
    // expand() finds a stale handle and does nothing.
    if (Window::from_handle(self) == this) expand(item, Expand::Toggle);
    return true;
}

// Unlike the left click, this leaves the selection where it is.
bool TreeControl::right_click(TreeItem item) {
    if (!accepts_input() || node(item) == nullptr) return false;
    send_notify(Notification::RClick, nullptr, item, true);
    return true;
}

// `level` is the first sibling of the level being searched. An empty path answers null.
TreeItem TreeControl::find_path(const std::vector<std::string>& texts) const {
    TreeItem level = first_root_;
    TreeItem found = nullptr;
    for (const std::string& t : texts) {
        found = nullptr;
        for (TreeItem c = level; c != nullptr; c = node(c)->next) {
            if (node(c)->text == t) {
                found = c;
                break;
            }
        }
        // A label followed by figures after three blanks ("Name   3/5") matches by its label.
        for (TreeItem c = level; found == nullptr && c != nullptr; c = node(c)->next) {
            const std::string& text = node(c)->text;
            // The size test asks for at least one character after the blanks: "Name   3/5" has 10
            // characters, more than 4 + 3, while "Name" with three bare blanks has 7 and does not
            // match.
            if (text.size() > t.size() + 3 && text.compare(0, t.size(), t) == 0 && text.compare(t.size(), 3, "   ") == 0)
                found = c;
        }
        if (found == nullptr) return nullptr;
        // Null for an item without children, so any further text in the path fails.
        level = node(found)->first;
    }
    return found;
}

// Lists the whole tree, collapsed branches included. Siblings are pushed from last to first, so
// the first is popped first.
std::string TreeControl::content() const {
    std::string out;
    std::vector<std::pair<TreeItem, int>> stack;
    for (TreeItem c = last_root_; c != nullptr; c = node(c)->prev) stack.push_back({c, 0});
    while (!stack.empty()) {
        auto [cur, depth] = stack.back();
        stack.pop_back();
        if (!out.empty()) out += '\n';
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + node(cur)->text;
        for (TreeItem c = node(cur)->last; c != nullptr; c = node(c)->prev) stack.push_back({c, depth + 1});
    }
    return out;
}

void TreeControl::dump_items(TreeItem first, const std::string& indent, const DumpOptions& options,
                             std::string& out) const {
    // Iterative pre-order with the depth, so that deep trees do not exhaust the stack.
    std::vector<std::pair<TreeItem, std::size_t>> stack;
    // Only the first sibling is known here, so the level is collected and then pushed backwards;
    // deeper levels can start from n.last.
    std::vector<TreeItem> level;
    for (TreeItem c = first; c != nullptr; c = node(c)->next) level.push_back(c);
    for (auto it = level.rbegin(); it != level.rend(); ++it) stack.push_back({*it, 0});
    while (!stack.empty()) {
        auto [cur, depth] = stack.back();
        stack.pop_back();
        const Node& n = *node(cur);
        out += indent;
        out.append(depth * 2, ' ');
        // "+ " marks hidden children only; a collapsed item without children shows "- ".
        out += (n.first != nullptr && !n.expanded) ? "+ " : "- ";
        out += quote_text(n.text);
        out += " img=" + std::to_string(n.image) + "/" + std::to_string(n.selected_image);
        if (n.overlay != 0) out += " ovl=" + std::to_string(n.overlay);
        if (options.format_data != nullptr) out += " data=" + options.format_data(n.data);
        // Comparing with the raw selected_ is enough: `cur` is live, so a stale selection cannot
        // equal it.
        if (cur == selected_) out += " sel";
        out += '\n';
        for (TreeItem c = n.last; c != nullptr; c = node(c)->prev) stack.push_back({c, depth + 1});
    }
}

void TreeControl::dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const {
    dump_items(first_root_, indent, options, out);
}

}  // namespace qmxui
