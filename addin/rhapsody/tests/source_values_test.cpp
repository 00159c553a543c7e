#include "SourceInterface.h"
