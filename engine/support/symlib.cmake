# symlib: symbol tables, their name index, text and binary files, extracts and copies.
qmx_module(symlib SOURCES
  symlib.cpp
  symlib_index.cpp)
