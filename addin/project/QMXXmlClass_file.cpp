// Reading and writing the add-in's XML dialect.
//
// The reader only has to read back what the writer writes: a text stands on a line of its own,
// comments are "/* */", and the tokenizer works line by line. A construct that does not end on its
// line is joined with the next line (a blank between) and tokenized again; what can never be
// completed is dropped at the end of the file, and a comment that never closes is remembered with
// the line it begins on (the file is damaged). So is what does not nest as the writer writes it: an
// end tag of another element than the open one, an element still open at the end, a comment that
// takes in an end tag (it began in one element's text and ends in another's). The tree is built
// all the same; the document tells the first such damage with its line.
// Texts, comments and instructions are written so that they read back as they were: every
// character the reader would take for something else ("<", a "*" beside a "/", a line break, white
// space at either end, ...) is written as a reference, and the reader decodes them after it trimmed
// the token. Attribute values likewise have their line breaks and other control characters and a
// final backslash (which would escape the closing quote) written as character references, and the
// reader decodes character references in them. Known losses of the dialect, kept because the files
// depend on them: entity references in texts are decoded one after another over the whole text
// (the writer writes an "&" that would be taken for a reference as "&#38;"); named references in
// attribute values are not decoded, so an "&", "<", ... of a value reads back as its reference
// (earlier writers wrote every "&#" of a value as "&amp;#", so no value of an earlier file holds a
// character reference); blanks and tabs at either end of an attribute value are trimmed; two texts
// side by side read back as one, an empty text reads back as none.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "QMXFileUtil.h"
#include "QMXXmlClass.h"
#include "win_file.h"

namespace {

constexpr std::size_t kWriteChunk = 1 << 16;

bool IsFileWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsFileWhite(s.front())) s.remove_prefix(1);
    return s;
}

void TrimInPlace(std::string& s) {
    std::size_t end = s.size();
    while (end > 0 && IsFileWhite(s[end - 1])) --end;
    s.resize(end);
    std::size_t begin = 0;
    while (begin < s.size() && IsFileWhite(s[begin])) ++begin;
    if (begin > 0) s.erase(0, begin);
}

// Replaces every what by with, left to right, in one pass.
void ReplaceEvery(std::string& text, std::string_view what, char with) {
    std::size_t at = text.find(what);
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (at != std::string::npos) {
        out.append(text, from, at - from);
        out += with;
        from = at + what.size();
        at = text.find(what, from);
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

// "&#N;" or "&#xH;" at the front of rest, N a byte from 0 to 255: its length and the byte; 0 for
// anything else.
std::size_t CharacterReferenceAt(std::string_view rest, char& byte) {
    if (!rest.starts_with("&#")) return 0;
    const bool hex = rest.size() > 2 && (rest[2] == 'x' || rest[2] == 'X');
    std::size_t at = hex ? 3 : 2;
    const std::size_t digits = at;
    unsigned value = 0;
    for (; at < rest.size() && at - digits < 4; ++at) {
        const char c = rest[at];
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else break;
        value = value * (hex ? 16 : 10) + d;
    }
    if (at == digits || at >= rest.size() || rest[at] != ';' || value > 255) return 0;
    byte = static_cast<char>(static_cast<unsigned char>(value));
    return at + 1;
}

// Each named reference is replaced over the whole text before the next one, so "&amp;lt;" gives
// "<".
void DecodeNamedEntities(std::string& text) {
    ReplaceEvery(text, "&amp;", '&');
    ReplaceEvery(text, "&apos;", '\'');
    ReplaceEvery(text, "&lt;", '<');
    ReplaceEvery(text, "&gt;", '>');
    ReplaceEvery(text, "&quot;", '"');
}

// Replaces the character references of the text as it stands in the file and, when `named`, the
// named references in the parts between them. An "&#" that only the decoding of "&amp;" brings
// together is text: older files hold "&amp;#38;" for the text "&#38;". Attribute values decode only
// the character references, which only this writer writes in a value; their named references stay
// as they are.
void DecodeReferences(std::string& text, bool named) {
    if (text.find('&') == std::string::npos) return;
    std::size_t at = text.find("&#");
    if (at == std::string::npos) {
        if (named) DecodeNamedEntities(text);
        return;
    }
    std::string out;
    out.reserve(text.size());
    std::string part;
    std::size_t from = 0;
    auto appendPart = [&](std::size_t to) {
        part.assign(text, from, to == std::string::npos ? std::string::npos : to - from);
        if (named) DecodeNamedEntities(part);
        out += part;
    };
    for (; at != std::string::npos; at = text.find("&#", at)) {
        char byte = 0;
        const std::size_t length = CharacterReferenceAt(std::string_view(text).substr(at), byte);
        if (length == 0) {
            at += 2;
            continue;
        }
        appendPart(at);
        out += byte;
        at += length;
        from = at;
    }
    appendPart(std::string::npos);
    text.swap(out);
}

bool IsEntityAt(std::string_view value, std::size_t at) {
    const std::string_view rest = value.substr(at);
    for (std::string_view name : {"amp;", "apos;", "lt;", "gt;", "quot;"}) {
        if (rest.starts_with(name)) return true;
    }
    return false;
}

void AppendCharacterReference(std::string& out, unsigned char c) {
    out += "&#";
    out += std::to_string(static_cast<unsigned>(c));
    out += ';';
}

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

// For attribute values, whose named references the reader does not decode: an "&" that starts an
// entity reference passes; every other one becomes "&amp;". What the reader would misread is written
// as a character reference: a control character (a line break would end the value's line, and what
// follows it on the next line is read as text, where a "/*" opens a comment) and a final backslash
// (the reader takes a backslash before a quote for an escape and reads on past the closing quote).
// Blanks and tabs at either end are written as they are and trimmed on reading, as they always
// were: readers of traces.xml take its time stamps ("(00:00:250) ") without their final blank.
void AppendEscaped(std::string& out, std::string_view value) {
    if ((value.empty() || value.back() != '\\') && std::none_of(value.begin(), value.end(), [](char c) {
            return IsControl(c) || c == '&' || c == '\'' || c == '<' || c == '>' || c == '"';
        })) {
        out.append(value);
        return;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (IsControl(c) || (c == '\\' && i + 1 == value.size())) {
            AppendCharacterReference(out, static_cast<unsigned char>(c));
            continue;
        }
        switch (c) {
            case '&': out += IsEntityAt(value, i + 1) ? "&" : "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c; break;
        }
    }
}

// For texts, comments and instructions, which the reader trims and decodes: written so that they
// read back exactly. Besides the five named references, a "*" beside a "/" (no comment opens or
// closes in it), a control character (no line ends in it), white space at either end (trimmed
// otherwise) and an "&" that the decoding would take for the start of a reference are written as
// character references.
void AppendTextEscaped(std::string& out, std::string_view value) {
    std::size_t first = 0;
    while (first < value.size() && IsFileWhite(value[first])) ++first;
    std::size_t last = value.size();
    while (last > first && IsFileWhite(value[last - 1])) --last;
    // Most texts need none of it: they are appended whole.
    if (first == 0 && last == value.size() &&
        std::none_of(value.begin(), value.end(), [](char c) {
            return IsControl(c) || c == '&' || c == '\'' || c == '<' || c == '>' || c == '"' || c == '*';
        })) {
        out.append(value);
        return;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const auto byte = static_cast<unsigned char>(c);
        if (i < first || i >= last || IsControl(c)) {
            AppendCharacterReference(out, byte);
            continue;
        }
        switch (c) {
            case '&': {
                const std::string_view rest = value.substr(i + 1);
                const bool taken = rest.starts_with("#") || rest.starts_with("apos;") || rest.starts_with("lt;") ||
                                   rest.starts_with("gt;") || rest.starts_with("quot;");
                out += taken ? "&#38;" : "&amp;";
                break;
            }
            case '\'': out += "&apos;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '*': {
                const bool beside = (i > 0 && value[i - 1] == '/') || (i + 1 < value.size() && value[i + 1] == '/');
                if (beside) AppendCharacterReference(out, byte);
                else out += c;
                break;
            }
            default: out += c; break;
        }
    }
}

// The first end tag in a comment's text that closes no element opened before it in the comment: the
// comment began inside that element and ends outside it. Empty when there is none; a comment that
// holds whole elements (put out of use by hand) holds none, also when a "<" of its words looks like
// a start tag that is never closed.
std::string_view EndTagLeavingComment(std::string_view text) {
    constexpr auto npos = std::string_view::npos;
    if (text.find("</") == npos) return {};
    std::vector<std::string_view> opened;
    for (std::size_t at = text.find('<'); at != npos && at + 1 < text.size(); at = text.find('<', at + 1)) {
        if (text[at + 1] == '/') {
            const std::size_t close = text.find('>', at + 2);
            if (close == npos) return {};
            std::string_view name = text.substr(at + 2, close - at - 2);
            while (!name.empty() && IsFileWhite(name.back())) name.remove_suffix(1);
            const auto match = std::find(opened.rbegin(), opened.rend(), name);
            if (match == opened.rend()) return text.substr(at, close + 1 - at);
            opened.erase(std::prev(match.base()), opened.end());
            at = close;
        } else if (IsLetter(text[at + 1]) || text[at + 1] == '_') {
            const std::size_t close = text.find('>', at + 1);
            if (close == npos) return {};
            if (text[close - 1] != '/') opened.push_back(text.substr(at + 1, text.find_first_of(" \t/>", at + 1) - at - 1));
            at = close;
        }
    }
    return {};
}

}  // namespace

// The tokenizer and the builder of a document being loaded.
class QMXXmlReader {
public:
    explicit QMXXmlReader(QMXXmlClass& doc) : doc_(doc), open_(doc.root_) {}

    // Reads one line (without its line end).
    void ReadLine(std::string_view line);
    // After the last line: the line on which a comment that never closes begins, 0 when none.
    std::size_t UnclosedCommentLine() const {
        return previous_.kind == kIncomplete && pending_mode_ == kModeComment ? incomplete_line_ : 0;
    }
    // After the last line: the first damage of the file's nesting, empty when none.
    std::string Damage() const;

private:
    enum Kind {
        kTagEnd = 0,       // ">" closing a start tag with attributes
        kEmptyElement = 1,
        kStartTag = 2,
        kEndTag = 3,
        kAttribute = 4,
        kText = 5,
        kComment = 6,
        kDeclaration = 7,  // "<!DOCTYPE ...>", "<!-- -->": dropped
        kInstruction = 8,
        kIncomplete = 9,   // joined with the next line
        kEmptyTagEnd = 10, // "/>" after a blank in a start tag
    };
    // How a line is read, decided by its first characters and the previous token.
    enum Mode { kModeDeclaration, kModeComment, kModeEndTag, kModeStartTag, kModeAttribute, kModeText };

    struct Token {
        int kind = kTagEnd;
        bool tag_closed = false;      // no attribute follows in the current start tag
        bool element_closed = false;  // the start tag ended with "/>"
        std::string text;
        std::string value;
    };

    Mode ModeOf(std::string_view s) const;
    // The line on which the character at offset of the joined line stands.
    std::size_t JoinedLineAt(std::size_t offset) const;
    // The incomplete construct begins at offset of the line being read (of the joined line when
    // joined): the lines of its text from there.
    void KeepPendingLines(bool joined, std::size_t offset);
    void NoteDamage(std::string what) {
        if (damage_.empty()) damage_ = std::move(what);
    }
    // The open element is closed: its parent is open again.
    void CloseOpenElement() {
        open_ = open_->parent_;
        open_lines_.pop_back();
    }
    // Takes the next token from the front of line; joined tells that line is the incomplete
    // construct of the previous line with this line appended.
    Token Next(std::string_view& line, bool joined);
    void Act(Token& token);
    QMXXmlNode* Append(QMXXmlNodeType type);

    QMXXmlClass& doc_;
    QMXXmlNode* open_;
    Token previous_;
    // The text of an incomplete construct and the line it is joined with.
    std::string joined_;
    // The mode in which the incomplete construct was scanned, and how far: the scan of the joined
    // line starts near there instead of from the front, so a long construct is scanned once.
    Mode pending_mode_ = kModeText;
    std::size_t pending_scanned_ = 0;
    // The number of the line being read (from 1) and the line on which the incomplete construct
    // begins.
    std::size_t line_ = 0;
    std::size_t incomplete_line_ = 0;
    // Where each line's part of the incomplete construct's text begins: (offset, line), by offset.
    std::vector<std::pair<std::size_t, std::size_t>> pending_lines_;
    // The line of the token being acted on, and the lines of the open elements' start tags.
    std::size_t token_line_ = 0;
    std::vector<std::size_t> open_lines_;
    std::string damage_;
};

std::size_t QMXXmlReader::JoinedLineAt(std::size_t offset) const {
    const auto after = std::upper_bound(pending_lines_.begin(), pending_lines_.end(), offset,
                                        [](std::size_t at, const auto& entry) { return at < entry.first; });
    return after == pending_lines_.begin() ? line_ : std::prev(after)->second;
}

void QMXXmlReader::KeepPendingLines(bool joined, std::size_t offset) {
    if (!joined) {
        pending_lines_.assign(1, {0, line_});
        return;
    }
    if (offset == 0) return;
    auto from = std::upper_bound(pending_lines_.begin(), pending_lines_.end(), offset,
                                 [](std::size_t at, const auto& entry) { return at < entry.first; });
    std::vector<std::pair<std::size_t, std::size_t>> kept;
    kept.reserve(static_cast<std::size_t>(pending_lines_.end() - from) + 1);
    kept.emplace_back(0, from == pending_lines_.begin() ? line_ : std::prev(from)->second);
    for (; from != pending_lines_.end(); ++from) kept.emplace_back(from->first - offset, from->second);
    pending_lines_.swap(kept);
}

std::string QMXXmlReader::Damage() const {
    if (!damage_.empty()) return damage_;
    // A text the file ends in lies outside the elements when they are closed (and is dropped).
    if (previous_.kind == kIncomplete && pending_mode_ != kModeComment && pending_mode_ != kModeText) {
        const char* what = "start tag";
        if (pending_mode_ == kModeDeclaration) what = "declaration or instruction (\"<!\", \"<?\")";
        if (pending_mode_ == kModeEndTag) what = "end tag";
        return std::string("the file ends in the ") + what + " that begins on line " + std::to_string(incomplete_line_);
    }
    if (!open_lines_.empty())
        return "the element <" + open_->name_ + "> of line " + std::to_string(open_lines_.back()) + " is never closed";
    return {};
}

void QMXXmlReader::ReadLine(std::string_view line) {
    ++line_;
    line = TrimLeft(line);
    if (line.empty()) return;
    bool joined = false;
    if (previous_.kind == kIncomplete) {
        joined_.swap(previous_.text);
        joined_ += ' ';
        pending_lines_.emplace_back(joined_.size(), line_);
        joined_.append(line);
        line = joined_;
        joined = true;
    }
    // Every token of a joined line stands on the line its first character comes from.
    const char* const joined_base = joined ? joined_.data() : nullptr;
    while (!line.empty()) {
        const std::size_t offset = joined_base != nullptr ? static_cast<std::size_t>(line.data() - joined_base) : 0;
        token_line_ = joined_base != nullptr ? JoinedLineAt(offset) : line_;
        Token token = Next(line, joined);
        TrimInPlace(token.text);
        TrimInPlace(token.value);
        if (token.kind == kIncomplete) {
            pending_scanned_ = token.text.size();
            KeepPendingLines(joined_base != nullptr, offset);
            incomplete_line_ = token_line_;
        }
        joined = false;
        Act(token);
        line = TrimLeft(line);
        previous_ = std::move(token);
    }
    if (joined_base != nullptr && previous_.kind != kIncomplete) pending_lines_.clear();
}

QMXXmlReader::Mode QMXXmlReader::ModeOf(std::string_view s) const {
    if (s.size() >= 2) {
        if (s[0] == '<' && s[1] != '/' && !IsLetter(s[1]) && s[1] != '_') return kModeDeclaration;
        if (s[0] == '/' && s[1] == '*') return kModeComment;
        if (s[0] == '<' && s[1] == '/') return kModeEndTag;
    }
    if (s[0] == '<') return kModeStartTag;
    if ((previous_.kind == kStartTag || previous_.kind == kAttribute) && !previous_.tag_closed) return kModeAttribute;
    return kModeText;
}

QMXXmlReader::Token QMXXmlReader::Next(std::string_view& line, bool joined) {
    Token t;
    std::size_t p = 0;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t' || line[p] == '\r' || line[p] == '\n')) ++p;
    const std::string_view s = line.substr(p);
    const Mode mode = ModeOf(s);
    // Where a scan that begins at start may begin: a joined line in the same mode was scanned up
    // to the end of its first part already (a match can only begin in its last two characters).
    auto from = [&](std::size_t start) {
        if (!joined || mode != pending_mode_ || pending_scanned_ < 2) return start;
        return std::max(start, pending_scanned_ - 2);
    };
    auto consume = [&](std::size_t n) { line = s.substr(n); };
    auto incomplete = [&]() {
        t.kind = kIncomplete;
        if (joined && s.data() == joined_.data() && s.size() == joined_.size()) {
            t.text.swap(joined_);  // the whole joined line: no copy
        } else {
            t.text.assign(s);
        }
        pending_mode_ = mode;
        line = std::string_view();
        return std::move(t);
    };
    constexpr auto npos = std::string_view::npos;

    switch (mode) {
        case kModeDeclaration: {
            const std::size_t close = s.find('>', from(2));
            if (close == npos) return incomplete();
            if (s[1] == '?') {
                t.kind = kInstruction;
                if (close > 3) t.text.assign(s.substr(2, close - 3));
            } else {
                t.kind = kDeclaration;
            }
            consume(close + 1);
            return t;
        }
        case kModeComment: {
            const std::size_t close = s.find("*/", from(1));
            if (close == npos) return incomplete();
            t.kind = kComment;
            if (close > 2) t.text.assign(s.substr(2, close - 2));
            consume(close + 2);
            return t;
        }
        case kModeEndTag: {
            const std::size_t close = s.find('>', from(2));
            if (close == npos) return incomplete();
            t.kind = kEndTag;
            t.text.assign(s.substr(2, close - 2));
            consume(close + 1);
            return t;
        }
        case kModeStartTag: {
            const std::size_t stop = s.find_first_of("> ", from(1));
            if (stop == npos) return incomplete();
            t.kind = kStartTag;
            if (s[stop] == '>' && s[stop - 1] == '/' && stop >= 2) {
                t.kind = kEmptyElement;
                t.text.assign(s.substr(1, stop - 2));
            } else if (s[stop] == ' ' && s[stop - 1] == '/' && stop >= 2 &&
                       s.find_first_not_of(" ", stop) != npos &&
                       s[s.find_first_not_of(" ", stop)] == '>') {
                // "<a/ >": blanks between the "/" of an empty element and its ">".
                t.kind = kEmptyElement;
                t.text.assign(s.substr(1, stop - 2));
                consume(s.find_first_not_of(" ", stop) + 1);
                return t;
            } else {
                t.text.assign(s.substr(1, stop - 1));
                t.tag_closed = s[stop] == '>';
            }
            consume(stop + 1);
            return t;
        }
        case kModeAttribute: {
            if (s[0] == '>') {
                t.kind = kTagEnd;
                consume(1);
                return t;
            }
            if (s.size() >= 2 && s[0] == '/' && s[1] == '>') {
                t.kind = kEmptyTagEnd;
                consume(2);
                return t;
            }
            const std::size_t stop = s.find_first_of("= >");
            if (stop == npos) return incomplete();
            if (s[stop] != '=') {
                // A word without "=": an attribute without value.
                t.kind = kAttribute;
                t.value = "_NOVALUE_";
                if (s[stop] == ' ') {
                    t.text.assign(s.substr(0, stop));
                } else if (stop >= 1 && s[stop - 1] == '/') {
                    t.text.assign(s.substr(0, stop - 1));
                    t.tag_closed = t.element_closed = true;
                } else {
                    t.text.assign(s.substr(0, stop));
                    t.tag_closed = true;
                }
                consume(stop + 1);
                return t;
            }
            // The character after "=" opens the value, whatever it is; a value in single quotes
            // ends at a single quote, any other at a double quote not preceded by a backslash.
            if (stop + 1 >= s.size()) return incomplete();
            const char quote = s[stop + 1] == '\'' ? '\'' : '"';
            std::size_t close = stop + 2;
            for (;;) {
                close = s.find(quote, close);
                if (close == npos || s[close - 1] != '\\') break;
                ++close;
            }
            if (close == npos) return incomplete();
            const std::size_t after = close + 1;
            std::size_t end;
            if (after < s.size() && s[after] == ' ') {
                end = after + 1;
            } else if (after < s.size() && s[after] == '>') {
                t.tag_closed = true;
                end = after + 1;
            } else if (after + 1 < s.size() && s[after] == '/' && s[after + 1] == '>') {
                t.tag_closed = t.element_closed = true;
                end = after + 2;
            } else {
                t.tag_closed = t.element_closed = false;
                return incomplete();
            }
            t.kind = kAttribute;
            t.text.assign(s.substr(0, stop));
            t.value.assign(s.substr(stop + 2, close - stop - 2));
            consume(end);
            return t;
        }
        case kModeText: {
            std::size_t at = from(0);
            for (;;) {
                at = s.find_first_of("</", at);
                if (at == npos || s[at] == '<' || (at + 1 < s.size() && s[at + 1] == '*')) break;
                ++at;
            }
            if (at == npos || at + 1 >= s.size()) return incomplete();
            t.kind = kText;
            t.text.assign(s.substr(0, at));
            consume(at);
            return t;
        }
    }
    return incomplete();
}

QMXXmlNode* QMXXmlReader::Append(QMXXmlNodeType type) {
    auto* node = new QMXXmlNode(type);
    open_->AppendChild(node);
    return node;
}

void QMXXmlReader::Act(Token& token) {
    switch (token.kind) {
        case kEmptyElement:
            Append(ELEMENT)->name_.swap(token.text);
            break;
        case kStartTag: {
            QMXXmlNode* element = Append(ELEMENT);
            element->name_.swap(token.text);
            open_ = element;
            open_lines_.push_back(token_line_);
            break;
        }
        case kEndTag:
            // An end tag closes the open element whatever its name (at the root it is ignored); one
            // of another name, or none to close, is damage.
            if (open_->parent_ == nullptr) {
                NoteDamage("the end tag \"</" + token.text + ">\" on line " + std::to_string(token_line_) +
                           " closes no element");
                break;
            }
            if (token.text != open_->name_) {
                NoteDamage("the end tag \"</" + token.text + ">\" on line " + std::to_string(token_line_) +
                           " does not match the open element <" + open_->name_ + "> of line " +
                           std::to_string(open_lines_.back()));
            }
            CloseOpenElement();
            break;
        case kEmptyTagEnd:
            if (open_->parent_ != nullptr) CloseOpenElement();
            break;
        case kAttribute: {
            QMXXmlNode* attribute = Append(ATTRIBUTE);
            attribute->name_ = token.text;
            attribute->value_ = token.value;
            DecodeReferences(attribute->value_, false);
            if (attribute->name_ == "id") doc_.SetIdEntry(attribute->value_, open_);
            if (token.element_closed && open_->parent_ != nullptr) CloseOpenElement();
            break;
        }
        case kText:
            DecodeReferences(token.text, true);
            Append(TEXT)->value_.swap(token.text);
            break;
        case kComment:
            if (const std::string_view tag = EndTagLeavingComment(token.text); !tag.empty()) {
                NoteDamage("the comment (\"/*\") that begins on line " + std::to_string(token_line_) +
                           " takes in the end tag \"" + std::string(tag) + "\"");
            }
            DecodeReferences(token.text, true);
            Append(COMMENT)->value_.swap(token.text);
            break;
        case kInstruction:
            if (token.text.compare(0, 4, "xml ") != 0) {
                DecodeReferences(token.text, true);
                Append(PROCESSING_INSTRUCTION)->value_.swap(token.text);
            }
            break;
        default:
            break;
    }
}

std::unique_ptr<QMXXmlClass> QMXXmlClass::Load(const std::string& path) {
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForReading(path, false, 3);
    if (!file) return nullptr;
    auto doc = std::make_unique<QMXXmlClass>();
    doc->file_name_ = path;
    QMXXmlReader reader(*doc);
    std::string line;
    while (file->ReadString(line)) reader.ReadLine(line);
    // A file that cannot be read to its end is no document: the part read would look complete,
    // and saving it would replace the whole file.
    if (std::ferror(file->GetStream()) != 0) return nullptr;
    file->Close();
    doc->unclosed_comment_line_ = reader.UnclosedCommentLine();
    doc->damage_ = reader.Damage();
    return doc;
}

// ---- Writing ----

namespace {

// Collects the text and writes it in chunks; remembers the first failed write.
class ChunkWriter {
public:
    explicit ChunkWriter(QMXTextFile& file) : file_(file) { out_.reserve(kWriteChunk + 4096); }
    std::string& out() { return out_; }
    void MaybeFlush() {
        if (out_.size() >= kWriteChunk) Flush();
    }
    void Flush() {
        if (!out_.empty() && !file_.WriteString(out_)) ok_ = false;
        out_.clear();
    }
    bool ok() const { return ok_; }

private:
    QMXTextFile& file_;
    std::string out_;
    bool ok_ = true;
};

bool HasContent(const QMXXmlNode* element) {
    for (const QMXXmlNode* c = element->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        if (c->GetType() != ATTRIBUTE) return true;
    }
    return false;
}

void WriteTree(const QMXXmlNode& root, ChunkWriter& writer) {
    std::string& out = writer.out();
    auto indent = [&out](int depth) { out.append(static_cast<std::size_t>(depth), '\t'); };
    QMXXmlWalk(
        root,
        [&](const QMXXmlNode* node, int depth) {
            switch (node->GetType()) {
                case ELEMENT: {
                    indent(depth);
                    out += '<';
                    out += node->GetName();
                    for (const QMXXmlNode* a = node->GetFirstChild(); a != nullptr; a = a->GetNextSibling()) {
                        if (a->GetType() != ATTRIBUTE) continue;
                        out += ' ';
                        out += a->GetName();
                        out += "=\"";
                        AppendEscaped(out, a->GetValue());
                        out += '"';
                    }
                    const bool content = HasContent(node);
                    out += content ? ">\n" : "/>\n";
                    writer.MaybeFlush();
                    return content;
                }
                case TEXT:
                    indent(depth);
                    AppendTextEscaped(out, node->GetValue());
                    out += '\n';
                    break;
                case COMMENT:
                    indent(depth);
                    out += "/* ";
                    AppendTextEscaped(out, node->GetValue());
                    out += " */\n";
                    break;
                case PROCESSING_INSTRUCTION:
                    indent(depth);
                    out += "<? ";
                    AppendTextEscaped(out, node->GetValue());
                    out += " ?>\n";
                    break;
                default:  // root and attribute nodes are not written on their own
                    return false;
            }
            writer.MaybeFlush();
            return true;
        },
        [&](const QMXXmlNode* node, int depth) {
            if (node->GetType() != ELEMENT) return;
            indent(depth);
            out += "</";
            out += node->GetName();
            out += ">\n";
            writer.MaybeFlush();
        });
}

}  // namespace

bool QMXXmlClass::Save(const std::string& path) {
    std::string target = path.empty() ? file_name_ : path;
    if (target.empty()) return false;
    // A save through a link writes the file the link names (the link stays); a link that names
    // nothing is refused.
    if (IsSymbolicLink(target)) {
        std::error_code failure;
        const std::filesystem::path named = std::filesystem::canonical(target, failure);
        if (failure) return false;
        target = named.string();
    }
    // A read-only file is not replaced: the user is told as when it cannot be opened for writing,
    // and may make it writable and retry. The new file keeps the old one's permissions.
    struct stat old {};
    bool existed = ::stat(target.c_str(), &old) == 0;
    while (existed && S_ISREG(old.st_mode) && (old.st_mode & 0222) == 0) {
        if (!AskRetryWriting(target, EACCES)) return false;
        existed = ::stat(target.c_str(), &old) == 0;
    }
    // The old file is replaced only by a completely written new one.
    const std::string temp = target + ".tmp";
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForWriting(temp, false, 3);
    if (!file) return false;

    ChunkWriter writer(*file);
    writer.out() += "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n";
    if (!dtd_name_.empty() && root_->first_child_ != nullptr) {
        writer.out() += "<!DOCTYPE " + root_->first_child_->name_ + " SYSTEM \"" + dtd_name_ + "\">\n";
    }
    WriteTree(*root_, writer);
    writer.Flush();
    const bool closed = file->Close();
    const bool permissions = !existed || ::chmod(temp.c_str(), old.st_mode & 07777) == 0;
    if (writer.ok() && closed && permissions && qmxwin::file_rename(temp, target) == 0) return true;
    qmxwin::file_remove(temp);
    return false;
}
