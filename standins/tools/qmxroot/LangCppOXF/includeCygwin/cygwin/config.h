// Cygwin configuration of the framework (stand-in; installed scrambled).
#define QMX_CYGWIN_CONFIG 1
