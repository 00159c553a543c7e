// Reading one trace of a configuration's traces document into the step records and the lifeline
// list from which a sequence diagram is composed.
//
// A step record is the kind followed by its fields, each preceded by "|":
//   ES|sender|receiver|event()|id|arguments      ER|idref
//   MC|sender|receiver|[ret = ]call()|fqrn|arguments
//   FS|sender|receiver|operation()|fqrn|arguments
//   TS|sender|value|timeout      TC|sender|timeout      TT|receiver|timeout      TP|time
// The arguments are themselves "|"-separated, so the last field may hold further "|".
// Participant names are the party's text, "[instance]" appended unless the instance is "-1" or
// absent, every "@" replaced by "::" ("class_1[1]", "OMThreadEnv[0]").
#pragma once

#include <string>
#include <vector>

class QMXXmlClass;

struct SequenceStepOptions {
    bool exactModelTimers = false;  // timer steps are read and time steps ignored, else the reverse
    bool withReturnValues = true;   // "ret = " in front of a call's text
    bool withObjectNames = true;    // false: pointer arguments read as "*"
    bool skipIntro = false;         // drop records before the environment thread's first step
    bool hasTestContext = false;
    std::string testContextName;
};

// What reading needs of the testing component and its source model.
class SequenceStepResolver {
public:
    virtual ~SequenceStepResolver() = default;
    // Whether a call (flowData false: linked to the model, neither constructor nor destructor) or a
    // flow-data operation (flowData true: neither constructor nor destructor) of that fqrn is kept.
    virtual bool KeepRoutine(const std::string& fqrn, bool flowData) = 0;
    // The test component that can send the message ("name()") of that kind (16 event, 27 call)
    // to the receiver; "" when there is none.
    virtual std::string PossibleCaller(const std::string& receiver, const std::string& message,
                                       int kind) = 0;
};

struct SequenceSteps {
    std::vector<std::string> records;
    std::vector<std::string> lifelines;
    bool hasMessages = false;  // a record other than a time step was kept
};

// Reads the trace registered under the id. False (steps untouched) when the document does not
// register it. The document's cursor is left on the trace's last step element.
bool ReadSequenceSteps(QMXXmlClass& document, const std::string& traceId,
                       const SequenceStepOptions& options, SequenceStepResolver& resolver,
                       SequenceSteps& steps);
