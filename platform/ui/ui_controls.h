// List boxes, report-view list controls, labels and group boxes of the headless window model.
//
// Each control keeps what a user sees (items in order, the selected row, columns and cells) and
// offers the program's calls of the native control (add, clear, select without a notification)
// beside the user's actions (select, click), which notify the dialog that owns the control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui_window.h"

#pragma GCC visibility push(default)

namespace qmxui {

// A label beside other controls: text only.
class Static : public Window {
public:
    Static(int id, std::string label) : Window(id) { set_text(std::move(label)); }
    const char* kind() const override { return "static"; }
};

// A frame with a heading around a group of controls: text only.
class GroupBox : public Window {
public:
    GroupBox(int id, std::string heading) : Window(id) { set_text(std::move(heading)); }
    const char* kind() const override { return "groupbox"; }
};

// A single-selection list of texts, kept in the order added (never sorted).
class ListBox : public Window {
public:
    explicit ListBox(int id) : Window(id) {}
    const char* kind() const override { return "listbox"; }
    // The items, one a line.
    std::string content() const override;
    // One line a row: "*" at the selection, else a blank, then the quoted item.
    void dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const override;

    const std::vector<std::string>& items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }
    // The item at row, or "" when there is none.
    std::string item(int row) const;
    // Appends the text; its row.
    int add(std::string text);
    // Removes every item; nothing is selected afterwards.
    void clear();
    // The selected row, -1 when none.
    int selected() const { return selected_; }
    // The program selects a row (no notification). A row outside the items selects nothing and
    // returns false.
    bool set_selection(int row);
    // The first row whose item equals the text without regard to letter case, or -1.
    int find_exact(const std::string& text) const;

    // The user selects a row: it becomes the selection and the dialog hears of the change. False
    // (nothing changed) when the list refuses user actions or the row does not exist.
    bool select(int row);

private:
    std::vector<std::string> items_;
    int selected_ = -1;
};

// A list control in report view: headed columns, rows of cells, single selection.
class ListControl : public Window {
public:
    // Extended styles, kept as flags.
    static constexpr std::uint32_t kFullRowSelect = 0x20;
    static constexpr std::uint32_t kTrackSelect = 0x08;

    struct Column {
        std::string heading;
        int width = 0;
    };

    explicit ListControl(int id) : Window(id) {}
    const char* kind() const override { return "listcontrol"; }
    // The rows, one a line, cells separated by a tab.
    std::string content() const override;
    // The column headings, then one line a row: "*" at the selection, the quoted cells.
    void dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const override;

    // Inserts a column at index (at the end when beyond); its index.
    int insert_column(int index, std::string heading, int width);
    const std::vector<Column>& columns() const { return columns_; }

    std::uint32_t extended_style() const { return extended_style_; }
    // Sets the flags of the mask to those of style.
    void set_extended_style(std::uint32_t mask, std::uint32_t style);

    int row_count() const { return static_cast<int>(rows_.size()); }
    // Inserts a row at index (at the end when beyond) with the text in column 0; its index. The
    // rows from index on move down by one.
    int insert_row(int index, std::string text);
    // Writes a cell of an existing row; false (nothing written) for a row or column that does not
    // exist.
    bool set_cell(int row, int column, std::string text);
    // The text of a cell, "" when there is none.
    std::string cell(int row, int column) const;
    // Deletes every row; nothing is selected afterwards.
    void delete_all_rows();

    int selected() const { return selected_; }
    bool set_selection(int row);
    // Scrolls the row into view: the row last asked for is recorded (-1 before any).
    void ensure_visible(int row) { last_ensured_visible_ = row; }
    int last_ensured_visible() const { return last_ensured_visible_; }

    // The user clicks a row: it becomes the selection, then the click is announced (on_click).
    // False when the control refuses user actions or the row does not exist.
    bool click(int row);

protected:
    // The click notification. By default the dialog that owns the control hears of it.
    virtual void on_click();

private:
    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
    std::uint32_t extended_style_ = 0;
    int selected_ = -1;
    int last_ensured_visible_ = -1;
};

// The text metric of the model's one font: every character is kTextCharWidth pixels wide, which is
// also the font's average character width.
inline constexpr int kTextCharWidth = 7;
int text_width(const std::string& text);
inline int average_char_width() { return kTextCharWidth; }

// A drop-down combo box with an editable field (the window's text) over a list of texts, sorted
// when the box is made with `sorted` (insertion by text without regard to letter case). The
// program's calls send no notification. The user's actions take the focus first, then:
// choosing an entry sets the field to it and sends SelChange (CBN_SELCHANGE); typing replaces
// the field, leaves no entry selected and sends EditChange; opening the list sends DropDown
// before the list shows. Losing the focus sends KillFocus. The notifications go to the parent.
class ComboBox : public Window {
public:
    ComboBox(int id, bool sorted) : Window(id), sorted_(sorted) {}
    const char* kind() const override { return "combobox"; }
    // One line an entry ("*" at the selection), then "extent N" when one is set.
    void dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const override;

    bool sorted() const { return sorted_; }
    const std::vector<std::string>& items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }
    std::string item(int index) const;
    // Adds the text in its sorted place (at the end when not sorted); its index.
    int add_string(std::string text);
    // Inserts at the index (at the end for -1 or beyond), unsorted; its index.
    int insert_string(int index, std::string text);
    bool delete_string(int index);
    // Empties the list and the field.
    void reset_content();
    // The first entry from `start` + 1 on (wrapping round; -1 searches all) equal to the text
    // without regard to letter case, or -1.
    int find_string_exact(int start, const std::string& text) const;
    int cur_sel() const { return selected_; }
    // Selects the entry and shows it in the field; -1 (or an index beyond) selects nothing and
    // empties the field. False when no entry is selected afterwards.
    bool set_cur_sel(int index);
    // The horizontal scroll extent of the list in pixels (CB_SETHORIZONTALEXTENT).
    void set_horizontal_extent(int pixels) { extent_ = pixels; }
    int horizontal_extent() const { return extent_; }
    bool dropped() const { return dropped_; }

    // The user's actions (false when the box refuses them or loses the focus at once).
    bool choose(int index);
    bool type(std::string text);
    bool drop_down();

protected:
    void on_kill_focus(Window* next) override;

private:
    bool take_focus();
    void send(Notification code);
    bool sorted_;
    std::vector<std::string> items_;
    int selected_ = -1;
    int extent_ = 0;
    bool dropped_ = false;
};

}  // namespace qmxui

#pragma GCC visibility pop
