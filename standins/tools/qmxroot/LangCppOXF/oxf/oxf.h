// Execution framework of the generated code (stand-in).
#ifndef QMX_OXF_H
#define QMX_OXF_H
#include "userdefs.h"
#endif
