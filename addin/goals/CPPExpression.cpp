// Parsing and evaluation of the decisions of the condition list.
#include "CPPExpression.h"

#include <cctype>
#include <cstdlib>

namespace {

bool IsExpressionBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsExpressionBlank(text[begin])) ++begin;
    while (end > begin && IsExpressionBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

void TrimLeft(std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsExpressionBlank(text[begin])) ++begin;
    text.erase(0, begin);
}

// Whether the "(" at the front is the one the last ")" closes.
bool IsEnclosed(const std::string& text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        else if (text[i] == ')') --depth;
        if (depth < 1) return i + 1 == text.size();
    }
    return false;
}

bool IsOperator(const std::string& token) { return token == "&&" || token == "||"; }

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

std::string CPPExpression::NextToken(std::string& text) {
    std::string token;
    if (text.empty()) return token;
    if (text[0] == '|' || text[0] == '&') {
        token = text.substr(0, 2);
        text.erase(0, token.size());
    } else if (text[0] == '!') {
        token = "!";
        text.erase(0, 1);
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
        token = Trimmed(text.substr(0, end));
        text.erase(0, end);
    }
    TrimLeft(text);
    return token;
}

CPPExpression::CPPExpression(const std::string& expression, const std::string& allocation) {
    std::string s = Trimmed(expression);
    while (IsEnclosed(s)) s = s.substr(1, s.size() - 2);

    const std::string k = NextToken(s);
    if (s.empty()) {
        label_ = WeightOf(k, allocation);
        return;
    }
    std::string j = NextToken(s);
    std::string h;
    while (!IsOperator(j) && !s.empty()) {
        h += j;
        j = NextToken(s);
    }
    if (j == "||") {
        kind_ = Or;
        label_ = "OR ";
        left_ = std::make_unique<CPPExpression>(k + h, allocation);
        right_ = std::make_unique<CPPExpression>(s, allocation);
        return;
    }
    std::string i = NextToken(s);
    std::string g;
    while (!IsOperator(i) && !s.empty()) {
        g += i;
        i = NextToken(s);
    }
    if (i == "||") {
        kind_ = Or;
        label_ = "OR ";
        left_ = std::make_unique<CPPExpression>(k + h + j + g, allocation);
        right_ = std::make_unique<CPPExpression>(s, allocation);
    } else if (j == "&&") {
        kind_ = And;
        label_ = "AND";
        left_ = std::make_unique<CPPExpression>(k + h, allocation);
        right_ = std::make_unique<CPPExpression>(g + i + s, allocation);
    } else if (k == "!") {
        kind_ = Not;
        label_ = "NOT";
        left_ = std::make_unique<CPPExpression>(h + j + g + i + s, allocation);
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
    const int weight = std::atoi(label_.c_str());
    return weight > 0 ? weight : 0;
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

int CPPExpression::GetVectorCode() const {
    switch (kind_) {
    case Not:
        return left_->GetVectorCode();
    case And:
    case Or:
        return right_->GetVectorCode() + left_->GetVectorCode();
    case Leaf:
        break;
    }
    // A leaf that names no condition has no digit of its own.
    int weight = Weight();
    if (weight == 0) return 0;
    int place = 1;
    while (weight > 1) {
        weight /= 2;
        place *= 3;
    }
    if (!evaluated_) return 2 * place;
    return value_ ? place : 0;
}

std::string CPPExpression::VectorToText(int code, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int digit = code % 3;
        text += digit == 0 ? '0' : digit == 1 ? '1' : '*';
        code /= 3;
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
