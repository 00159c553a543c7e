// The run of the source-annotation tool Brasken for one test-generation run.
#pragma once

#include <string>

class QMXAbstractCC;

// Collects the options that depend on the configuration (defines, target configuration, the
// Cygwin base folder, include options), appends the environment's include line to
// W/src/Fullmodel.cpp, and starts the tool (CPPExtern::startBrasken) with firstConditionGoal as
// the first goal number it gives to conditions. A set flag skips the question about missing
// include folders and the include line. 1 when the tool ran; 0 when it did not (also when the
// user declined to go on without missing include folders: then nothing is written or appended).
int RunBraskenTool(int firstConditionGoal, QMXAbstractCC* configuration, bool flag, std::string workingFolder);
