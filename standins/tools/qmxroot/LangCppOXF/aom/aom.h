// Animation framework of the generated code (stand-in).
#ifndef QMX_AOM_H
#define QMX_AOM_H
#endif
