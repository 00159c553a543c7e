// The tree control: selection and its notifications, deletion, stale handles, sorting, rows and
// hit tests, reflection and the image list.
#include "ui_option_tree.h"
#include "ui_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qmxui {
namespace {

// The tree's parent: records the notifications by item text, refuses changes on request.
class TreeHost : public Window {
public:
    // Not owned: add_child takes the control, so this pointer is good only while the host object
    // lives.
    TreeControl* tree = nullptr;
    std::vector<std::string> heard;
    // Read only for SelChanging; the flag can be flipped between calls in one test.
    bool refuse = false;
    bool suppress = false;

    TreeHost() { tree = add_child(std::make_unique<TreeControl>(1001)); }

protected:
    // The answer travels back through n.result: 1 refuses a selection change or suppresses the
    // toggle of a double-click. The other codes are only recorded.
    void on_control_notify(ControlNotify& n) override {
        // Items arrive as untyped pointers, and a null one means no item. It is logged as "none"
        // so that it cannot be confused with an item whose text is empty.
        const auto text = [&](void* item) {
            return item != nullptr ? tree->item_text(static_cast<TreeItem>(item)) : std::string("none");
        };
        switch (n.code) {
            case Notification::SelChanging:
                heard.push_back("changing " + text(n.item_old) + ">" + text(n.item_new));
                n.result = refuse ? 1 : 0;
                break;
            case Notification::SelChanged: heard.push_back("changed " + text(n.item_new)); break;
            case Notification::DblClk:
                heard.push_back("dblclk " + text(n.item_new));
                n.result = suppress ? 1 : 0;
                break;
            case Notification::RClick: heard.push_back("rclick " + text(n.item_new)); break;
            case Notification::Click: heard.push_back("click " + text(n.item_new)); break;
            default: break;
        }
    }
};

// The log tells a refused change from an accepted one: a refusal leaves a "changing" entry with no
// "changed" after it.
TEST(Tree, ARefusedSelChangingKeepsTheOldItemAndCodeSelectionsNotifyToo) {
    TreeHost host;
    TreeControl& t = *host.tree;
    const TreeItem a = t.insert("a");
    const TreeItem b = t.insert("b");
    EXPECT_TRUE(t.select(a));
    host.refuse = true;
    EXPECT_FALSE(t.select(b));
    EXPECT_EQ(t.selected(), a);
    host.refuse = false;
    EXPECT_TRUE(t.click(b));
    EXPECT_EQ(t.selected(), b);
    // "changing a>b" stands twice: once for the refused select and once for the click. The click's
    // own notice comes last, after the selection has already moved.
    EXPECT_EQ(host.heard, (std::vector<std::string>{"changing none>a", "changed a", "changing a>b", "changing a>b",
                                                    "changed b", "click b"}));
}

// Each case builds a fresh tree, R with the children A, B and C and with A1 under A, so no
// deletion affects the next case.
TEST(Tree, DeletingTheSelectionMovesItToTheNextSiblingElseThePreviousElseTheParent) {
    struct Case {
        const char* name;
        const char* selected;  // selected before, by path
        const char* deleted;   // deleted, by path
        // Unlike the two paths above, this is the bare text of the item.
        const char* expected;  // selected after ("" for none)
    };
    const Case cases[] = {
        {"next sibling", "R/B", "R/B", "C"},
        {"previous sibling", "R/C", "R/C", "B"},
        {"parent of an only child", "R/A/A1", "R/A/A1", "A"},
        {"ancestor deleted", "R/A/A1", "R/A", "B"},
        {"last root item", "R", "R", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeHost host;
        TreeControl& t = *host.tree;
        const TreeItem r = t.insert("R");
        const TreeItem a = t.insert("A", 0, 0, r);
        t.insert("A1", 0, 0, a);
        t.insert("B", 0, 0, r);
        t.insert("C", 0, 0, r);
        // Splits at each slash, so "R/A/A1" becomes {"R", "A", "A1"}. The push after the loop adds
        // the last part, which no slash ends.
        auto path = [](const char* p) {
            std::vector<std::string> out;
            std::string cur;
            for (const char* s = p; *s != '\0'; ++s) {
                if (*s == '/') {
                    out.push_back(cur);
                    cur.clear();
                } else {
                    cur += *s;
                }
            }
            out.push_back(cur);
            return out;
        };
        ASSERT_TRUE(t.select(t.find_path(path(c.selected))));
        host.refuse = true;  // a refusal is not honoured when the selection must move
        // Drops the entries of the select above, so that the size check below counts only what the
        // deletion sends.
        host.heard.clear();
        ASSERT_TRUE(t.delete_item(t.find_path(path(c.deleted))));
        // With nothing selected, item_text returns an empty string, which is what the "last root
        // item" case expects.
        EXPECT_EQ(t.item_text(t.selected()), c.expected);
        ASSERT_EQ(host.heard.size(), 2u);
        EXPECT_EQ(host.heard[1], std::string("changed ") + (*c.expected != '\0' ? c.expected : "none"));
    }
}

// Deleting p takes its child c along, so both handles are stale. Each query must then give its
// empty value and each change must fail without touching the tree.
TEST(Tree, AStaleHandleNamesNothingAndHandlesAreNotReused) {
    TreeHost host;
    TreeControl& t = *host.tree;
    const TreeItem p = t.insert("p");
    const TreeItem c = t.insert("c", 1, 2, p);
    t.set_data(c, 42);
    ASSERT_TRUE(t.delete_item(p));
    EXPECT_FALSE(t.exists(c));
    EXPECT_EQ(t.item_text(c), "");
    EXPECT_FALSE(t.set_item_text(c, "x"));
    EXPECT_EQ(t.data(c), 0u);
    EXPECT_EQ(t.parent_item(c), nullptr);
    EXPECT_EQ(t.first_child(p), nullptr);
    EXPECT_FALSE(t.select(c));
    EXPECT_FALSE(t.delete_item(c));
    EXPECT_FALSE(t.expand(c, Expand::Toggle));
    // A stale parent makes the insert fail; the item does not land at the root instead. The final
    // count of 1, for "fresh" alone, confirms it.
    EXPECT_EQ(t.insert("orphan", 0, 0, p), nullptr);
    // A marker value: the failed call must leave the caller's variable as it was.
    int image = -1;
    EXPECT_FALSE(t.image(c, &image, nullptr));
    EXPECT_EQ(image, -1);
    const TreeItem fresh = t.insert("fresh");
    EXPECT_NE(fresh, p);
    EXPECT_NE(fresh, c);
    EXPECT_EQ(t.count(), 1);
}

TEST(Tree, DestroyingTheControlRemovesItsItemsWithoutNotifications) {
    TreeHost host;
    TreeControl& t = *host.tree;
    const TreeItem a = t.insert("a");
    t.insert("b", 0, 0, a);
    t.select(a);
    // The select above has already logged its notices; without this the emptiness check after the
    // destroy would fail.
    host.heard.clear();
    host.destroy();
    EXPECT_TRUE(host.heard.empty());
    EXPECT_EQ(t.count(), 0);  // the object lives on until its parent object goes
    EXPECT_FALSE(t.exists(a));
}

TEST(Tree, SortsAreStableAndTheTextSortIgnoresCase) {
    TreeControl t(1);
    const TreeItem p = t.insert("p");
    const char* texts[] = {"b", "A", "a", "B", "c"};
    // The data word is the insertion position from 1 to 5, which keeps items apart whose texts
    // differ only in case: b=1, A=2, a=3, B=4, c=5.
    for (int i = 0; i < 5; ++i) t.set_data(t.insert(texts[i], 0, 0, p), static_cast<std::uintptr_t>(i + 1));
    auto data_order = [&] {
        std::vector<std::uintptr_t> out;
        for (TreeItem c = t.first_child(p); c != nullptr; c = t.next_sibling(c)) out.push_back(t.data(c));
        return out;
    };
    ASSERT_TRUE(t.sort_children(p));
    // A and a (2, 3) come before b and B (1, 4), then c (5). Within each pair the earlier
    // insertion stays first, although the cases are mixed.
    EXPECT_EQ(data_order(), (std::vector<std::uintptr_t>{2, 3, 1, 4, 5}));
    // By callback on the data words: odd before even, ties keep their order.
    ASSERT_TRUE(t.sort_children(p, [](std::uintptr_t x, std::uintptr_t y) { return int(y % 2) - int(x % 2); }));
    // The second sort starts from 2, 3, 1, 4, 5, not from the insertion order, so the odd words
    // come out as 3, 1, 5 and the even ones as 2, 4.
    EXPECT_EQ(data_order(), (std::vector<std::uintptr_t>{3, 1, 5, 2, 4}));
    // The links stay consistent both ways.
    EXPECT_EQ(t.item_text(t.prev_sibling(t.next_sibling(t.first_child(p)))), "a");
    // A handle the tree never gave out is refused like a stale one.
    EXPECT_FALSE(t.sort_children(reinterpret_cast<TreeItem>(std::uintptr_t{999})));
}

TEST(Tree, HitTestFollowsTheVisibleRowsOfExpandedBranches) {
    TreeControl t(1);
    t.move(Rect{0, 0, 200, 400});
    const TreeItem r1 = t.insert("R1");
    const TreeItem x = t.insert("X", 0, 0, r1);
    const TreeItem y = t.insert("Y", 0, 0, r1);
    t.insert("Y1", 0, 0, y);  // Y stays collapsed: Y1 has no row
    const TreeItem r2 = t.insert("R2");
    t.expand(r1, Expand::Expand);
    struct Case {
        int y;
        TreeItem expected;
    };
    // Rows are 18 high and the cases probe their edges: R1 covers 0 to 17, X starts at 18, Y at
    // 36, and R2 covers 54 to 71. So 72 is already below the last row.
    const Case cases[] = {{0, r1}, {17, r1}, {18, x}, {36, y}, {54, r2}, {71, r2}, {72, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) EXPECT_EQ(t.hit_test(Point{5, c.y}), c.expected) << "y = " << c.y;
    // The right edge is exclusive: a control 200 wide ends at x = 199.
    EXPECT_EQ(t.hit_test(Point{200, 0}), nullptr);  // right of the control
    Rect row;
    ASSERT_TRUE(t.item_rect(y, &row));
    // Y is the third visible row, so its top is 2 * 18 = 36; the row spans the control's full
    // width.
    EXPECT_EQ(row, (Rect{0, 36, 200, 54}));
    t.expand(y, Expand::Expand);
    // Expanding Y puts Y1 in the row at 54, where R2 was before.
    EXPECT_EQ(t.item_text(t.item_at_y(54)), "Y1");
    t.expand(r1, Expand::Collapse);
    // Collapsing R1 removes the rows of its whole branch, including Y1 under the still expanded Y,
    // so R2 moves up to the second row.
    EXPECT_EQ(t.item_at_y(18), r2);
    EXPECT_FALSE(t.item_rect(x, nullptr));
}

// A view that handles its own double-clicks (reflection): the parent never hears of them.
class SelfHandlingTree : public TreeControl {
public:
    using TreeControl::TreeControl;
    // Counts the double-clicks handled here, which shows that the reflection ran.
    int own = 0;

protected:
    // Returning true claims the notification; other codes return false and stay unhandled here.
    // The result must be set as well, since it is what stops the toggle.
    bool reflect_notify(ControlNotify& n) override {
        if (n.code != Notification::DblClk) return false;
        ++own;
        n.result = 1;  // suppresses the toggle
        return true;
    }
};

TEST(Tree, DoubleClicksToggleUnlessSuppressedAndReflectionKeepsThemFromTheParent) {
    TreeHost host;
    TreeControl& t = *host.tree;
    const TreeItem p = t.insert("p");
    t.insert("c", 0, 0, p);
    EXPECT_TRUE(t.double_click(p));
    EXPECT_TRUE(t.expanded(p));
    host.suppress = true;
    // The point lies in the first row, so it hits p. The call still returns true: suppression
    // stops only the toggle, and p stays expanded.
    EXPECT_TRUE(t.double_click_at(Point{1, 1}));
    EXPECT_TRUE(t.expanded(p));
    EXPECT_TRUE(t.right_click(p));
    EXPECT_FALSE(t.right_click_at(Point{1, 500}));  // below the last row: nothing hit
    EXPECT_EQ(host.heard.back(), "rclick p");

    Window parent;
    auto* view = parent.add_child(std::make_unique<SelfHandlingTree>(2));
    const TreeItem q = view->insert("q");
    view->insert("q1", 0, 0, q);
    EXPECT_TRUE(view->double_click(q));
    EXPECT_EQ(view->own, 1);
    // The item has a child and could expand, so staying collapsed is the effect of the result set
    // in reflect_notify.
    EXPECT_FALSE(view->expanded(q));
    view->enable(false);
    EXPECT_FALSE(view->click(q));
}

TEST(ImageList, ImagesByBitmapOverlaysAndSharing) {
    ImageList images;
    images.create(16, 16, 0xC0C0C0, 8, 4);
    EXPECT_EQ(images.add(310), 0);
    // One bitmap can supply several images. This one adds three and returns the index of the
    // first, so 311 covers indexes 1 to 3 and the count becomes 4.
    EXPECT_EQ(images.add(311, 3), 1);
    // Adding zero images fails with -1 and leaves the count alone.
    EXPECT_EQ(images.add(312, 0), -1);
    EXPECT_EQ(images.count(), 4);
    EXPECT_EQ(images.bitmap_of(3), 311);
    EXPECT_TRUE(images.set_overlay_image(2, 1));
    // The image must exist: index 9 is past the 4 images. The refused call records nothing, so
    // overlay 2 still reads -1 below.
    EXPECT_FALSE(images.set_overlay_image(9, 2));
    EXPECT_FALSE(images.set_overlay_image(1, 4));
    EXPECT_EQ(images.overlay_image(1), 2);
    EXPECT_EQ(images.overlay_image(2), -1);
    TreeControl a(1), b(2);
    a.set_image_list(&images);
    b.set_image_list(&images);
    EXPECT_EQ(a.image_list(), b.image_list());
    const TreeItem i = a.insert("x", 1, 2);
    // The item accepts overlay 3 although the list was given no image for it; only the number's
    // range matters, and 4 is outside it.
    EXPECT_TRUE(a.set_overlay(i, 3));
    EXPECT_FALSE(a.set_overlay(i, 4));
    EXPECT_EQ(a.overlay(i), 3);
}

// Tree and option item both refer to a list they do not own. Its destruction must clear both
// references, or they would be left dangling.
TEST(ImageList, ATreeDoesNotKeepAListThatIsGone) {
    TreeControl tree(1);
    COptionTreeItem item;
    auto images = std::make_unique<ImageList>();
    images->create(16, 16, 0, 1, 1);
    images->add(310);
    tree.set_image_list(images.get());
    item.SetImageList(images.get());
    // A copy is a list of its own: destroying it leaves the original shown.
    { ImageList copy(*images); }
    EXPECT_EQ(tree.image_list(), images.get());
    EXPECT_EQ(item.GetImageList(), images.get());
    images.reset();
    EXPECT_EQ(tree.image_list(), nullptr);
    EXPECT_EQ(item.GetImageList(), nullptr);
    // Clearing the reference again after the list is gone must be harmless.
    tree.set_image_list(nullptr);
    EXPECT_EQ(tree.image_list(), nullptr);
}

}  // namespace
}  // namespace qmxui
