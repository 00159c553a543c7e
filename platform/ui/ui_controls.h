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

}  // namespace qmxui

#pragma GCC visibility pop
