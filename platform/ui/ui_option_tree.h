// The option-tree kit: a tree of labelled options, each row a label area and a value area, as the
// interface and coverage pages use it.
//
// A COptionTree is a plain object that a page embeds; it owns its items and lives longer than its
// window. `Create` makes the window, a child control of the page's window; the items exist with or
// without it (a page that is filled for a script has no window), but the user acts only through a
// window that accepts input. When the window is destroyed the items stay; when the tree object goes
// first, its window forgets it.
//
// Items. Every item has a label, an information text (the page keeps an entity key there), a
// read-only flag, the background colours of its label and value areas, an image list and icon
// index, and whether it is expanded. Three kinds: a plain item (type 0), a check box (type 2) and
// an edit field (type 6). Items form a tree: root-level items in order, each with its children in
// order; every item is owned by the tree, and deleting all items ends every item pointer.
//
// Edits and notifications. Typing into an edit item keeps the text pending; Return, selecting
// another item, the tree losing the focus or `CommitChanges` commits it: the text is set, the item
// marks itself modified and the tree sends the item-changed notification. Toggling a check box
// flips it and sends the notification. A read-only item refuses both. Setting a text from code
// drops a pending text and clears the modified flag. The notification is a ControlNotify to the
// notify window (normally the page's window) with the code -1105 and the item in item_new;
// `IsItemChangedNotify` matches it as -1105 and as its 16-bit form 64431.
//
// Rows. The visible rows are the root-level items and the children of expanded items, in
// pre-order, kRowHeight pixels each, row 0 at y = 0 of the tree's client area.
//
// Drawing, fonts and scrolling are not modelled: the tree records redraw requests and the WM_PAINT
// and WM_ENABLE messages it is sent, and which item was last scrolled into view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui_tree.h"
#include "ui_window.h"

#pragma GCC visibility push(default)

namespace qmxui {

// A colour as the platform's RGB word (red in the low byte).
constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
}
inline constexpr std::uint32_t kColourWhite = Rgb(255, 255, 255);

// The item-changed notification code, and its low 16 bits as a handler of the short code sees it.
inline constexpr int kOptionTreeItemChanged = -1105;
inline constexpr int kOptionTreeItemChanged16 = 64431;

// Item types.
inline constexpr int kOptionItemPlain = 0;
inline constexpr int kOptionItemCheckBox = 2;
inline constexpr int kOptionItemEdit = 6;

// Check-box option word: the box without a text beside it.
inline constexpr unsigned kOptionCheckNoText = 1024;

class COptionTree;

class COptionTreeItem {
public:
    COptionTreeItem() = default;
    virtual ~COptionTreeItem() = default;
    COptionTreeItem(const COptionTreeItem&) = delete;
    COptionTreeItem& operator=(const COptionTreeItem&) = delete;

    virtual int GetItemType() const { return kOptionItemPlain; }

    const std::string& GetLabelText() const { return label_; }
    void SetLabelText(std::string text) { label_ = std::move(text); }
    const std::string& GetInfoText() const { return info_; }
    void SetInfoText(std::string text) { info_ = std::move(text); }

    bool GetReadOnly() const { return readOnly_; }
    void ReadOnly(bool on) { readOnly_ = on; }

    std::uint32_t GetLabelBackgroundColor() const { return labelBack_; }
    void SetLabelBackgroundColor(std::uint32_t c) { labelBack_ = c; }
    std::uint32_t GetTextBackgroundColor() const { return valueBack_; }
    void SetTextBackgroundColor(std::uint32_t c) { valueBack_ = c; }

    // Null when none was set or the list has been destroyed since.
    ImageList* GetImageList() const { return images_.get(); }
    void SetImageList(ImageList* list) { images_ = ImageListRef(list); }
    int GetIconIndex() const { return icon_; }
    void SetIconIndex(int index) { icon_ = index; }

    bool IsExpanded() const { return expanded_; }
    void Expand(bool on) { expanded_ = on; }
    bool IsHighlighted() const { return highlighted_; }

    // Navigation: null when there is no such item.
    COptionTreeItem* GetParent() const { return parent_; }
    COptionTreeItem* GetChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    COptionTreeItem* GetSibling() const;
    COptionTree* GetOptionsTree() const { return tree_; }

    // The value as the dump shows it ("" for a plain item).
    virtual std::string DescribeValue() const { return {}; }

private:
    friend class COptionTree;
    std::string label_;
    std::string info_;
    bool readOnly_ = false;
    std::uint32_t labelBack_ = kColourWhite;
    std::uint32_t valueBack_ = kColourWhite;
    ImageListRef images_;
    int icon_ = -1;
    bool expanded_ = false;
    bool highlighted_ = false;
    COptionTree* tree_ = nullptr;
    COptionTreeItem* parent_ = nullptr;
    std::size_t index_ = 0;  // position among its parent's children (or the root-level items)
    std::vector<std::unique_ptr<COptionTreeItem>> children_;
};

class COptionTreeItemCheckBox : public COptionTreeItem {
public:
    int GetItemType() const override { return kOptionItemCheckBox; }
    // Makes the box part with its state and option word (kOptionCheckNoText); true.
    bool CreateCheckBoxItem(bool checked, unsigned options);
    unsigned GetOptions() const { return options_; }
    bool GetCheck() const { return checked_; }
    void SetCheck(bool on) { checked_ = on; }
    std::string DescribeValue() const override { return checked_ ? "[x]" : "[ ]"; }

private:
    bool checked_ = false;
    unsigned options_ = 0;
};

class COptionTreeItemEdit : public COptionTreeItem {
public:
    int GetItemType() const override { return kOptionItemEdit; }
    // Makes the edit part with its option words; true.
    bool CreateEditItem(unsigned options, unsigned style);
    bool HasEditPart() const { return created_; }

    const std::string& GetWindowText() const { return text_; }
    // The program's text: drops a pending text and clears the modified flag.
    void SetWindowText(std::string text);
    // EM_GETMODIFY / EM_SETMODIFY.
    bool GetModify() const { return modified_; }
    void SetModify(bool on) { modified_ = on; }
    // What the user typed and has not committed yet.
    bool HasPendingText() const { return pending_; }
    const std::string& GetPendingText() const { return pendingText_; }
    std::string DescribeValue() const override;

private:
    friend class COptionTree;
    std::string text_;
    bool modified_ = false;
    bool created_ = false;
    bool pending_ = false;
    std::string pendingText_;
};

class COptionTree {
public:
    static constexpr int kRowHeight = 18;

    COptionTree() = default;
    ~COptionTree();
    COptionTree(const COptionTree&) = delete;
    COptionTree& operator=(const COptionTree&) = delete;

    // Creates the tree's window as a child control of the parent with that rectangle (in the
    // parent's client coordinates), window style, kit options and control id. False when the window
    // exists already or the parent is null.
    bool Create(std::uint32_t style, const Rect& rect, Window* parent, std::uint32_t treeOptions, int id);
    // The tree's window while it exists, else null.
    Window* GetWindow() const { return window_; }
    // The tree whose window that is, or null (another kind of window, or a tree gone).
    static COptionTree* FromWindow(Window* window);
    std::uint32_t GetStyle() const { return style_; }
    std::uint32_t GetTreeOptions() const { return options_; }
    // Where the notifications go (null: nowhere). Kept by handle: a window gone receives nothing.
    void SetNotify(Window* target) { notify_ = target != nullptr ? target->handle() : 0; }
    Window* GetNotify() const { return notify_ != 0 ? Window::from_handle(notify_) : nullptr; }

    // ---- Items ----
    // Inserts the item as the last child of the parent, or at root level for a null parent; the
    // item, or null when the parent is not an item of this tree.
    COptionTreeItem* InsertItem(std::unique_ptr<COptionTreeItem> item, COptionTreeItem* parent = nullptr);
    template <class T>
    T* Insert(COptionTreeItem* parent = nullptr) {
        return static_cast<T*>(InsertItem(std::make_unique<T>(), parent));
    }
    // Deletes every item; nothing is selected or pending afterwards.
    void DeleteAllItems();
    std::size_t GetCount() const { return count_; }

    // The first root-level item, or null.
    COptionTreeItem* GetRootItem() const;
    // The first child of the item; of a null item, the first root-level item.
    COptionTreeItem* GetChildItem(COptionTreeItem* item) const;
    COptionTreeItem* GetNextSiblingItem(COptionTreeItem* item) const;
    COptionTreeItem* GetParentItem(COptionTreeItem* item) const;
    bool IsItemRootLevel(const COptionTreeItem* item) const;
    void ExpandItem(COptionTreeItem* item, bool on = true);

    // ---- Selection and highlight ----
    COptionTreeItem* GetSelectedItem() const { return selected_; }
    // Selects the item (null clears the selection): commits the pending text of the item that
    // was selected, expands the item's parents and scrolls it into view.
    void SelectItem(COptionTreeItem* item);
    // The item last scrolled into view, or null.
    COptionTreeItem* GetLastEnsuredVisible() const { return ensured_; }
    void SetHighlight(COptionTreeItem* item, bool on);
    // The item whose row contains the vertical position (client coordinates), or null.
    COptionTreeItem* FindItemAtY(int y) const;
    // The visible rows (see above) and an item's row index (-1 when not visible).
    std::vector<COptionTreeItem*> VisibleRows() const;
    int RowOf(const COptionTreeItem* item) const;

    // ---- Changes ----
    // Commits the pending text of the selected item (see above); false when there was none.
    bool CommitChanges();
    // Sends the item-changed notification for the item to the notify window.
    void NotifyItemChanged(COptionTreeItem* item);
    // Whether a notification is the kit's item-changed notification, and its item.
    static bool IsItemChangedNotify(const ControlNotify& n);
    static COptionTreeItem* NotifiedItem(const ControlNotify& n);

    // ---- The user's actions (false when refused: no window, the window takes no user action,
    // the item is read-only or of another type) ----
    // Selects the edit item, takes the focus and keeps the text pending.
    bool TypeText(COptionTreeItem* item, std::string text);
    // Return: commits the selected item's pending text.
    bool PressReturn();
    // Selects the check box and flips it.
    bool ToggleCheck(COptionTreeItem* item);
    // A click on an item: selects it.
    bool Click(COptionTreeItem* item);
    // Right-click on the item's row, or (null) on empty space below the rows: the window is sent
    // WM_CONTEXTMENU, which it passes to its parent.
    bool RightClick(COptionTreeItem* item);
    // The item by the path of labels from a root-level item, or null.
    COptionTreeItem* FindPath(const std::vector<std::string>& labels) const;

    // ---- Drawing (recorded) ----
    void RedrawWindow() { ++redraws_; }
    int GetRedrawCount() const { return redraws_; }
    // WM_PAINT and WM_ENABLE sent to the tree's window.
    void SendPaint() { ++paints_; }
    void SendEnable(bool enable) { ++enables_; lastEnable_ = enable; }
    int GetPaintCount() const { return paints_; }
    int GetEnableCount() const { return enables_; }

    // The dump's lines of the items: one an item, children indented two blanks:
    //   <+|-> "label" [value] [ro] bg=<label colour>/<value colour> [icon=N] [sel] [hl]
    // with colours written grey, orange, white or rgb(r,g,b), "+" for a collapsed item with
    // children. Every item is listed, collapsed or not.
    void DumpItems(std::string& out, const std::string& indent) const;
    static std::string ColourName(std::uint32_t colour);

private:
    friend class OptionTreeWindow;
    friend class COptionTreeItem;
    void WindowGone() { window_ = nullptr; }
    bool AcceptsUser() const;
    bool TakeFocus();
    bool Owns(const COptionTreeItem* item) const { return item != nullptr && item->tree_ == this; }
    void DumpLevel(const std::vector<std::unique_ptr<COptionTreeItem>>& items, const std::string& indent,
                   std::string& out) const;
    bool CommitItem(COptionTreeItem* item);

    std::vector<std::unique_ptr<COptionTreeItem>> roots_;
    std::size_t count_ = 0;
    COptionTreeItem* selected_ = nullptr;
    COptionTreeItem* ensured_ = nullptr;
    Window* window_ = nullptr;
    Hwnd notify_ = 0;
    unsigned generation_ = 0;  // grows whenever every item is deleted
    std::uint32_t style_ = 0;
    std::uint32_t options_ = 0;
    int redraws_ = 0;
    int paints_ = 0;
    int enables_ = 0;
    bool lastEnable_ = false;
};

}  // namespace qmxui

#pragma GCC visibility pop
