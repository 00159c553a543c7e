// The testing component's interface key conversion, its combined statement lists and its
// statistics.
#include "QMXComponent.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXConfiguration.h"
#include "QMXTestCase.h"
#include "SourceInterface.h"

#include <unordered_set>

namespace {

// Moves the entry under the old key (when the old map has it) to the new map under the new key.
void MoveEntry(QMXInterfaceMap& from, QMXInterfaceMap& to, const std::string& oldKey,
               const std::string& newKey) {
    QMXInterfaceItem* item = FindInterfaceItem(from, oldKey);
    if (item == nullptr)
        return;
    // The selection is copied before the removal, because item must not be used once its entry is
    // gone.
    const std::string selection = item->GetSelection();
    RemoveInterfaceItem(from, oldKey);
    SetInterfaceItem(to, newKey, selection);
}

// The reference key of a member: its element's key; for a member copied from a base class into
// a class with a model element, the metaclass, the class's full path, "||" and the rest.
std::string MemberReferenceKey(QMX2RhapsodyInterface& facade, const CppEntity& member,
                               bool inherited, const CppClass& owner) {
    // With the class path "P::D", an inherited member's key "M|x|y" becomes "M|P::D||x|y". The
    // text after the first bar is kept whole, further bars included; a key without a bar, "M",
    // gives "M|P::D||".
    const std::string key = facade.GetElementKey(member.GetModelElement());
    if (!inherited || !owner.GetModelElement())
        return key;
    const std::size_t bar = key.find('|');
    const std::string metaClass = key.substr(0, bar);
    const std::string rest = bar == std::string::npos ? std::string() : key.substr(bar + 1);
    return metaClass + "|" + facade.GetFullPathName(owner.GetModelElement()) + "||" + rest;
}

// The statement identity of a covered-statement line (its first two "||" fields joined by "||")
// and the rest behind them.
void SplitStatement(const std::string& line, std::string& identity, std::string& rest) {
    // "a||b||c||d" splits into the identity "a||b" and the rest "c||d". A line without a
    // separator, "a", gives the identity "a||" and an empty rest, so an identity has its separator
    // in either case.
    const std::size_t first = line.find("||");
    const std::string a = line.substr(0, first);
    const std::string afterA = first == std::string::npos ? std::string() : line.substr(first + 2);
    const std::size_t second = afterA.find("||");
    const std::string b = afterA.substr(0, second);
    rest = second == std::string::npos ? std::string() : afterA.substr(second + 2);
    identity = a + "||" + b;
}

}  // namespace

// Empties the old map step by step into newMap: first the classes, each followed by its routines
// and event receptions, then the entries that already have a source model key. What is left in the
// old map afterwards matched nothing, and GetInfoText reports exactly that remainder.
void QMXComponent::ConvertInterfaceMap(bool provided, QMXInterfaceMap& newMap) {
    QMXInterfaceMap& old = provided ? *providedInterface : *requiredInterface;
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    std::vector<CppEntity*> classes;
    ApplyInterfaceFilter(true, classes);
    for (CppEntity* entity : classes) {
        auto* cls = dynamic_cast<CppClass*>(entity);
        if (cls == nullptr || !cls->GetModelElement() || facade == nullptr)
            continue;
        MoveEntry(old, newMap, facade->GetElementKey(cls->GetModelElement()), cls->GetKey());

        std::vector<CppRoutine*> routines;
        GetRoutines(routines, cls->GetKey(), 0, true);
        for (CppRoutine* routine : routines) {
            if (!routine->GetModelElement())
                continue;
            // The old map knows an inherited member under the class that inherits it, not under
            // its base class, so the key is built with the current class as owner.
            const std::string routineKey =
                MemberReferenceKey(*facade, *routine, routine->isInherited, *cls);
            MoveEntry(old, newMap, routineKey, routine->GetKey());
            // Argument entries are converted for the provided map alone; in the required map such
            // an entry gets a new key neither here nor for the receptions below.
            if (provided)
                MoveArguments(old, newMap, routineKey, routine->GetKey());
        }
        std::vector<CppEventReception*> receptions;
        GetEventReceptions(receptions, cls->GetKey(), false);
        for (CppEventReception* reception : receptions) {
            if (!reception->GetModelElement())
                continue;
            const std::string receptionKey =
                MemberReferenceKey(*facade, *reception, reception->isInherited, *cls);
            MoveEntry(old, newMap, receptionKey, reception->GetKey());
            if (provided)
                MoveArguments(old, newMap, receptionKey, reception->GetKey());
        }
    }
    // An entry already under an entity key of the source model stays as it is: it needs no
    // conversion and must not be lost.
    for (auto it = old.begin(); it != old.end();) {
        if (sourceModel_ && sourceModel_->GetEntity(it->first) != nullptr) {
            // The entry is copied to newMap before the erase, which invalidates the iterator;
            // erase then returns the next position to go on from.
            SetInterfaceItem(newMap, it->first, it->second->GetSelection());
            it = old.erase(it);
        } else {
            ++it;
        }
    }
}

// Moves the entries of one member's arguments. The two keys name the same member: the reference
// key builds the old argument key, "Argument|", member key, "|", argument key, while memberKey
// finds the arguments in the code model.
void QMXComponent::MoveArguments(QMXInterfaceMap& old, QMXInterfaceMap& newMap,
                                 const std::string& memberReferenceKey,
                                 const std::string& memberKey) {
    // ConvertInterfaceMap gets here only after it has found a facade, so the pointer is used
    // without another test.
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    std::vector<CppArgument*> arguments;
    GetArguments(arguments, memberKey, false);
    for (CppArgument* argument : arguments) {
        if (!argument->GetModelElement())
            continue;
        MoveEntry(old, newMap,
                  "Argument|" + memberReferenceKey + "|" +
                      facade->GetElementKey(argument->GetModelElement()),
                  argument->GetKey());
    }
}

// Returns -1 when synchronizing with the code fails, with text untouched, 0 when the header was
// written and 1 when there was nothing to report. The call also changes the component: both
// interface maps are replaced by their converted forms and the statistics are renewed.
int QMXComponent::GetInfoText(std::string& text) {
    if (!SynchWithCode())
        return -1;
    bool pending = true;
    const std::string header =
        "QMX Testing Component " + NAME + " for Code Generation Configuration " + RHAP_CONF_NAME + "\n";
    for (const bool provided : {true, false}) {
        auto converted = std::make_unique<QMXInterfaceMap>();
        ConvertInterfaceMap(provided, *converted);
        std::unique_ptr<QMXInterfaceMap>& map = provided ? providedInterface : requiredInterface;
        // After the conversion this map holds just the entries that found no counterpart, and
        // these are listed. They are dropped with the old map below, so a second call does not
        // list them again.
        if (!map->empty()) {
            if (pending)
                text += header;
            pending = false;
            text += provided ? "Input Interface\n" : "Traced Instances and Messages\n";
            for (const auto& [key, item] : *map)
                text += "\t" + key + "\t" + item->GetSelection() + "\n";
            text += "\n";
        }
        map = std::move(converted);
    }
    std::vector<QMXConfiguration*> configurations;
    GetConfigurations(configurations);
    for (QMXConfiguration* configuration : configurations) {
        std::string own;
        // The header is written once, before the first section that needs it, whether that comes
        // from an interface map or from a configuration.
        if (configuration->GetInfoText(own) == 0 && pending) {
            text += header;
            pending = false;
        }
        text += own;
    }
    UpdateStatistics();
    return pending ? 1 : 0;
}

// Collects the covered statements of the configurations, each identity once. Entries already in
// list are not consulted, unlike in GetStatements, so a filled list can receive an identity it
// already has.
void QMXComponent::GetStatements2(std::vector<std::string>& list, bool wholeLines) {
    std::unordered_set<std::string> seen;
    std::vector<QMXConfiguration*> configurations;
    GetConfigurations(configurations);
    std::vector<std::string> lines;
    std::string identity, rest;
    for (QMXConfiguration* configuration : configurations) {
        lines.clear();
        configuration->GetStatements2(lines);
        for (const std::string& line : lines) {
            SplitStatement(line, identity, rest);
            // The first configuration that reports a statement wins; the rest field of later lines
            // with the same identity is lost.
            if (!seen.insert(identity).second)
                continue;
            // A whole line is put together again from its parts, so a line without a rest, "a||b",
            // comes out as "a||b||".
            list.push_back(wholeLines ? identity + "||" + rest : identity);
        }
    }
}

// Appends the statements that no configuration covers. A statement left open in one configuration
// but covered in another is thereby not reported.
void QMXComponent::GetStatements(std::vector<std::string>& list) {
    std::vector<std::string> identities;
    GetStatements2(identities, false);
    std::unordered_set<std::string> excluded(identities.begin(), identities.end());
    // What the caller already has in list counts as excluded too. The set then grows with each
    // line appended, which removes duplicates between configurations. Lines are compared whole
    // with the covered identities.
    excluded.insert(list.begin(), list.end());
    std::vector<QMXConfiguration*> configurations;
    GetConfigurations(configurations);
    std::vector<std::string> lines;
    for (QMXConfiguration* configuration : configurations) {
        lines.clear();
        configuration->GetStatements(lines);
        for (const std::string& line : lines)
            if (excluded.insert(line).second)
                list.push_back(line);
    }
}

// Counts distinct goals, not test cases. Goals of type "Code" have sets of their own; the other
// types share the model sets.
void QMXComponent::UpdateStatistics() {
    std::vector<QMXTestCase*> testCases;
    GetTestCases(testCases);
    std::unordered_set<std::string> modelGoals, codeGoals, modelSolved, codeSolved;
    for (QMXTestCase* testCase : testCases) {
        const bool code = testCase->TYPE == "Code";
        std::string goal;
        // Test cases of type "Operation" are counted by the entity they cover, so three of them
        // for one operation make one goal.
        if (testCase->TYPE == "Operation")
            goal = testCase->COVERED_ENTITY_KEY;
        else if (code)
            goal = testCase->CONTEXT_BROWSER_NAME + testCase->KEY;
        else
            goal = testCase->KEY;
        (code ? codeGoals : modelGoals).insert(goal);
        // One solved test case is enough for its goal: with three for the same goal and one of
        // them solved, both the goal count and the solved count rise by one.
        if (testCase->STATUS == "solved")
            (code ? codeSolved : modelSolved).insert(goal);
    }
    goalStatistics[kStatGoals] = modelGoals.size();
    goalStatistics[kStatCodeGoals] = codeGoals.size();
    goalStatistics[kStatSolvedGoals] = modelSolved.size();
    goalStatistics[kStatSolvedCodeGoals] = codeSolved.size();
    // Both lists start empty, so their sizes are the numbers of distinct covered statements and of
    // distinct statements without coverage.
    std::vector<std::string> covered, uncovered;
    GetStatements2(covered, true);
    GetStatements(uncovered);
    goalStatistics[kStatReachedStatements] = covered.size();
    goalStatistics[kStatUnreachedStatements] = uncovered.size();
}
