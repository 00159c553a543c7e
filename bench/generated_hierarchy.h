// The generated program of the link and set-up benchmarks: chains of 20 classes; every fourth class
// of a chain also derives from two classes that share a virtual base (a diamond); two members a
// class, one virtual function a class, a member and a static of array type.
#pragma once

#include <string>

namespace bench_program {

inline std::string class_text(const std::string& name, const std::string& bases) {
    return "CLASSBEGIN|" + name + "\n" + bases + "VAR|NORM|MEMBER|a|OOINT\nVAR|NORM|MEMBER|next|OOREF|" + name +
           "\nVAR|NORM|STATIC|n|OOARRAY|4|OOINT\nFCT|NORM|VIRT|OOINT||f||OOINT\nCLASSEND\n"
           "FCTBEGIN|NORM|VIRT|OOINT||" + name + "::f||OOINT\nOOLOCAL|OOARRAY|2|" + name + "\nOOGETI|" + name +
           "|a\nOOLOADI|p_1\nOORETI\nFCTEND\n";
}

// The program text of `classes` chain classes (plus their diamonds), ending with "END".
inline std::string generate_hierarchy(int classes) {
    constexpr int kDepth = 20;
    std::string text = "// generated hierarchy\n";
    for (int k = 0; k < classes; ++k) {
        const std::string name = "C" + std::to_string(k);
        std::string bases;
        if (k % kDepth != 0) bases += "SCLASS|C" + std::to_string(k - 1) + "\n";
        if (k % 4 == 3) {
            const std::string d = "D" + std::to_string(k);
            text += class_text(d + "Base", "");
            text += class_text(d + "L", "VSCLASS|" + d + "Base\n");
            text += class_text(d + "R", "VSCLASS|" + d + "Base\n");
            bases += "SCLASS|" + d + "L\nSCLASS|" + d + "R\n";
        }
        text += class_text(name, bases);
    }
    return text + "END\n";
}

}  // namespace bench_program
