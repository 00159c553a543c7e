// Small text operations shared by the whole add-in: number-list checks for settings, identifier
// forms of names, the "|"-record tokenizer, number/text conversions and the 16-bit texts of the
// modelling tool's interface. None keeps state.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// True when the text is a valid number list: empty, "*", or numbers and ranges "a-b" separated
// by commas; blanks around the whole text and next to "," and "-" are allowed.
bool IsValidNumberList(std::string text);
// The same check, reached with the setting's name first (the name does not matter).
bool IsValidNumberList(const std::string& settingName, std::string text);

// The blanks that Trim removes unless it is given others: space, tab, the line ends, form feed
// and vertical tab.
inline constexpr std::string_view kBlanks = " \t\r\n\f\v";

// The text without the blanks at its two ends ("" when it holds nothing else). Given a view, a view
// into the same text; given a string, a copy.
std::string_view Trim(std::string_view text, std::string_view blanks = kBlanks);
std::string Trim(const std::string& text, std::string_view blanks = kBlanks);

// The text with A-Z made a-z (Lower) or a-z made A-Z (Upper); every other byte stays.
std::string Lower(std::string text);
std::string Upper(std::string text);
// Whether the two texts are equal when the case of A-Z is disregarded.
bool EqualsNoCase(std::string_view a, std::string_view b);
// <0, 0 or >0 as a sorts before, equal to or after b, letters compared as lower case; a text sorts
// before a longer one that begins with it.
int CompareNoCase(std::string_view a, std::string_view b);

// Lower case, every character outside a-z, 0-9 and "_" replaced by "_"; same length.
std::string MakeIdentifier(std::string text);

// Returns the part before the first separator and leaves the rest (behind the separator) in text.
// Without a separator the whole text is returned and text becomes empty; an empty separator
// returns "" and leaves text unchanged.
std::string SplitAtFirst(std::string& text, const std::string& separator);
// The same on a view of a text (nothing is copied).
std::string_view SplitAtFirst(std::string_view& text, std::string_view separator);

// Returns the part after the last c and leaves the part before it in text. Without c the whole
// text is returned and text becomes empty.
std::string SplitAtLastChar(std::string& text, char c);

// Replaces every occurrence of what by with, left to right, never searching inserted text again;
// returns the number of replacements. Nothing happens (0) when what equals with or is empty.
int ReplaceAll(std::string& text, const std::string& what, const std::string& with);

std::string IntToString(std::int32_t value);
std::string UIntToString(std::uint32_t value);
// Decimal text of the low 8 bits (0 to 255).
std::string ByteToString(int value);
// Up to 50 significant digits in "%g" style.
std::string DoubleToString(double value);
// As atoi: leading blanks, an optional sign, digits up to the first other character; 0 without
// digits. Values beyond the 32-bit range are clamped to it.
int StringToInt(const std::string& text);
// As atof.
double StringToDouble(const std::string& text);

// The 16-bit form of an 8-bit text as the modelling tool's interface takes it, converted from the
// add-in's code page (platform/win's converter). A null text gives an empty string.
std::u16string AnsiToBSTR(const char* text);

// For a negative result code (a failed call into the modelling tool) shows a box with the caption
// "Error" and the text "<operation> failed with error 0x<code>: <system text>"; nothing otherwise.
void ShowSystemError(const std::string& operation, std::int32_t code);

// The local time formatted with strftime into at most 127 characters; "" when it does not fit.
std::string FormatTime(const char* format, std::time_t time);
