// The kind table of the library's classes: every class answers a fixed kind number with getKind
// and tells its own kind and those of its bases with isKindOf. Each table file registers its
// cases with registerKindCases; kind_table_test.cpp checks every registered case and the numbering
// of the whole table.
//
// A case names the class, its kind and its isKindOf set, and measures an object: for a concrete
// class through the virtual calls of a new object, for an abstract class through calls qualified
// with the class on an object of a concrete subclass.
#pragma once

#include "VNPADT.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace VNPADT::testing {

// Owners for the constructors: plain objects, not linked into each other's containers.
struct KindOwners {
    VNPTestModel model;
    VNPRhapProject project{&model};
    VNPRhapPackage package{&project, false, true};
    VNPTestComponentClass testComponentClass{&package};
    VNPTestContext testContext{&package};
    VNPTestCase testCase{&testContext};
    VNPInstance part{&testComponentClass};
    VNPPort port{&testComponentClass};
    VNPRhapFlowPort flowPort{&testComponentClass};
    VNPOperation operation{&testComponentClass};
    VNPRhapComponent component{&package};
    VNPTestCaseBehaviorSD behaviorSD{&testCase};
};

// What an object answers: its kind and the kinds below the probe limit for which isKindOf is true.
struct KindAnswer {
    std::int32_t kind;
    std::set<std::int32_t> kindsOf;
};

// Kinds are probed from 0 to this limit (exclusive).
constexpr std::int32_t kKindProbeLimit = 120;

struct KindCase {
    std::string className;
    std::int32_t kind;
    std::set<std::int32_t> kindsOf;
    bool isAbstract;
    std::function<KindAnswer(KindOwners&)> measure;
};

template <class T>
KindAnswer answerOf(const T& object) {
    KindAnswer answer{object.T::getKind(), {}};
    for (std::int32_t k = 0; k < kKindProbeLimit; ++k)
        if (object.T::isKindOf(k))
            answer.kindsOf.insert(k);
    return answer;
}

// A concrete class: make(owners) returns a new object, deleted after the measure.
template <class T, class Make>
KindCase concreteKind(std::string className, std::int32_t kind, std::set<std::int32_t> kindsOf, Make make) {
    return {std::move(className), kind, std::move(kindsOf), false, [make](KindOwners& owners) {
                T* object = make(owners);
                // Through the virtual operations, as a caller of either copy sees it.
                KindAnswer answer{object->getKind(), {}};
                for (std::int32_t k = 0; k < kKindProbeLimit; ++k)
                    if (object->isKindOf(k))
                        answer.kindsOf.insert(k);
                delete object;
                return answer;
            }};
}

// An abstract class T, measured on the object that pick(owners) returns (of a subclass of T).
template <class T, class Pick>
KindCase abstractKind(std::string className, std::int32_t kind, std::set<std::int32_t> kindsOf, Pick pick) {
    return {std::move(className), kind, std::move(kindsOf), true,
            [pick](KindOwners& owners) { return answerOf<T>(*pick(owners)); }};
}

// Adds cases to the table; returns true so that a table file can register at start-up:
//   static const bool registered = registerKindCases({...});
bool registerKindCases(std::vector<KindCase> cases);
const std::vector<KindCase>& allKindCases();

} // namespace VNPADT::testing
