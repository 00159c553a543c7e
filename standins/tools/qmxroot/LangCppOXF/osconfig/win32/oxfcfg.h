// Operating-system adaptation of the framework for Win32 (stand-in).
#ifndef QMX_OXFCFG_H
#define QMX_OXFCFG_H
#define QMX_OS_WIN32 1
#endif
