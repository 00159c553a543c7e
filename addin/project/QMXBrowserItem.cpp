// Texts of the tree items of project objects and statement lines.
#include "QMXBrowserItem.h"

#include "QMXAbstractComponent.h"
#include "QMXImages.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"

#include <algorithm>
#include <cctype>

// Builds the records behind the tree items: one constructor fills them from a project object, the
// other from one line of a statement list. The object's type picks the texts, key and image, and
// SetGoalCounts then copies its statistics; a null object leaves an empty item, and an unlisted
// type keeps just the object pointer. The statement constructor cuts its line at separators and
// has no object. The two compare functions later order finished items by kind, sortKey, solveState
// and the test case's TYPE, which TypeOf supplies.
QMXBrowserItem::QMXBrowserItem(QMXAbstractCC* object_) : object(object_) {
    if (!object)
        return;
    switch (object->GetType()) {
    case kComponentType:
        kind = kComponent;
        label = object->NAME + " using " + static_cast<QMXAbstractComponent*>(object)->RHAP_CONF_NAME;
        sortKey = name = object->NAME;
        itemKey = "QMX_COMPONENT_" + object->NAME;
        image = kImageComponent;
        break;
    case kConfigurationType:
        kind = kConfiguration;
        label = sortKey = name = object->NAME;
        itemKey = "QMX_CONFIGURATION_" + object->NAME;
        image = kImageConfiguration;
        break;
    case kTestCaseType: {
        auto* testCase = static_cast<QMXTestCase*>(object);
        kind = kTestCase;
        // The sort key drops the first '~' of BROWSER_NAME while name keeps it, so "~Foo" sorts
        // beside "Foo".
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
    SetGoalCounts(*object);
}

void QMXBrowserItem::SetGoalCounts(const QMXAbstractCC& object) {
    const std::uint64_t* s = object.goalStatistics;
    auto count = [s](int at) { return static_cast<std::int64_t>(s[at]); };
    goalCounts[kCountGoals] = count(QMXAbstractCC::kStatGoals);
    goalCounts[kCountCodeGoals] = count(QMXAbstractCC::kStatCodeGoals);
    // The statistics hold reached and unreached statements apart, so the total is their sum: 3
    // reached and 2 unreached give 5.
    goalCounts[kCountStatements] =
        count(QMXAbstractCC::kStatReachedStatements) + count(QMXAbstractCC::kStatUnreachedStatements);
    goalCounts[kCountSolvedGoals] = count(QMXAbstractCC::kStatSolvedGoals);
    goalCounts[kCountSolvedCodeGoals] = count(QMXAbstractCC::kStatSolvedCodeGoals);
    goalCounts[kCountReachedStatements] = count(QMXAbstractCC::kStatReachedStatements);
}

QMXBrowserItem::QMXBrowserItem(const std::string& statementLine) {
    std::string rest = statementLine;
    // The line reads number|file|statement||context||remainder. The cuts must run in this order,
    // as each one takes its piece off the front of rest.
    const std::string lineNumber = SplitAtFirst(rest, "|");
    const std::string filePath = SplitAtFirst(rest, "|");
    const std::string statement = SplitAtFirst(rest, "||");
    std::string context = SplitAtFirst(rest, "||");
    statementRest = rest;
    infoText = "Statement\n  " + statement + " in Line " + lineNumber + "\n  ";

    std::string owner;
    // A context beginning with "Transition" or "State" carries the owner in its second field, and
    // the text after the last ':' is taken: "State|P::C|x" gives "C". Other contexts carry it in
    // what follows the second '|', behind two leading characters.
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
    // The "zzzz" prefix moves statements behind ordinary names where sort keys are compared
    // without the kind.
    sortKey = "zzzz" + lineNumber + "_" + statement;
    name = "Statement";
    image = kImageStatement;
    goalCounts[kCountStatements] = 1;
}

namespace {

const std::string& TypeOf(const QMXBrowserItem& item) {
    // A static empty string lets the function return a reference for items without a test case
    // too.
    static const std::string none;
    if (item.object != nullptr && item.object->GetType() == kTestCaseType)
        return static_cast<const QMXTestCase*>(item.object)->TYPE;
    return none;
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
    const bool xo = x->object != nullptr;
    const bool yo = y->object != nullptr;
    if (xo != yo)
        return xo ? -1 : 1;
    if (xo) {
        const std::string& xt = TypeOf(*x);
        const std::string& yt = TypeOf(*y);
        const bool xc = xt.rfind("Code", 0) == 0;
        const bool yc = yt.rfind("Code", 0) == 0;
        // Tested before the plain text comparison, which would put "Code" ahead of "Operation";
        // here "Operation" comes first.
        if (xc != yc)
            return xc ? 1 : -1;
        if (int c = CompareNoCase(xt, yt); c != 0)
            return c;
    }
    return CompareNoCase(x->sortKey, y->sortKey);
}
