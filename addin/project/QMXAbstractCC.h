// The part of the project objects' common base that the model access layer calls: the owner of a
// source model answers its source model and its code-generation configuration. The full class
// (maps, selections, the rest of its operations) lives with the project objects; this header
// pulls in nothing of them.
#pragma once

#include "RPInterfaces.h"

#include <memory>

class SourceInterface;
using RPConfigurationPtr = std::shared_ptr<IRPConfiguration>;

class QMXAbstractCC {
public:
    virtual ~QMXAbstractCC() = default;
    // The source model of the owning testing component.
    virtual SourceInterface* GetSourceInterface() = 0;
    // The code-generation configuration of the owning testing component; null when none.
    virtual RPConfigurationPtr GetRhapsodyConfiguration() = 0;
};
