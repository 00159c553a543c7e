# Loading modules and binding their functions by name.
qmx_module(win_module SOURCES win_module.cpp)
target_link_libraries(win_module PUBLIC ${CMAKE_DL_LIBS})
