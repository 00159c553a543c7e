// The runs of the source-rewriting tool Dastrel and the stub generator Vellorin for one
// test-generation run (CPPExtern::startDastrel, CPPExtern::startVellorin on the configuration's
// code-generation configuration). 1 when the tool ran; 0 when it could not be started; -1 when its
// options file or script could not be written (each reported in the log).
#pragma once

#include <string>
#include <vector>

class QMXAbstractCC;

// flag: kept for the callers; it changes nothing in this run.
int RunDastrelTool(std::string workingFolder, QMXAbstractCC* configuration, bool flag);
// texts: the lines the stub-attribute list W/stub.attribute.single.QMX gets after the product's.
int RunVellorinTool(std::string workingFolder, QMXAbstractCC* configuration, const std::vector<std::string>& texts);
