// The bodies of the list and combo controls (ui_controls.h): ListBox, ListControl with its columns
// and cells, and ComboBox with its sorted list, its editable field and its notifications, plus the
// text metric. Each control owns its items as plain strings; like every window they are used on the
// UI thread only.
#include "ui_controls.h"

#include "ui_dump.h"
#include "win_text.h"

#include <algorithm>

namespace qmxui {

namespace {

// The dialog that owns a control, or null.
Dialog* owning_dialog(const Window& control) { return dynamic_cast<Dialog*>(control.parent()); }

}  // namespace

// Newlines go between items only, so an empty list and a list of one empty item both give "".
// Items are not escaped here, unlike in dump_content.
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

// A bad row drops the old selection rather than keeping it; select tests the row first, so a user
// action on a missing row leaves the selection alone.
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
        if (qmxwin::equals_no_case(items_[i], text)) return i;
    }
    return -1;
}

bool ListBox::select(int row) {
    if (!accepts_input() || row < 0 || row >= count()) return false;
    set_selection(row);
    // Sent after the selection is stored, so the dialog's handler reads the new row. Selecting the
    // row already selected notifies again, and a list whose direct parent is no Dialog changes
    // silently.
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
        // Cells right of the new column shift along with their headings. Rows that end at or
        // before it stay short: cell reads the gap as "" and set_cell fills it when needed.
        if (static_cast<int>(row.size()) > at) row.insert(row.begin() + at, std::string());
    }
    return at;
}

void ListControl::set_extended_style(std::uint32_t mask, std::uint32_t style) {
    // Flags outside the mask keep their value, and style bits outside it are ignored. With 0x20
    // set, mask 0x28 and style 0x08 leave 0x08.
    extended_style_ = (extended_style_ & ~mask) | (style & mask);
}

int ListControl::insert_row(int index, std::string text) {
    // A negative index means the top here, whereas ComboBox::insert_string appends for one.
    const int at = std::clamp(index, 0, row_count());
    // At least one cell is made even before any column exists, because the text is always stored
    // in cell 0.
    std::vector<std::string> row(std::max<std::size_t>(columns_.size(), 1));
    row[0] = std::move(text);
    rows_.insert(rows_.begin() + at, std::move(row));
    // Keeps the selection on the same row rather than the same number: with row 2 selected, an
    // insert at 1 makes it 3. The -1 of no selection is below any insert position and stays.
    if (selected_ >= at) ++selected_;
    return at;
}

bool ListControl::set_cell(int row, int column, std::string text) {
    if (row < 0 || row >= row_count() || column < 0) return false;
    auto& cells = rows_[row];
    // The limit comes from the columns, not from the row's present length, so a row made before
    // later columns were added can still be written; it grows to full width first.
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
    // The selection is set before on_click runs, so an override can read the clicked row through
    // selected().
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

// Counts the chars of the string, so a text of 4 chars measures 28 pixels.
int text_width(const std::string& text) { return kTextCharWidth * static_cast<int>(text.size()); }

void ComboBox::dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const {
    (void)options;
    for (int i = 0; i < count(); ++i) out += indent + (i == selected_ ? "* " : "  ") + quote_text(items_[i]) + "\n";
    if (extent_ != 0) out += indent + "extent " + std::to_string(extent_) + "\n";
}

std::string ComboBox::item(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : std::string();
}

// An equal entry is passed over too: adding "b" to "A", "B", "C" gives index 2, behind "B". The
// scan stops at the first greater entry, so entries placed out of order by insert_string affect
// where the text lands.
int ComboBox::add_string(std::string text) {
    std::size_t at = items_.size();
    if (sorted_) {
        // Behind every entry that does not sort after it, letter case disregarded.
        at = 0;
        while (at < items_.size() && qmxwin::compare_no_case(text, items_[at]) >= 0) ++at;
    }
    return insert_string(static_cast<int>(at), std::move(text));
}

int ComboBox::insert_string(int index, std::string text) {
    if (index < 0 || index > count()) index = count();
    items_.insert(items_.begin() + index, std::move(text));
    // The selection follows its entry down; the field is not touched, since the selected text is
    // the same.
    if (selected_ >= index) ++selected_;
    return index;
}

bool ComboBox::delete_string(int index) {
    if (index < 0 || index >= count()) return false;
    items_.erase(items_.begin() + index);
    // Deleting the selected entry clears the selection but leaves its text in the field, unlike
    // set_cur_sel(-1). Deleting entry 1 while 3 is selected moves the selection to 2.
    if (selected_ == index) {
        selected_ = -1;
    } else if (selected_ > index) {
        --selected_;
    }
    return true;
}

void ComboBox::reset_content() {
    items_.clear();
    selected_ = -1;
    set_text("");
}

int ComboBox::find_string_exact(int start, const std::string& text) const {
    const int n = count();
    for (int k = 0; k < n; ++k) {
        // The start entry itself is tested last: with 3 entries and start 1 the order is 2, 0, 1.
        // A start outside the list searches from 0 in plain order.
        const int i = start < 0 || start >= n ? k : (start + 1 + k) % n;
        if (qmxwin::equals_no_case(items_[static_cast<std::size_t>(i)], text)) return i;
    }
    return -1;
}

bool ComboBox::set_cur_sel(int index) {
    if (index < 0 || index >= count()) {
        selected_ = -1;
        set_text("");
        return false;
    }
    selected_ = index;
    set_text(items_[static_cast<std::size_t>(index)]);
    return true;
}

bool ComboBox::take_focus() {
    if (!accepts_input()) return false;
    set_focus();
    // Focus is asked for again after set_focus because a handler run by the change may have moved
    // it on; the user action is then given up.
    return has_focus();
}

void ComboBox::send(Notification code) {
    // A box without a parent still changes its state, but nobody is told.
    if (Window* p = parent()) {
        ControlNotify n;
        n.from = this;
        n.control_id = id();
        n.code = code;
        p->notify_parent_of(n);
    }
}

bool ComboBox::choose(int index) {
    // The index is tested before the focus is taken, so a bad index moves no focus and sends
    // nothing.
    if (index < 0 || index >= count() || !take_focus()) return false;
    set_cur_sel(index);
    dropped_ = false;
    send(Notification::SelChange);
    return true;
}

bool ComboBox::type(std::string text) {
    if (!take_focus()) return false;
    // Typed text never selects an entry, even when it equals one; the program can look it up with
    // find_string_exact.
    selected_ = -1;
    set_text(std::move(text));
    send(Notification::EditChange);
    return true;
}

bool ComboBox::drop_down() {
    if (!take_focus()) return false;
    send(Notification::DropDown);
    // The handler of DropDown runs while dropped() is still false and may fill the list. It may
    // also destroy the box, hence alive() instead of a plain true.
    dropped_ = alive();
    return true;
}

void ComboBox::on_kill_focus(Window* next) {
    (void)next;
    // The list is closed before KillFocus goes out, so the handler already sees dropped() as
    // false.
    dropped_ = false;
    send(Notification::KillFocus);
}

}  // namespace qmxui
