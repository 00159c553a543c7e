#include "ui_controls.h"

#include "ui_dump.h"

#include <algorithm>
#include <cctype>

namespace qmxui {

namespace {

// The dialog that owns a control, or null.
Dialog* owning_dialog(const Window& control) { return dynamic_cast<Dialog*>(control.parent()); }

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string ListBox::content() const {
    std::string out;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) out += '\n';
        out += items_[i];
    }
    return out;
}

std::string ListBox::item(int row) const { return row >= 0 && row < count() ? items_[row] : std::string(); }

int ListBox::add(std::string text) {
    items_.push_back(std::move(text));
    return count() - 1;
}

void ListBox::clear() {
    items_.clear();
    selected_ = -1;
}

bool ListBox::set_selection(int row) {
    if (row < 0 || row >= count()) {
        selected_ = -1;
        return false;
    }
    selected_ = row;
    return true;
}

int ListBox::find_exact(const std::string& text) const {
    for (int i = 0; i < count(); ++i) {
        if (equal_ignoring_case(items_[i], text)) return i;
    }
    return -1;
}

bool ListBox::select(int row) {
    if (!accepts_input() || row < 0 || row >= count()) return false;
    set_selection(row);
    if (Dialog* d = owning_dialog(*this)) d->notify(id(), Notification::SelChange);
    return true;
}

void ListBox::dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const {
    (void)options;
    for (int i = 0; i < count(); ++i) out += indent + (i == selected_ ? "* " : "  ") + quote_text(items_[i]) + "\n";
}

std::string ListControl::content() const {
    std::string out;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (r > 0) out += '\n';
        for (std::size_t c = 0; c < rows_[r].size(); ++c) {
            if (c > 0) out += '\t';
            out += rows_[r][c];
        }
    }
    return out;
}

int ListControl::insert_column(int index, std::string heading, int width) {
    const int at = std::clamp(index, 0, static_cast<int>(columns_.size()));
    columns_.insert(columns_.begin() + at, Column{std::move(heading), width});
    for (auto& row : rows_) {
        if (static_cast<int>(row.size()) > at) row.insert(row.begin() + at, std::string());
    }
    return at;
}

void ListControl::set_extended_style(std::uint32_t mask, std::uint32_t style) {
    extended_style_ = (extended_style_ & ~mask) | (style & mask);
}

int ListControl::insert_row(int index, std::string text) {
    const int at = std::clamp(index, 0, row_count());
    std::vector<std::string> row(std::max<std::size_t>(columns_.size(), 1));
    row[0] = std::move(text);
    rows_.insert(rows_.begin() + at, std::move(row));
    if (selected_ >= at) ++selected_;
    return at;
}

bool ListControl::set_cell(int row, int column, std::string text) {
    if (row < 0 || row >= row_count() || column < 0) return false;
    auto& cells = rows_[row];
    const std::size_t width = std::max<std::size_t>(columns_.size(), 1);
    if (static_cast<std::size_t>(column) >= width) return false;
    if (cells.size() < width) cells.resize(width);
    cells[column] = std::move(text);
    return true;
}

std::string ListControl::cell(int row, int column) const {
    if (row < 0 || row >= row_count() || column < 0) return {};
    const auto& cells = rows_[row];
    return static_cast<std::size_t>(column) < cells.size() ? cells[column] : std::string();
}

void ListControl::delete_all_rows() {
    rows_.clear();
    selected_ = -1;
}

bool ListControl::set_selection(int row) {
    if (row < 0 || row >= row_count()) {
        selected_ = -1;
        return false;
    }
    selected_ = row;
    return true;
}

bool ListControl::click(int row) {
    if (!accepts_input() || row < 0 || row >= row_count()) return false;
    set_selection(row);
    on_click();
    return true;
}

void ListControl::dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const {
    (void)options;
    if (!columns_.empty()) {
        out += indent + "columns";
        for (const Column& c : columns_) out += " " + quote_text(c.heading);
        out += "\n";
    }
    for (int r = 0; r < row_count(); ++r) {
        out += indent + (r == selected_ ? "*" : " ");
        for (const std::string& cell : rows_[r]) out += " " + quote_text(cell);
        out += "\n";
    }
}

void ListControl::on_click() {
    if (Dialog* d = owning_dialog(*this)) d->notify(id(), Notification::Click);
}

}  // namespace qmxui
