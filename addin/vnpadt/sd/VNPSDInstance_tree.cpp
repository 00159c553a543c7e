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
#include "VNPSDLinks.h"
#include "VNPSDLocation.h"
#include "VNPSDOperand.h"
#include "VNPSDOperator.h"
#include "VNPTestCase.h"
#include "VNPTestCaseBehaviorSD.h"
#include "VNPTestComponentClass.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace VNPADT {

namespace {

const char kVNPSDInstancetreeFile[] = "VNPSDInstance.cpp";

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
            if (item->isKindOf(VNPKind::SDGeneralMessage)) {
                addTreeLocation(static_cast<VNPSDGeneralMessage*>(item), location, node);
            } else if (item->isKindOf(VNPKind::SDInteractionOccurrence)) {
                auto* occurrence = static_cast<VNPSDInteractionOccurrence*>(item);
                VNPSD* referenced = occurrence->getItsReferencedSD();
                if (occurrence->getItsVNPSDLocationBegin() != location || referenced == nullptr)
                    continue;
                if (std::find(path_.begin(), path_.end(), referenced) != path_.end()) {
                    // A cycle: the diagram is being expanded already. It is reported once.
                    if (reported_.insert(referenced).second)
                        reportCyclicTestScenarioReference(kVNPSDInstancetreeFile, __LINE__, "VNPADT::VNPSDInstance::expandSDIntoTree",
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
            ref = uniqueRefIdOf(named);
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
        // Everything leaves its owner's vector in one pass per owner and is then deleted in the
        // order it was made, which is the order of the lists it stands in: each leaves them at the
        // front, and taking back a large tree costs what building it cost.
        try {
            const std::unordered_set<VNPLocationInIOTN*> locations(madeLocations_.begin(), madeLocations_.end());
            std::unordered_set<VNPLifeline*> lifelines;
            for (VNPLocationInIOTN* location : madeLocations_)
                if (lifelines.insert(location->getItsVNPLifeline()).second)
                    std::erase_if(location->getItsVNPLifeline()->getItsVNPLocationInIOTN(),
                                  [&locations](VNPLocationInIOTN* l) { return locations.count(l) != 0; });
            for (VNPLocationInIOTN* location : madeLocations_) {
                location->releaseOwnedElements();
                delete location;
            }
            madeLocations_.clear();
            for (auto it = madeRecords_.rbegin(); it != madeRecords_.rend(); ++it)
                roles::deleteOwned(instance_.getItsVNPLocationOfTestComponentClassInIOTN(), *it);
            madeRecords_.clear();
            // The made nodes below an older node or at the top; each takes its subtree, which was
            // all made here, with it.
            const std::unordered_set<Node*> nodes(madeNodes_.begin(), madeNodes_.end());
            std::vector<Node*> tops;
            std::unordered_set<Node*> parents;
            bool atTop = false;
            for (Node* node : madeNodes_) {
                Node* parent = node->getItsParentVNPSDInteractionOccurrenceTreeNode();
                if (parent != nullptr && nodes.count(parent) != 0)
                    continue;
                tops.push_back(node);
                if (parent == nullptr)
                    atTop = true;
                else
                    parents.insert(parent);
            }
            const std::unordered_set<Node*> topSet(tops.begin(), tops.end());
            auto isTop = [&topSet](Node* node) { return topSet.count(node) != 0; };
            if (atTop)
                std::erase_if(instance_.getItsVNPSDInteractionOccurrenceTreeNode(), isTop);
            for (Node* parent : parents)
                std::erase_if(parent->getItsChildVNPSDInteractionOccurrenceTreeNode(), isTop);
            madeNodes_.clear();
            for (Node* node : tops) {
                node->releaseOwnedElements();
                delete node;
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
        VNPLifeline* lifeline = receiverOf(location);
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

    // The receiving lifeline of a message end, resolved without the cache. A diagram shared by
    // several occurrences is resolved once per expansion: the answer depends only on the diagram
    // and the lifelines, which the expansion does not change. A cached answer on the location is
    // dropped each time, as a fresh resolution would drop it.
    VNPLifeline* receiverOf(VNPSDLocation* location) {
        auto found = receivers_.find(location);
        if (found == receivers_.end())
            return receivers_.emplace(location, instance_.resolveGBSUTObserverInstance(location, false)).first->second;
        location->setCachedVNPLifeline(nullptr);
        return found->second;
    }

    // The id that createUniqueRefId gives the occurrence: "ref_" and the smallest number that no
    // occurrence of its diagram (at any depth) uses. That operation looks through the whole
    // diagram for each id, so a diagram of n occurrences without ids would cost n^2. The
    // expansion reads a diagram's numbers once; afterwards only its own assignments change them.
    std::string uniqueRefIdOf(VNPSDInteractionOccurrence* occurrence) {
        VNPSD* sd = diagramOf(occurrence);
        if (sd == nullptr)
            return occurrence->createUniqueRefId();
        auto [it, inserted] = idPools_.try_emplace(sd);
        IdPool& pool = it->second;
        if (inserted)
            sdlinks::walkItems(sd, [&pool](VNPSDItem* item) {
                if (item->isKindOf(VNPKind::SDInteractionOccurrence))
                    if (std::optional<std::uint32_t> n = refNumberOf(static_cast<VNPSDInteractionOccurrence*>(item)->getRefId()))
                        pool.used.insert(*n);
            });
        while (pool.used.count(pool.next) != 0)
            ++pool.next;
        pool.used.insert(pool.next);
        return "ref_" + std::to_string(pool.next);
    }

    // The diagram of an occurrence, climbing from nested operands; null when it has none.
    static VNPSD* diagramOf(VNPSDInteractionOccurrence* occurrence) {
        VNPSD* sd = occurrence->getItsVNPSD();
        VNPSDOperand* operand = occurrence->getItsVNPSDOperand_back();
        while (sd == nullptr && operand != nullptr) {
            VNPSDOperator* owner = operand->getItsVNPSDOperator_back();
            if (owner == nullptr)
                break;
            sd = owner->getItsVNPSD();
            operand = owner->getItsVNPSDOperand_back();
        }
        return sd;
    }

    // n when the id is exactly "ref_" followed by n in decimal without leading zeros (the only
    // texts that a candidate of createUniqueRefId equals).
    static std::optional<std::uint32_t> refNumberOf(const std::string& id) {
        constexpr std::string_view prefix = "ref_";
        if (id.size() <= prefix.size() || id.size() > prefix.size() + 10 || !id.starts_with(prefix))
            return std::nullopt;
        const std::string_view digits = std::string_view(id).substr(prefix.size());
        if (digits.size() > 1 && digits.front() == '0')
            return std::nullopt;
        std::uint64_t value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        return static_cast<std::uint32_t>(value);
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
    struct IdPool {
        std::unordered_set<std::uint32_t> used;
        std::uint32_t next = 0;
    };
    std::unordered_map<VNPSD*, IdPool> idPools_;
    std::unordered_map<VNPSDLocation*, VNPLifeline*> receivers_;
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
        reportUnknownException(kVNPSDInstancetreeFile, __LINE__, operation);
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
    return runGuarded(kVNPSDInstancetreeFile, __LINE__, "VNPADT::VNPSDInstance::deleteItsVNPLocationOfTestComponentClassInIOTN", false,
                      [&] { return roles::deleteOwned(itsVNPLocationOfTestComponentClassInIOTN, record); });
}

bool VNPSDInstance::deleteItsVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* node) {
    return runGuarded(kVNPSDInstancetreeFile, __LINE__, "VNPADT::VNPSDInstance::deleteItsVNPSDInteractionOccurrenceTreeNode", false,
                      [&] { return roles::deleteOwned(itsVNPSDInteractionOccurrenceTreeNode, node); });
}

} // namespace VNPADT
