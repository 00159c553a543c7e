// A testing component as far as its source model asks it: the code-generation configuration it is
// bound to.
#pragma once

#include "SourceInterface.h"

struct SourceOwnerDouble {
    RPConfigurationPtr configuration;
    SourceInterface model{[this] { return configuration; }};
};
