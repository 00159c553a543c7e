// Texts of the tree items of project objects and statement lines.
#include "QMXBrowserItem.h"

#include "QMXAbstractComponent.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"

#include <algorithm>
#include <cctype>

QMXBrowserItem::QMXBrowserItem(QMXAbstractCC* object_) : object(object_) {
    if (!object)
        return;
    const std::uint64_t* counts = object->goalStatistics;
    switch (object->GetType()) {
    case 1:
        kind = kComponent;
        label = object->NAME + " using " + static_cast<QMXAbstractComponent*>(object)->RHAP_CONF_NAME;
        sortKey = name = object->NAME;
        itemKey = "QMX_COMPONENT_" + object->NAME;
        image = 1;
        break;
    case 2:
        kind = kConfiguration;
        label = sortKey = name = object->NAME;
        itemKey = "QMX_CONFIGURATION_" + object->NAME;
        image = 2;
        break;
    case 3: {
        auto* testCase = static_cast<QMXTestCase*>(object);
        kind = kTestCase;
        sortKey = testCase->BROWSER_NAME;
        if (std::size_t tilde = sortKey.find('~'); tilde != std::string::npos)
            sortKey.erase(tilde, 1);
        name = testCase->BROWSER_NAME;
        image = testCase->BMP_NUM;
        break;
    }
    default:
        return;
    }
    goalCounts[0] = static_cast<std::int64_t>(counts[0]);
    goalCounts[1] = static_cast<std::int64_t>(counts[1]);
    goalCounts[2] = static_cast<std::int64_t>(counts[4] + counts[5]);
    goalCounts[3] = static_cast<std::int64_t>(counts[2]);
    goalCounts[4] = static_cast<std::int64_t>(counts[3]);
    goalCounts[5] = static_cast<std::int64_t>(counts[4]);
}

QMXBrowserItem::QMXBrowserItem(const std::string& statementLine) {
    std::string rest = statementLine;
    const std::string lineNumber = SplitAtFirst(rest, "|");
    const std::string filePath = SplitAtFirst(rest, "|");
    const std::string statement = SplitAtFirst(rest, "||");
    std::string context = SplitAtFirst(rest, "||");
    statementRest = rest;
    infoText = "Statement\n  " + statement + " in Line " + lineNumber + "\n  ";

    std::string owner;
    if (context.rfind("Transition", 0) != 0 && context.rfind("State", 0) != 0) {
        SplitAtFirst(context, "|");
        SplitAtFirst(context, "|");
        owner = context.size() > 2 ? context.substr(2) : std::string();
    } else {
        SplitAtFirst(context, "|");
        owner = SplitAtFirst(context, "|");
        if (std::size_t colon = owner.rfind(':'); colon != std::string::npos)
            owner = owner.substr(colon + 1);
    }
    if (!owner.empty()) {
        infoText += "of Class " + owner;
    } else {
        // The file's name without its folder (either separator).
        const std::size_t cut = filePath.find_last_of("/\\");
        infoText += "of File " + (cut == std::string::npos ? filePath : filePath.substr(cut + 1));
    }
    kind = kStatement;
    label = infoText;
    label.erase(std::remove(label.begin(), label.end(), '\n'), label.end());
    sortKey = "zzzz" + lineNumber + "_" + statement;
    name = "Statement";
    image = 28;
    goalCounts[2] = 1;
}

namespace {

int CompareNoCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

const std::string& TypeOf(QMXAbstractCC* object) {
    static const std::string none;
    return object->GetType() == 3 ? static_cast<QMXTestCase*>(object)->TYPE : none;
}

}  // namespace

int CompareByKindAndName(std::uintptr_t a, std::uintptr_t b) {
    const auto* x = reinterpret_cast<const QMXBrowserItem*>(a);
    const auto* y = reinterpret_cast<const QMXBrowserItem*>(b);
    if (x == nullptr || y == nullptr)
        return 0;
    if (x->kind != y->kind)
        return x->kind < y->kind ? -1 : 1;
    return CompareNoCase(x->sortKey, y->sortKey);
}

int CompareBySolveState(std::uintptr_t a, std::uintptr_t b) {
    const auto* x = reinterpret_cast<const QMXBrowserItem*>(a);
    const auto* y = reinterpret_cast<const QMXBrowserItem*>(b);
    if (x == nullptr || y == nullptr)
        return 0;
    if (x->solveState != y->solveState)
        return x->solveState > y->solveState ? -1 : 1;
    if ((x->object == nullptr) != (y->object == nullptr))
        return x->object != nullptr ? -1 : 1;
    if (x->object == nullptr)
        return CompareNoCase(x->sortKey, y->sortKey);
    const std::string& tx = TypeOf(x->object);
    const std::string& ty = TypeOf(y->object);
    const bool cx = tx.rfind("Code", 0) == 0;
    const bool cy = ty.rfind("Code", 0) == 0;
    if (cx != cy)
        return cx ? 1 : -1;
    if (const int byType = CompareNoCase(tx, ty); byType != 0)
        return byType;
    return CompareNoCase(x->sortKey, y->sortKey);
}
