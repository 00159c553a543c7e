// The interaction-occurrence tree of an SD instance: the expansion of the bound diagram into tree
// nodes, tree locations on the receiving lifelines and records of the receiving test component
// classes, and the instance's operations on those records.
//
// The expansion walks the diagram's locations in vector order and descends into a referenced
// diagram where its occurrence begins. It keeps the diagrams on its current path and never enters
// one of them again (references may form a cycle through operands, which the diagram's own cycle
// check does not see). It remembers everything it made, so that a failed expansion can take it
// back: the instance is then as before the request (the lifelines excepted, which are made once
// per path anyway) and a retry builds the same tree as a first request.
#include "VNPSDInstance.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPLifeline.h"
#include "VNPLocationInIOTN.h"
#include "VNPLocationOfTestComponentClassInIOTN.h"
#include "VNPReports.h"
#include "VNPSD.h"
#include "VNPSDGeneralMessage.h"
#include "VNPSDInteractionOccurrence.h"
#include "VNPSDInteractionOccurrenceTreeNode.h"
#include "VNPSDLocation.h"
#include "VNPTestCase.h"
#include "VNPTestCaseBehaviorSD.h"
#include "VNPTestComponentClass.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace VNPADT {

namespace {

const char kFile[] = "VNPSDInstance.cpp";

// What follows each reference id of a node path. The path is pasted between the quotation marks
// of a string literal of the generated test code, where each id is to be followed by the character
// with code 1. Java writes that as the escape \1. C and C++ need the nine characters " "\x1" ":
// they close the literal, give the character as a literal of its own and open the next one, so
// that a following id (which may start with a hex digit) is not read as part of the escape.
const char kJavaSeparator[] = "\\1";
const char kCSeparator[] = "\" \"\\x1\" \"";

// A factory of the expansion gave null (it has reported why), or an id or path could not be
// stored: the expansion cannot be completed.
struct IncompleteExpansion {};

using Node = VNPSDInteractionOccurrenceTreeNode;

class TreeExpansion {
public:
    explicit TreeExpansion(VNPSDInstance& instance)
        : instance_(instance), savedCounters_(instance.getLocationCounters()) {
        VNPTestCaseBehaviorSD* behavior = instance.getItsVNPTestCaseBehaviorSD();
        VNPTestCase* testCase = behavior != nullptr ? behavior->getItsVNPTestCase() : nullptr;
        separator_ = testCase != nullptr && testCase->getLanguageKind() == lk_java ? kJavaSeparator : kCSeparator;
    }
    TreeExpansion(const TreeExpansion&) = delete;
    TreeExpansion& operator=(const TreeExpansion&) = delete;

    // An expansion that starts below an existing node: the diagrams of the node's chain are on
    // the path already.
    void enterChainOf(Node* node) {
        std::vector<VNPSD*> chain;
        for (Node* n = node; n != nullptr; n = n->getItsParentVNPSDInteractionOccurrenceTreeNode())
            if (VNPSDInteractionOccurrence* occurrence = n->getItsVNPSDInteractionOccurrence())
                if (VNPSD* referenced = occurrence->getItsReferencedSD())
                    chain.push_back(referenced);
        path_.assign(chain.rbegin(), chain.rend());
    }

    // Expands the diagram below the node (null: at top level); true when a reference id was
    // assigned in it or below.
    bool expand(VNPSD* sd, Node* node) {
        if (sd == nullptr)
            return false;
        path_.push_back(sd);
        bool assigned = false;
        for (VNPSDLocation* location : sd->getItsVNPSDLocation()) {
            VNPSDItem* item = location->getItsVNPSDItem();
            if (item == nullptr)
                continue;
            if (item->isKindOf(67)) {
                addTreeLocation(static_cast<VNPSDGeneralMessage*>(item), location, node);
            } else if (item->isKindOf(71)) {
                auto* occurrence = static_cast<VNPSDInteractionOccurrence*>(item);
                VNPSD* referenced = occurrence->getItsReferencedSD();
                if (occurrence->getItsVNPSDLocationBegin() != location || referenced == nullptr)
                    continue;
                if (std::find(path_.begin(), path_.end(), referenced) != path_.end()) {
                    // A cycle: the diagram is being expanded already. It is reported once.
                    if (reported_.insert(referenced).second)
                        reportCyclicTestScenarioReference(kFile, __LINE__, "VNPADT::VNPSDInstance::expandSDIntoTree",
                                                          referenced->getQualifiedRhapsodyName().c_str());
                    continue;
                }
                if (addNode(occurrence, node))
                    assigned = true;
            }
        }
        path_.pop_back();
        return assigned;
    }

    // Makes the node of the occurrence below the parent (null: a root node), gives the occurrence
    // (or its abstraction) a reference id when it has none, and expands the referenced diagram
    // below the node. True when an id was assigned here or below.
    bool addNode(VNPSDInteractionOccurrence* occurrence, Node* parent) {
        Node* node = parent != nullptr ? CreateVNPSDInteractionOccurrenceTreeNode(parent)
                                       : CreateVNPSDInteractionOccurrenceTreeNode(&instance_);
        if (node == nullptr)
            throw IncompleteExpansion{};
        madeNodes_.push_back(node);
        if (!node->setItsVNPSDInteractionOccurrence(occurrence))
            throw IncompleteExpansion{};
        VNPSDInteractionOccurrence* named = occurrence->getAutosarAbstractionOrSelf();
        std::string ref = named->getRefId();
        bool assigned = false;
        if (ref.empty()) {
            ref = named->createUniqueRefId();
            givenIds_.push_back(named);
            if (!named->setRefId(ref))
                throw IncompleteExpansion{};
            assigned = true;
        }
        std::string path = parent != nullptr ? parent->getPath() : std::string();
        path += ref;
        path += separator_;
        if (!node->setPath(path))
            throw IncompleteExpansion{};
        bool assignedBelow = expand(occurrence->getItsReferencedSD(), node);
        return assignedBelow || assigned;
    }

    // Takes back what this expansion made: tree locations, class records, nodes (children before
    // their parents), reference ids, and the location counters. Never throws.
    void undo() noexcept {
        try {
            for (auto it = madeLocations_.rbegin(); it != madeLocations_.rend(); ++it)
                roles::deleteOwned((*it)->getItsVNPLifeline()->getItsVNPLocationInIOTN(), *it);
            for (auto it = madeRecords_.rbegin(); it != madeRecords_.rend(); ++it)
                roles::deleteOwned(instance_.getItsVNPLocationOfTestComponentClassInIOTN(), *it);
            for (auto it = madeNodes_.rbegin(); it != madeNodes_.rend(); ++it) {
                Node* node = *it;
                if (Node* parent = node->getItsParentVNPSDInteractionOccurrenceTreeNode())
                    roles::deleteOwned(parent->getItsChildVNPSDInteractionOccurrenceTreeNode(), node);
                else
                    roles::deleteOwned(instance_.getItsVNPSDInteractionOccurrenceTreeNode(), node);
            }
            instance_.getLocationCounters() = savedCounters_;
        } catch (...) {
        }
        for (auto it = givenIds_.rbegin(); it != givenIds_.rend(); ++it) {
            try {
                (*it)->setRefId(std::string());
            } catch (...) {
            }
        }
        madeLocations_.clear();
        madeRecords_.clear();
        madeNodes_.clear();
        givenIds_.clear();
    }

private:
    // A receiving end of a general message whose lifeline reaches a test component class gets a
    // tree location, numbered per class; every other end gets none.
    void addTreeLocation(VNPSDGeneralMessage* message, VNPSDLocation* location, Node* node) {
        if (message->getItsVNPSDLocationTo() != location) {
            // A sending end: its lifeline is of no use here; only the cached answer goes, as a
            // resolution without the cache would drop it.
            location->setCachedVNPLifeline(nullptr);
            return;
        }
        VNPLifeline* lifeline = instance_.resolveGBSUTObserverInstance(location, false);
        if (lifeline == nullptr)
            return;
        VNPTestComponentClass* tcc = reachedClassOf(lifeline);
        if (tcc == nullptr)
            return;
        VNPLocationInIOTN* treeLocation = CreateVNPLocationInIOTN(lifeline);
        if (treeLocation == nullptr)
            throw IncompleteExpansion{};
        madeLocations_.push_back(treeLocation);
        VNPLocationOfTestComponentClassInIOTN* record = recordOf(tcc);
        // Set also when it names the class already, so that the record moves to the end of the
        // class's list; when it stands there already, setting it again would change nothing.
        auto& listed = tcc->getItsVNPLocationOfTestComponentClassInIOTN();
        if (record->getItsVNPTestComponentClass() != tcc || listed.empty() || listed.back() != record)
            record->setItsVNPTestComponentClass(tcc);
        treeLocation->setItsVNPLocationOfTestComponentClassInIOTN(record);
        std::int32_t& counter = instance_.getLocationCounters().try_emplace(tcc, 1).first->second;
        treeLocation->setIterations(counter);
        ++counter;
        treeLocation->setItsVNPSDLocation(location);
        if (node != nullptr)
            treeLocation->setItsVNPSDInteractionOccurrenceTreeNode(node);
        else
            treeLocation->setItsVNPSDInstance(&instance_);
    }

    // The reached test component class of the lifeline's instance path, once per lifeline.
    VNPTestComponentClass* reachedClassOf(VNPLifeline* lifeline) {
        auto [it, inserted] = reached_.try_emplace(lifeline, nullptr);
        if (inserted)
            it->second = lifeline->getInstancePath().getVNPTestComponentClassOfBack();
        return it->second;
    }

    // The first record of the class, made when there is none.
    VNPLocationOfTestComponentClassInIOTN* recordOf(VNPTestComponentClass* tcc) {
        auto [it, inserted] = records_.try_emplace(tcc, nullptr);
        if (!inserted)
            return it->second;
        VNPLocationOfTestComponentClassInIOTN* record = instance_.findVNPLocationOfTestComponentClassInIOTN(tcc);
        if (record == nullptr) {
            record = CreateVNPLocationOfTestComponentClassInIOTN(&instance_);
            if (record == nullptr) {
                records_.erase(it);
                throw IncompleteExpansion{};
            }
            madeRecords_.push_back(record);
        }
        it->second = record;
        return record;
    }

    VNPSDInstance& instance_;
    const char* separator_ = kCSeparator;
    std::vector<VNPSD*> path_;
    std::unordered_set<const VNPSD*> reported_;
    std::unordered_map<VNPLifeline*, VNPTestComponentClass*> reached_;
    std::unordered_map<VNPTestComponentClass*, VNPLocationOfTestComponentClassInIOTN*> records_;
    std::map<VNPTestComponentClass*, std::int32_t> savedCounters_;
    std::vector<VNPLocationInIOTN*> madeLocations_;
    std::vector<VNPLocationOfTestComponentClassInIOTN*> madeRecords_;
    std::vector<Node*> madeNodes_;
    std::vector<VNPSDInteractionOccurrence*> givenIds_;
};

// Runs an expansion as an operation of its own: on failure what it made is taken back; a
// VNPADTException passes, an incomplete expansion gives the fallback (read when the failure is
// handled), and anything else is reported with 11504 under the operation's name and gives it too.
template <class Result, class Step>
Result runExpansion(VNPSDInstance& instance, const char* operation, const Result& fallback, Step step) {
    std::optional<TreeExpansion> expansion;
    try {
        expansion.emplace(instance);
        return step(*expansion);
    } catch (const VNPADTException&) {
        if (expansion)
            expansion->undo();
        throw;
    } catch (const IncompleteExpansion&) {
        expansion->undo();
        return fallback;
    } catch (...) {
        if (expansion)
            expansion->undo();
        reportUnknownException(kFile, __LINE__, operation);
        return fallback;
    }
}

} // namespace

// The lifelines stay when the tree fails: lifelinePaths keeps them from being made twice. The
// line found not to fit so far is the answer of a failed expansion too.
VNPSDInstLine* VNPSDInstance::ensureExistanceOfLifelinesAndInteractionOccurrenceTree(bool* refIdsAssigned, VNPSD* sd) {
    if (refIdsAssigned != nullptr)
        *refIdsAssigned = false;
    if (expanded)
        return nullptr;
    VNPSD* diagram = sd != nullptr ? sd : itsVNPSD;
    VNPSDInstLine* misfit = nullptr;
    return runExpansion(*this, "VNPADT::VNPSDInstance::ensureExistanceOfLifelinesAndInteractionOccurrenceTree", misfit,
                        [&](TreeExpansion& expansion) {
                            if (diagram != nullptr) {
                                misfit = createLifelinesForSD(diagram, true);
                                if (misfit == nullptr)
                                    misfit = createLifelinesForSD(diagram, false);
                                // The tree is built also when a line does not fit.
                                bool assigned = expansion.expand(diagram, nullptr);
                                if (refIdsAssigned != nullptr)
                                    *refIdsAssigned = assigned;
                            }
                            expanded = true;
                            return misfit;
                        });
}

bool VNPSDInstance::expandSDIntoTree(VNPSD* sd, VNPSDInteractionOccurrenceTreeNode* node) {
    return runExpansion(*this, "VNPADT::VNPSDInstance::expandSDIntoTree", false, [&](TreeExpansion& expansion) {
        expansion.enterChainOf(node);
        return expansion.expand(sd, node);
    });
}

bool VNPSDInstance::addInteractionOccurrenceTreeNode(VNPSDInteractionOccurrence* occurrence,
                                                     VNPSDInteractionOccurrenceTreeNode* parent) {
    if (occurrence == nullptr)
        return false;
    return runExpansion(*this, "VNPADT::VNPSDInstance::addInteractionOccurrenceTreeNode", false,
                        [&](TreeExpansion& expansion) {
                            expansion.enterChainOf(parent);
                            return expansion.addNode(occurrence, parent);
                        });
}

VNPSDInteractionOccurrenceTreeNode* VNPSDInstance::findRootVNPSDInteractionOccurrenceTreeNode(
    VNPSDInteractionOccurrence* occurrence) {
    for (VNPSDInteractionOccurrenceTreeNode* node : itsVNPSDInteractionOccurrenceTreeNode)
        if (node->getItsVNPSDInteractionOccurrence() == occurrence)
            return node;
    return nullptr;
}

VNPLocationOfTestComponentClassInIOTN* VNPSDInstance::findVNPLocationOfTestComponentClassInIOTN(VNPTestComponentClass* tcc) {
    for (VNPLocationOfTestComponentClassInIOTN* record : itsVNPLocationOfTestComponentClassInIOTN)
        if (record->getItsVNPTestComponentClass() == tcc)
            return record;
    return nullptr;
}

bool VNPSDInstance::deleteItsVNPLocationOfTestComponentClassInIOTN(VNPLocationOfTestComponentClassInIOTN* record) {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPSDInstance::deleteItsVNPLocationOfTestComponentClassInIOTN", false,
                      [&] { return roles::deleteOwned(itsVNPLocationOfTestComponentClassInIOTN, record); });
}

bool VNPSDInstance::deleteItsVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* node) {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPSDInstance::deleteItsVNPSDInteractionOccurrenceTreeNode", false,
                      [&] { return roles::deleteOwned(itsVNPSDInteractionOccurrenceTreeNode, node); });
}

} // namespace VNPADT
