// Framework headers for the compiler environment NET10 (stand-in; installed scrambled).
#ifndef QMX_OMCOMPILER_H
#define QMX_OMCOMPILER_H
#define QMX_COMPILER_ENVIRONMENT "NET10"
#endif
