// Marks an exported function of libSarnol.so: a plain C name with default visibility (the engine
// is built with hidden visibility, so nothing else leaves the library). Every object of engine/api
// is linked into the library whole, so an export needs no reference from elsewhere.
#pragma once

#define SARNOL_EXPORT extern "C" __attribute__((visibility("default")))
