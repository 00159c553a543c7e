// Runner of the external tools, as far as the project objects use it so far: the compiler's
// include folders of a code-generation configuration. Until the probe itself is built, the answer
// comes from a seam that tests set; without one it is "" (no compiler folders).
#pragma once

#include "RPInterfaces.h"

#include <functional>
#include <memory>
#include <string>

class CPPExtern {
public:
    using IncludeFolderProbe = std::function<std::string(std::shared_ptr<IRPConfiguration>)>;

    // The compile-environment tag, "|", and the compiler's include folders separated by ";"
    // ("Cygwin|/usr/include;/usr/lib/gcc/include"); "" when nothing is known.
    static std::string GetIncludeFolder(std::shared_ptr<IRPConfiguration> configuration);
    // Installs the probe that answers GetIncludeFolder (an empty function removes it).
    static void SetIncludeFolderProbe(IncludeFolderProbe probe);
    // Runs xsltproc on the input with the style sheet, writing the output ("\" in it turned into
    // "/"), plus the extra argument when not empty; waits for its end. The installation's
    // install/xsltproc when there is one, else the system's. The arguments reach the program as
    // they are, without a shell. 1 when the program could be started, else 0.
    static int RunXsltproc(const std::string& input, const std::string& output,
                           const std::string& styleSheet, const std::string& extra);
};
