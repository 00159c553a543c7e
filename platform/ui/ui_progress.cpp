// The progress-bar kit CProgressCtrlX (ui_progress.h): range, position, step, colours, the shown
// text built from its format, and its dump lines. UI thread only.
#include "ui_progress.h"

#include "ui_dump.h"

#include <algorithm>

namespace qmxui {

// The masks make negative bounds large: SetRange(-10, 10) gives 65526..10, an inverted range that
// the other methods accept.
void CProgressCtrlX::SetRange(int lower, int upper) { SetRange32(lower & 0xFFFF, upper & 0xFFFF); }

void CProgressCtrlX::SetRange32(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    // Re-clamps the position against the bounds just stored: at 80, narrowing the range to 0..50
    // leaves 50.
    SetPos(pos_);
}

int CProgressCtrlX::SetPos(int pos) {
    const int previous = pos_;
    // A range may be inverted, but std::clamp needs its low bound first, so the bounds are ordered
    // here and stay stored as given.
    const int lo = std::min(lower_, upper_);
    const int hi = std::max(lower_, upper_);
    pos_ = std::clamp(pos, lo, hi);
    return previous;
}

int CProgressCtrlX::SetStep(int step) {
    const int previous = step_;
    step_ = step;
    return previous;
}

Colour CProgressCtrlX::SetBkColor(Colour c) {
    const Colour previous = bk_;
    bk_ = c;
    return previous;
}

void CProgressCtrlX::SetTextFormat(std::string format, unsigned flags) {
    format_ = std::move(format);
    flags_ = flags;
}

int CProgressCtrlX::GetPercent() const {
    // Widened before subtracting, as the distance between two int bounds can overflow int. An
    // inverted range works too: 100..0 at 25 gives -75 * 100 / -100 = 75.
    const long long span = static_cast<long long>(upper_) - lower_;
    if (span == 0) return 0;
    return static_cast<int>((static_cast<long long>(pos_) - lower_) * 100 / span);
}

std::string CProgressCtrlX::GetShownText() const {
    if (!explicit_.empty()) return explicit_;
    if (format_.empty() || (flags_ & (PBS_SHOW_PERCENT | PBS_SHOW_POSITION)) == 0) return {};
    // The percentage wins when both flags are set.
    const int value = (flags_ & PBS_SHOW_PERCENT) != 0 ? GetPercent() : pos_;
    // Only "%d" (the value) and "%%" are conversions: a format never reads other arguments.
    std::string out;
    // Both characters of a conversion are consumed at once, so "%%d" shows "%d". A lone or
    // trailing "%" is copied as it is.
    for (std::size_t i = 0; i < format_.size(); ++i) {
        if (format_[i] == '%' && i + 1 < format_.size() && format_[i + 1] == 'd') {
            out += std::to_string(value);
            ++i;
        } else if (format_[i] == '%' && i + 1 < format_.size() && format_[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += format_[i];
        }
    }
    return out;
}

void CProgressCtrlX::dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const {
    (void)options;
    out += indent + "range " + std::to_string(lower_) + ".." + std::to_string(upper_) + " pos " +
           std::to_string(pos_) + " text " + quote_text(GetShownText()) + "\n";
}

}  // namespace qmxui
