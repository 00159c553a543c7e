// Operating-system adaptation of the framework for Cygwin (stand-in).
#ifndef QMX_OXFCFG_H
#define QMX_OXFCFG_H
#define QMX_OS_CYGWIN 1
#endif
