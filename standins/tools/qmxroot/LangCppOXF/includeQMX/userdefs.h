// Definitions the add-in adds to the framework of the generated code (stand-in).
#ifndef QMX_USERDEFS_H
#define QMX_USERDEFS_H
#define QMX_INSTRUMENTED 1
#endif
