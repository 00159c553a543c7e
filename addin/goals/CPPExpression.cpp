// Parsing and evaluation of the decisions of the condition list.
#include "CPPExpression.h"
#include "QMXTextUtil.h"

#include <cctype>
#include <climits>

namespace {

bool IsExpressionBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void TrimLeft(std::string_view& text) {
    while (!text.empty() && IsExpressionBlank(text.front())) text.remove_prefix(1);
}

// Whether the "(" at the front is the one the last ")" closes.
bool IsEnclosed(std::string_view text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        else if (text[i] == ')') --depth;
        if (depth < 1) return i + 1 == text.size();
    }
    return false;
}

bool IsOperator(std::string_view token) { return token == "&&" || token == "||"; }

// The weight that the allocation gives the condition name: the text after "name=" up to ";", where
// "name=" starts an entry (at the front or after a ";"), so that a name never matches the end of a
// longer one.
std::string WeightOf(const std::string& name, const std::string& allocation) {
    const std::string entry = name + "=";
    for (std::size_t at = allocation.find(entry); at != std::string::npos;
         at = allocation.find(entry, at + 1)) {
        if (at != 0 && allocation[at - 1] != ';') continue;
        const std::size_t begin = at + entry.size();
        const std::size_t end = allocation.find(';', begin);
        return allocation.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    return "";
}

}  // namespace

std::string_view CPPExpression::TakeToken(std::string_view& text) {
    std::string_view token;
    if (text.empty()) return token;
    if (text[0] == '|' || text[0] == '&') {
        token = text.substr(0, 2);
        text.remove_prefix(token.size());
    } else if (text[0] == '!') {
        token = text.substr(0, 1);
        text.remove_prefix(1);
    } else {
        int open = 0;
        int close = 0;
        std::size_t end = 0;
        for (; end < text.size(); ++end) {
            const char c = text[end];
            if ((c == '|' || c == '&') && open == close) break;
            if (c == '(') ++open;
            else if (c == ')') ++close;
        }
        token = Trim(text.substr(0, end));
        text.remove_prefix(end);
    }
    TrimLeft(text);
    return token;
}

std::string CPPExpression::NextToken(std::string& text) {
    std::string_view rest = text;
    const std::string token(TakeToken(rest));
    text.erase(0, text.size() - rest.size());
    return token;
}

CPPExpression::CPPExpression(const std::string& expression, const std::string& allocation)
    : CPPExpression(std::string_view(expression), allocation, 0, nullptr) {}

// Each node and each pair of parentheses around a node's text counts as a level, so that neither
// the recursion nor the repeated scans of the text grow with a hostile nesting.
CPPExpression::CPPExpression(std::string_view expression, const std::string& allocation, int depth,
                             bool* rootTooDeep) {
    // The root records a cut in its own flag; the nodes below record it in the root's. The root's
    // flag is reached only here, once its members exist (not through the delegating call).
    bool& tooDeep = rootTooDeep ? *rootTooDeep : tooDeep_;
    std::string_view s = Trim(expression);
    while (IsEnclosed(s) && depth < kMaxDepth) {
        s = s.substr(1, s.size() - 2);
        ++depth;
    }
    if (depth >= kMaxDepth) {
        tooDeep = true;
        return;
    }
    const auto child = [&](const std::string& text) {
        return std::unique_ptr<CPPExpression>(new CPPExpression(text, allocation, depth + 1, &tooDeep));
    };

    const std::string_view k = TakeToken(s);
    if (s.empty()) {
        label_ = WeightOf(std::string(k), allocation);
        return;
    }
    std::string_view j = TakeToken(s);
    std::string h;
    while (!IsOperator(j) && !s.empty()) {
        h += j;
        j = TakeToken(s);
    }
    if (j == "||") {
        kind_ = Or;
        label_ = "OR ";
        left_ = child(std::string(k) + h);
        right_ = child(std::string(s));
        return;
    }
    std::string_view i = TakeToken(s);
    std::string g;
    while (!IsOperator(i) && !s.empty()) {
        g += i;
        i = TakeToken(s);
    }
    if (i == "||") {
        kind_ = Or;
        label_ = "OR ";
        left_ = child(std::string(k) + h + std::string(j) + g);
        right_ = child(std::string(s));
    } else if (j == "&&") {
        kind_ = And;
        label_ = "AND";
        left_ = child(std::string(k) + h);
        right_ = child(g + std::string(i) + std::string(s));
    } else if (k == "!") {
        kind_ = Not;
        label_ = "NOT";
        h.append(j).append(g).append(i).append(s);
        left_ = child(h);
    }
    // Otherwise no operator follows the first operand: a leaf without a label.
}

CPPExpression::~CPPExpression() = default;

void CPPExpression::Reset() {
    evaluated_ = false;
    value_ = false;
    if (left_) left_->Reset();
    if (right_) right_->Reset();
}

int CPPExpression::Weight() const {
    // The leading digits, as atoi reads them, without overflow: a weight beyond int is no weight.
    long long weight = 0;
    std::size_t at = 0;
    while (at < label_.size() && IsExpressionBlank(label_[at])) ++at;
    if (at < label_.size() && label_[at] == '+') ++at;
    for (; at < label_.size() && std::isdigit(static_cast<unsigned char>(label_[at])) != 0; ++at) {
        weight = weight * 10 + (label_[at] - '0');
        if (weight > INT_MAX) return 0;
    }
    return static_cast<int>(weight);
}

bool CPPExpression::Evaluate(unsigned offset, bool reset) {
    if (reset) Reset();
    if (label_.empty()) return false;
    switch (kind_) {
    case Leaf: {
        // A weight of 0 (or none that reads as a number) names no condition: such a leaf is
        // treated like an unknown name instead of dividing by it.
        const int weight = Weight();
        if (weight == 0) return false;
        evaluated_ = true;
        value_ = ((offset / static_cast<unsigned>(weight)) % 2) == 1;
        break;
    }
    case Not:
        evaluated_ = true;
        value_ = !left_->Evaluate(offset, false);
        break;
    case And:
        evaluated_ = true;
        value_ = left_->Evaluate(offset, false) && right_->Evaluate(offset, false);
        break;
    case Or:
        evaluated_ = true;
        value_ = left_->Evaluate(offset, false) || right_->Evaluate(offset, false);
        break;
    }
    return value_;
}

int CPPExpression::GetVectorCode() const { return static_cast<int>(VectorCode()); }

// Unsigned: weights and repeated names that the tool never writes wrap around instead of
// overflowing.
unsigned CPPExpression::VectorCode() const {
    switch (kind_) {
    case Not:
        return left_->VectorCode();
    case And:
    case Or:
        return right_->VectorCode() + left_->VectorCode();
    case Leaf:
        break;
    }
    // A leaf that names no condition has no digit of its own.
    int weight = Weight();
    if (weight == 0) return 0;
    unsigned place = 1;
    while (weight > 1) {
        weight /= 2;
        place *= 3;
    }
    if (!evaluated_) return 2 * place;
    return value_ ? place : 0;
}

std::string CPPExpression::VectorToText(int code, int count) {
    std::string text;
    auto digits = static_cast<unsigned>(code);
    for (int i = 0; i < count; ++i) {
        const unsigned digit = digits % 3;
        text += digit == 0 ? '0' : digit == 1 ? '1' : '*';
        digits /= 3;
    }
    return text;
}

std::string CPPExpression::Print(int depth) const {
    std::string text;
    for (int i = 1; i < depth; ++i) text += "     ";
    if (depth > 0) text += "|____";
    text += label_ + "\n";
    if (kind_ >= Not) text += left_->Print(depth + 1);
    if (kind_ >= And) text += right_->Print(depth + 1);
    return text;
}
