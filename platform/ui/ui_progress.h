// The progress-bar kit CProgressCtrlX: a progress bar with borders, a background colour, a
// two-colour gradient and a text drawn over the bar.
//
// The range follows the platform's two range messages: SetRange keeps only the low 16 bits of
// each bound, as an unsigned value (SetRange(0, 70000) gives 0..4464); SetRange32 keeps full
// 32-bit bounds. The position is always clamped into the range. The shown text is the explicit
// text when one is set; otherwise, when the format shows a percentage, the format applied to
// (position - lower) * 100 / (upper - lower), truncated (0 for an empty range); otherwise the
// format applied to the position.
#pragma once

#include <cstdint>
#include <string>

#include "ui_window.h"

#pragma GCC visibility push(default)

namespace qmxui {

using Colour = std::uint32_t;  // 0x00BBGGRR, as the platform's RGB macro builds it
constexpr Colour rgb(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Text flags of SetTextFormat.
inline constexpr unsigned PBS_SHOW_PERCENT = 0x0100;
inline constexpr unsigned PBS_SHOW_POSITION = 0x0200;

class CProgressCtrlX : public Window {
public:
    explicit CProgressCtrlX(int id) : Window(id) {}
    const char* kind() const override { return "progress"; }
    // The shown text (describe()).
    std::string content() const override { return GetShownText(); }
    // "range L..U pos P text "T"".
    void dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const override;

    // The standard range message: each bound keeps its low 16 bits, unsigned.
    void SetRange(int lower, int upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const {
        lower = lower_;
        upper = upper_;
    }
    // Sets the position (clamped); answers the previous one.
    int SetPos(int pos);
    int GetPos() const { return pos_; }
    int OffsetPos(int delta) { return SetPos(pos_ + delta); }
    int SetStep(int step);
    int GetStep() const { return step_; }
    // Advances by the step (clamped); answers the previous position.
    int StepIt() { return SetPos(pos_ + step_); }

    void SetBorders(const Rect& borders) { borders_ = borders; }
    const Rect& GetBorders() const { return borders_; }
    Colour SetBkColor(Colour c);
    Colour GetBkColor() const { return bk_; }
    void SetGradientColors(Colour start, Colour end) {
        grad_start_ = start;
        grad_end_ = end;
    }
    void GetGradientColors(Colour& start, Colour& end) const {
        start = grad_start_;
        end = grad_end_;
    }
    // The format ("%d%%": "%d" is the value, "%%" a percent sign) with its flags (PBS_SHOW_PERCENT, PBS_SHOW_POSITION; 0 shows no
    // formatted text).
    void SetTextFormat(std::string format, unsigned flags);
    const std::string& GetTextFormat() const { return format_; }
    unsigned GetTextFlags() const { return flags_; }
    // An explicit text that replaces the formatted one; an empty text removes it.
    void SetText(std::string text) { explicit_ = std::move(text); }
    // What the bar shows (see above).
    std::string GetShownText() const;
    // The percentage the bar is filled, 0 for an empty range.
    int GetPercent() const;

private:
    int lower_ = 0;
    int upper_ = 100;
    int pos_ = 0;
    int step_ = 10;
    Rect borders_;
    Colour bk_ = 0xFFFFFFFF;  // the system colour
    Colour grad_start_ = 0;
    Colour grad_end_ = 0;
    std::string format_;
    unsigned flags_ = 0;
    std::string explicit_;
};

}  // namespace qmxui

#pragma GCC visibility pop
