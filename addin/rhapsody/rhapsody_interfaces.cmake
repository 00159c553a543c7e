# The tool's automation interfaces (RPInterfaces.h, header-only), for the facade and for the
# in-memory tool of platform/host that implements them.
add_library(rhapsody_interfaces INTERFACE)
target_include_directories(rhapsody_interfaces INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
