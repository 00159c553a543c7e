// The animation names of the test model's classes and parts: the names under which the model's
// animated generated code knows them. A class nested in a class, or placed in a package with a C++
// namespace, gets a "::"-qualified name; an object declared in a package or inside another object
// gets the suffix "_C". Elements of the C language keep their plain names.
#pragma once

#include <string>

namespace VNPADT {
class VNPRhapModelElement;
}

class CVNPRhapConverter {
public:
    // The animation name of a class or part; "" for null and where the element's place gives no
    // name (an owner that is no class, package, part or flow port).
    static std::string getAnimationName(VNPADT::VNPRhapModelElement* element);
};
