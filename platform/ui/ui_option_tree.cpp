// The option-tree kit (ui_option_tree.h): the tree's child window, item insertion and navigation,
// the visible rows, pending edits committed by Return, another selection or losing the focus, the
// item-changed notification and the dump. The COptionTree owns its items; its window only points
// back to it, and each forgets the other when it goes first. UI thread only.
#include "ui_option_tree.h"

#include "ui_dump.h"

namespace qmxui {

// The tree's window: a child control that shows the items of its COptionTree and hands the
// user's focus and context-menu messages to it.
class OptionTreeWindow : public Window {
public:
    OptionTreeWindow(int id, COptionTree& tree) : Window(id), tree_(&tree) {}
    // A window deleted without being destroyed first (its parent object went) forgets its tree too.
    ~OptionTreeWindow() override {
        // After on_destroy this pointer is already null, so the tree hears of the loss once. It is
        // still set here only when the window is deleted without that call.
        if (tree_ != nullptr) tree_->WindowGone();
    }
    const char* kind() const override { return "optiontree"; }
    void dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const override {
        (void)options;
        if (tree_ != nullptr) tree_->DumpItems(out, indent);
    }
    // Null once either side has gone: on_destroy clears it when the window goes, and the tree's
    // destructor clears it when the tree goes first. Every use in this class tests it for that
    // reason.
    COptionTree* tree_;

protected:
    void on_destroy() override {
        // The tree is told before the pointer is dropped, since the pointer is the only way to
        // reach it.
        if (tree_ != nullptr) tree_->WindowGone();
        tree_ = nullptr;
    }
    // Leaving the tree commits what the user typed.
    void on_kill_focus(Window* next) override {
        (void)next;
        // Only the selected item can hold text to commit here, because TypeText selects an item
        // before it makes its text pending.
        if (tree_ != nullptr) tree_->CommitChanges();
    }
    // The control does not handle the context menu itself: its parent does.
    void on_context_menu(Window* from, Point screen) override {
        (void)from;
        if (parent() != nullptr) parent()->context_menu(this, screen);
    }
};

COptionTreeItem* COptionTreeItem::GetSibling() const {
    // An item that was never inserted has no tree, and without a parent there would be no list to
    // look in.
    if (tree_ == nullptr) return nullptr;
    const auto& level = parent_ != nullptr ? parent_->children_ : tree_->roots_;
    // The stored index stays right because items are only appended and are deleted all together.
    // With three items on a level, index 1 gives the item at 2, while index 2 fails 3 < 3 and
    // gives null.
    return index_ + 1 < level.size() ? level[index_ + 1].get() : nullptr;
}

bool COptionTreeItemCheckBox::CreateCheckBoxItem(bool checked, unsigned options) {
    checked_ = checked;
    options_ = options;
    return true;
}

bool COptionTreeItemEdit::CreateEditItem(unsigned options, unsigned style) {
    (void)options;
    (void)style;
    created_ = true;
    return true;
}

void COptionTreeItemEdit::SetWindowText(std::string text) {
    // Sends no notification, unlike a commit, so a notification handler may set the text without
    // causing another one.
    text_ = std::move(text);
    modified_ = false;
    pending_ = false;
    pendingText_.clear();
}

// Shows the committed text and, while the user is typing, the pending one after it: = "5" typing
// "7".
std::string COptionTreeItemEdit::DescribeValue() const {
    std::string out = "= " + quote_text(text_);
    if (pending_) out += " typing " + quote_text(pendingText_);
    return out;
}

COptionTree::~COptionTree() {
    // Without this the window, which its parent owns and which may live on, would call back into a
    // destroyed tree. The cast holds because Create is the only place that sets a window, and it
    // makes this type.
    if (window_ != nullptr) static_cast<OptionTreeWindow*>(window_)->tree_ = nullptr;
}

COptionTree* COptionTree::FromWindow(Window* window) {
    auto* w = dynamic_cast<OptionTreeWindow*>(window);
    return w != nullptr ? w->tree_ : nullptr;
}

bool COptionTree::Create(std::uint32_t style, const Rect& rect, Window* parent, std::uint32_t treeOptions, int id) {
    // One window at a time; a new one can be created after the old one was destroyed, since
    // WindowGone clears the pointer.
    if (window_ != nullptr || parent == nullptr) return false;
    window_ = parent->add_child(std::make_unique<OptionTreeWindow>(id, *this));
    window_->move(rect);
    style_ = style;
    options_ = treeOptions;
    return true;
}

COptionTreeItem* COptionTree::InsertItem(std::unique_ptr<COptionTreeItem> item, COptionTreeItem* parent) {
    // A refused item is destroyed on return, because the parameter owns it.
    if (item == nullptr || (parent != nullptr && !Owns(parent))) return nullptr;
    auto& level = parent != nullptr ? parent->children_ : roots_;
    item->tree_ = this;
    item->parent_ = parent;
    // Taken before the push, so the size is the position the item is about to get. Later growth of
    // the vector moves only the owning pointers, so item addresses stay valid.
    item->index_ = level.size();
    level.push_back(std::move(item));
    ++count_;
    return level.back().get();
}

// Pending text is dropped with its item, without a commit or a notification.
void COptionTree::DeleteAllItems() {
    selected_ = nullptr;
    ensured_ = nullptr;
    roots_.clear();
    count_ = 0;
    // Lets a caller further up the stack, such as SelectItem in the middle of a commit, see that
    // the item pointers it holds are dead.
    ++generation_;
}

COptionTreeItem* COptionTree::GetRootItem() const { return roots_.empty() ? nullptr : roots_.front().get(); }

COptionTreeItem* COptionTree::GetChildItem(COptionTreeItem* item) const {
    if (item == nullptr) return GetRootItem();
    return Owns(item) ? item->GetChild() : nullptr;
}

COptionTreeItem* COptionTree::GetNextSiblingItem(COptionTreeItem* item) const {
    return Owns(item) ? item->GetSibling() : nullptr;
}

COptionTreeItem* COptionTree::GetParentItem(COptionTreeItem* item) const {
    return Owns(item) ? item->parent_ : nullptr;
}

bool COptionTree::IsItemRootLevel(const COptionTreeItem* item) const {
    return Owns(item) && item->parent_ == nullptr;
}

void COptionTree::ExpandItem(COptionTreeItem* item, bool on) {
    if (Owns(item)) item->expanded_ = on;
}

void COptionTree::SelectItem(COptionTreeItem* item) {
    if (item != nullptr && !Owns(item)) return;
    // Selecting the item that is already selected commits nothing, so its pending text survives a
    // second click or more typing.
    if (selected_ != item && selected_ != nullptr) {
        const unsigned before = generation_;
        CommitItem(selected_);
        // The notification's handler may have rebuilt the tree: the item is gone then.
        if (generation_ != before) return;
    }
    selected_ = item;
    if (item == nullptr) return;
    // Starts at the parent: the item's own expanded flag is left alone, and opening every ancestor
    // is what gives the item a visible row.
    for (COptionTreeItem* p = item->parent_; p != nullptr; p = p->parent_) p->expanded_ = true;
    ensured_ = item;
}

void COptionTree::SetHighlight(COptionTreeItem* item, bool on) {
    if (Owns(item)) item->highlighted_ = on;
}

std::vector<COptionTreeItem*> COptionTree::VisibleRows() const {
    std::vector<COptionTreeItem*> rows;
    // Pre-order with an explicit stack of (level, next index) pairs.
    std::vector<std::pair<const std::vector<std::unique_ptr<COptionTreeItem>>*, std::size_t>> stack;
    stack.emplace_back(&roots_, 0);
    while (!stack.empty()) {
        auto& [level, next] = stack.back();
        if (next >= level->size()) {
            stack.pop_back();
            continue;
        }
        // The index advances before a child level is pushed, because emplace_back may reallocate
        // the stack and leave level and next dangling. With A expanded over A1 and A2, followed by
        // B, the rows are A, A1, A2, B.
        COptionTreeItem* item = (*level)[next++].get();
        rows.push_back(item);
        if (item->expanded_ && !item->children_.empty()) stack.emplace_back(&item->children_, 0);
    }
    return rows;
}

int COptionTree::RowOf(const COptionTreeItem* item) const {
    const auto rows = VisibleRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == item) return static_cast<int>(i);
    }
    return -1;
}

COptionTreeItem* COptionTree::FindItemAtY(int y) const {
    // Division truncates toward zero, so without this test y = -5 would give row 0. For the rest,
    // y = 17 is row 0 and y = 18 is row 1.
    if (y < 0) return nullptr;
    const auto rows = VisibleRows();
    const std::size_t row = static_cast<std::size_t>(y / kRowHeight);
    return row < rows.size() ? rows[row] : nullptr;
}

// Returns true only when a pending text was taken over. A typed text equal to the old one still
// counts: it marks the item modified and notifies.
bool COptionTree::CommitItem(COptionTreeItem* item) {
    if (!Owns(item) || item->GetItemType() != kOptionItemEdit) return false;
    auto* edit = static_cast<COptionTreeItemEdit*>(item);
    if (!edit->pending_) return false;
    edit->text_ = std::move(edit->pendingText_);
    edit->pendingText_.clear();
    edit->pending_ = false;
    edit->modified_ = true;
    // Comes last, with the item fully updated, because the handler may delete every item; the item
    // is not touched afterwards.
    NotifyItemChanged(item);
    return true;
}

bool COptionTree::CommitChanges() { return CommitItem(selected_); }

void COptionTree::NotifyItemChanged(COptionTreeItem* item) {
    Window* target = GetNotify();
    if (target == nullptr || !Owns(item)) return;
    ControlNotify n;
    n.from = window_;
    // The tree can notify without a window; the control id is then 0 and the sender null.
    n.control_id = window_ != nullptr ? window_->id() : 0;
    n.code = static_cast<Notification>(kOptionTreeItemChanged);
    n.item_new = item;
    n.by_user = true;
    target->notify_parent_of(n);
}

bool COptionTree::IsItemChangedNotify(const ControlNotify& n) {
    const int code = static_cast<int>(n.code);
    // The mask covers a code cut to 16 bits: -1105 & 0xFFFF is 65536 - 1105 = 64431.
    return code == kOptionTreeItemChanged || (code & 0xFFFF) == kOptionTreeItemChanged16;
}

COptionTreeItem* COptionTree::NotifiedItem(const ControlNotify& n) {
    // The code is checked before the cast, since only this notification is known to carry an
    // option-tree item.
    return IsItemChangedNotify(n) ? static_cast<COptionTreeItem*>(n.item_new) : nullptr;
}

bool COptionTree::AcceptsUser() const { return window_ != nullptr && window_->accepts_input(); }

bool COptionTree::TakeFocus() {
    // A pointer action gives the tree the focus first: the previous holder's kill-focus handler
    // runs before the action, and may rebuild the tree or keep the focus (the action is then
    // dropped).
    const unsigned before = generation_;
    window_->set_focus();
    // The window pointer is read again because a focus handler may have destroyed the window,
    // which nulls it. Callers check AcceptsUser first, so it is set on entry.
    return window_ != nullptr && window_->has_focus() && generation_ == before;
}

bool COptionTree::TypeText(COptionTreeItem* item, std::string text) {
    if (!AcceptsUser() || !Owns(item) || item->GetItemType() != kOptionItemEdit || item->readOnly_) return false;
    if (!TakeFocus()) return false;
    // A second check is needed after TakeFocus: selecting the item can commit another item's text,
    // and that handler may delete the item about to be edited.
    const unsigned before = generation_;
    SelectItem(item);
    if (generation_ != before) return false;
    auto* edit = static_cast<COptionTreeItemEdit*>(item);
    edit->pending_ = true;
    // Replaces any earlier pending text as a whole. The committed text and the modified flag
    // change only on commit.
    edit->pendingText_ = std::move(text);
    return true;
}

bool COptionTree::PressReturn() {
    if (!AcceptsUser()) return false;
    return CommitChanges();
}

bool COptionTree::ToggleCheck(COptionTreeItem* item) {
    if (!AcceptsUser() || !Owns(item) || item->GetItemType() != kOptionItemCheckBox || item->readOnly_) return false;
    if (!TakeFocus()) return false;
    const unsigned before = generation_;
    SelectItem(item);
    if (generation_ != before) return false;
    auto* box = static_cast<COptionTreeItemCheckBox*>(item);
    // Flipped before the notification so that the handler reads the new state. The item is not
    // used after the call, as the handler may have deleted it.
    box->SetCheck(!box->GetCheck());
    NotifyItemChanged(item);
    return true;
}

bool COptionTree::Click(COptionTreeItem* item) {
    if (!AcceptsUser() || !Owns(item)) return false;
    if (!TakeFocus()) return false;
    SelectItem(item);
    return true;
}

// Neither selects the item nor takes the focus, so pending text stays pending.
bool COptionTree::RightClick(COptionTreeItem* item) {
    if (!AcceptsUser()) return false;
    int row;
    if (item != nullptr) {
        if (!Owns(item)) return false;
        row = RowOf(item);
        // An item under a collapsed parent has no row to click on.
        if (row < 0) return false;
    } else {
        // One past the last row, which is the first empty row.
        row = static_cast<int>(VisibleRows().size());
    }
    // Aims at the middle of the row: row 2 gives y = 2 * 18 + 9 = 45. With three rows and a null
    // item y is 63, where FindItemAtY finds nothing.
    const Point screen = window_->client_to_screen(Point{20, row * kRowHeight + kRowHeight / 2});
    window_->context_menu(window_, screen);
    return true;
}

// Looks into collapsed items too. Among equal labels on a level the first wins, and its siblings
// are not tried if the rest of the path fails. An empty path gives null.
COptionTreeItem* COptionTree::FindPath(const std::vector<std::string>& labels) const {
    const std::vector<std::unique_ptr<COptionTreeItem>>* level = &roots_;
    COptionTreeItem* found = nullptr;
    for (const std::string& label : labels) {
        found = nullptr;
        for (const auto& item : *level) {
            if (item->label_ == label) {
                found = item.get();
                break;
            }
        }
        if (found == nullptr) return nullptr;
        level = &found->children_;
    }
    return found;
}

std::string COptionTree::ColourName(std::uint32_t colour) {
    if (colour == Rgb(192, 192, 192)) return "grey";
    if (colour == Rgb(255, 150, 100)) return "orange";
    if (colour == kColourWhite) return "white";
    // Red is the low byte, so 0x030201 is written rgb(1,2,3).
    return "rgb(" + std::to_string(colour & 0xFF) + "," + std::to_string((colour >> 8) & 0xFF) + "," +
           std::to_string((colour >> 16) & 0xFF) + ")";
}

void COptionTree::DumpLevel(const std::vector<std::unique_ptr<COptionTreeItem>>& items, const std::string& indent,
                            std::string& out) const {
    for (const auto& item : items) {
        out += indent;
        // An item without children always gets "- ", whatever its expanded flag says.
        out += item->expanded_ || item->children_.empty() ? "- " : "+ ";
        out += quote_text(item->label_);
        const std::string value = item->DescribeValue();
        if (!value.empty()) out += " " + value;
        if (item->readOnly_) out += " ro";
        out += " bg=" + ColourName(item->labelBack_) + "/" + ColourName(item->valueBack_);
        if (item->icon_ >= 0) out += " icon=" + std::to_string(item->icon_);
        if (item.get() == selected_) out += " sel";
        if (item->highlighted_) out += " hl";
        out += '\n';
        // Descends whether or not the item is expanded, so the dump can list more items than
        // VisibleRows returns.
        DumpLevel(item->children_, indent + "  ", out);
    }
}

void COptionTree::DumpItems(std::string& out, const std::string& indent) const { DumpLevel(roots_, indent, out); }

}  // namespace qmxui
