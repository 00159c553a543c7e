// The tree control and its image list.
//
// Items are opaque handles (TreeItem) that are never reused: a handle whose item was deleted names
// nothing, and every call with it is a no-op that answers "no item" (null, false, "" or 0). Each
// item keeps its text, image, selected image, one pointer-wide data word, an overlay (0 to 3) and
// whether it is expanded. Siblings are a doubly linked list under their parent. Items live in a
// table of slots; a handle is the slot's index and its generation, which grows each time the slot
// is taken again, so a handle never names a later item. Lookup and insertion are O(1) (amortised),
// deleting a subtree is linear in its size, sorting a parent's children is O(n log n).
//
// Selection. Selecting an item (by the user or by code) first sends SelChanging, which the
// handler may refuse with a non-zero result, then SelChanged. Deleting the selected item or one of
// its ancestors moves the selection to the next sibling of the deleted item, else the previous
// sibling, else the parent, else to none, with both notifications (a refusal is not honoured).
// Destroying the control removes its items without any notification.
//
// Rows. The visible rows are the items whose ancestors are all expanded, in pre-order, each
// kRowHeight pixels high, row 0 at y = 0 of the control. A point below the last row hits nothing.
//
// Notifications go first to the control itself (`reflect_notify`, which a view overrides; true
// means handled, and the parent is not told), then to the parent window (on_control_notify). The
// ControlNotify carries the old and new items as TreeItem values in item_old and item_new. For
// DblClk and RClick a non-zero result suppresses the default handling (DblClk toggles the item's
// expansion).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui_window.h"

#pragma GCC visibility push(default)

namespace qmxui {

// An item handle; null names no item.
struct TreeItemTag;
using TreeItem = TreeItemTag*;

// Images for trees: a list of images appended by bitmap id (no pixels), with overlay images 1 to
// 3. One list can serve several trees; a tree does not own its list, and a tree whose list is
// destroyed has none from then on (ImageListRef).
class ImageList {
public:
    ImageList() = default;
    // A copy is a list of its own: the trees of the original keep the original.
    ImageList(const ImageList& other) = default;
    ImageList& operator=(const ImageList& other) = default;
    // Ends with the list: the trees that show it stop seeing it.
    std::weak_ptr<const void> lifetime() const { return life_.token; }
    // Sets the image size, mask colour (an RGB value), initial capacity and growth; empties the list.
    void create(int cx, int cy, std::uint32_t mask_colour, int initial, int grow);
    // Appends `count` images from the bitmap with that id: the index of the first, -1 when count < 1.
    int add(int bitmap_id, int count = 1);
    // Makes the image the overlay image 1 to 3; false for an image or overlay out of range.
    bool set_overlay_image(int image, int overlay);
    // The image of overlay 1 to 3, -1 when not set.
    int overlay_image(int overlay) const;
    int count() const { return static_cast<int>(bitmaps_.size()); }
    // The bitmap id an image came from, -1 when none.
    int bitmap_of(int image) const;
    int cx() const { return cx_; }
    int cy() const { return cy_; }
    std::uint32_t mask_colour() const { return mask_; }
    int grow() const { return grow_; }

private:
    int cx_ = 0;
    int cy_ = 0;
    std::uint32_t mask_ = 0;
    int grow_ = 0;
    std::vector<int> bitmaps_;
    int overlays_[3] = {-1, -1, -1};
    // One token per object, never shared by a copy.
    struct Life {
        std::shared_ptr<const void> token = std::make_shared<char>(0);
        Life() = default;
        Life(const Life&) : Life() {}
        Life& operator=(const Life&) { return *this; }
    } life_;
};

// A window's link to an image list it does not own: null once the list is destroyed.
class ImageListRef {
public:
    ImageListRef() = default;
    explicit ImageListRef(ImageList* list) : list_(list), life_(list != nullptr ? list->lifetime() : std::weak_ptr<const void>()) {}
    ImageList* get() const { return life_.expired() ? nullptr : list_; }

private:
    ImageList* list_ = nullptr;
    std::weak_ptr<const void> life_;
};

enum class Expand { Expand, Collapse, Toggle };

class TreeControl : public Window {
public:
    static constexpr int kRowHeight = 18;

    explicit TreeControl(int id) : Window(id) {}
    ~TreeControl() override;
    const char* kind() const override { return "tree"; }
    // The item texts, one a line, indented two blanks a level (describe()).
    std::string content() const override;
    // One line an item: "+" (collapsed, with children) or "-", the quoted text, img=i/s, ovl=n
    // when set, data through the formatter, "sel" at the selection; children indented.
    void dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const override;

    void set_image_list(ImageList* list) { images_ = ImageListRef(list); }
    // The list, null when none was set or it has been destroyed since.
    ImageList* image_list() const { return images_.get(); }

    // Inserts an item as the last child of parent, or as the last root item when parent is null;
    // null when the parent is a stale handle.
    TreeItem insert(std::string text, int image = 0, int selected_image = 0, TreeItem parent = nullptr);
    // Deletes the item and its subtree (see Selection); false for a stale handle.
    bool delete_item(TreeItem item);
    // Deletes every item, with the selection's notifications when an item was selected.
    void delete_all();

    bool exists(TreeItem item) const { return node(item) != nullptr; }
    int count() const { return count_; }

    // Navigation; each answers null when there is no such item.
    TreeItem root_item() const;
    TreeItem first_child(TreeItem item) const;
    TreeItem next_sibling(TreeItem item) const;
    TreeItem prev_sibling(TreeItem item) const;
    TreeItem parent_item(TreeItem item) const;
    bool has_children(TreeItem item) const;

    std::string item_text(TreeItem item) const;
    bool set_item_text(TreeItem item, std::string text);
    // The image and selected image; false (outputs untouched) for a stale handle.
    bool image(TreeItem item, int* image, int* selected_image) const;
    bool set_image(TreeItem item, int image, int selected_image);
    std::uintptr_t data(TreeItem item) const;
    bool set_data(TreeItem item, std::uintptr_t data);
    int overlay(TreeItem item) const;
    // Sets the overlay 0 to 3; false for a stale handle or an overlay out of range.
    bool set_overlay(TreeItem item, int overlay);

    bool expanded(TreeItem item) const;
    bool expand(TreeItem item, Expand how);

    TreeItem selected() const { return node(selected_) != nullptr ? selected_ : nullptr; }
    // The program selects the item (null: no selection); false when refused or stale.
    bool select(TreeItem item) { return change_selection(item, false, false); }

    // Sorts the children of the item (null: the root items), stable. By text without regard to
    // case, or by the callback, which gets the two data words and answers <0, 0 or >0.
    bool sort_children(TreeItem item);
    using Compare = std::function<int(std::uintptr_t a, std::uintptr_t b)>;
    bool sort_children(TreeItem item, const Compare& compare);

    // Rows (see above).
    std::vector<TreeItem> visible_rows() const;
    // The item whose row contains y, or null.
    TreeItem item_at_y(int y) const;
    // The item hit by a point in the control's client coordinates, or null.
    TreeItem hit_test(Point p) const;
    // The row rectangle of a visible item; false when the item is not visible.
    bool item_rect(TreeItem item, Rect* out) const;

    // The user's actions; each is false when the control refuses user actions or hits no item.
    // A click selects the item, then sends Click (NM_CLICK); a double-click selects it and sends
    // DblClk, whose default toggles the expansion; a right-click sends RClick.
    bool click(TreeItem item);
    bool double_click(TreeItem item);
    bool right_click(TreeItem item);
    bool click_at(Point p) { return click(hit_test(p)); }
    bool double_click_at(Point p) { return double_click(hit_test(p)); }
    bool right_click_at(Point p) { return right_click(hit_test(p)); }

    // The item found by the path of item texts from a root item ("A/B/C" as {"A","B","C"}),
    // the first match at each level; null when there is none. A text that is followed by three
    // blanks and more (a label with figures, "Name   3/5") also matches by the text before them,
    // when no item of the level matches exactly.
    TreeItem find_path(const std::vector<std::string>& texts) const;

protected:
    // The control's own handling of its notifications (reflection); true: handled, the parent
    // is not told. Nothing unless overridden.
    virtual bool reflect_notify(ControlNotify& n) { (void)n; return false; }
    void on_nc_destroy() override;

private:
    struct Node {
        std::string text;
        int image = 0;
        int selected_image = 0;
        std::uintptr_t data = 0;
        int overlay = 0;
        bool expanded = false;
        TreeItem parent = nullptr;
        TreeItem first = nullptr;
        TreeItem last = nullptr;
        TreeItem next = nullptr;
        TreeItem prev = nullptr;
    };

    Node* node(TreeItem item) const;
    long send_notify(Notification code, TreeItem old_item, TreeItem new_item, bool by_user);
    bool change_selection(TreeItem item, bool by_user, bool forced);
    void unlink(Node& n, TreeItem item);
    template <typename Less>
    bool sort_with(TreeItem item, Less less);
    void dump_items(TreeItem first, const std::string& indent, const DumpOptions& options, std::string& out) const;

    struct Slot {
        Node node;
        std::uint32_t generation = 0;
        bool alive = false;
    };
    TreeItem allocate();
    void release(TreeItem item);
    void release_all();

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    int count_ = 0;
    TreeItem first_root_ = nullptr;
    TreeItem last_root_ = nullptr;
    TreeItem selected_ = nullptr;
    ImageListRef images_;
};

}  // namespace qmxui

#pragma GCC visibility pop
