# Shared build rules of the Veltrop targets.

set(VELTROP_WARNINGS -Wall -Wextra)

# Our own targets build with warnings on (never -Werror).
function(vlt_warnings target)
  target_compile_options(${target} PRIVATE ${VELTROP_WARNINGS})
endfunction()

# A shared library whose every symbol is resolved at link time, except in a sanitizer build
# whose compiler links the sanitizer runtime into each program (clang): such a library takes
# the runtime's symbols from the program that loads it.
function(vlt_no_undefined target)
  if(NOT VELTROP_SANITIZER_RUNTIME_IN_PROGRAMS)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# A deliverable shared library: only its VLTDLL_ functions are exported (version script),
# and -Bsymbolic keeps every internal reference bound to the library's own copy of the
# kernel and engine core, whatever else the process has loaded.
function(vlt_add_deliverable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  vlt_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE
    -Wl,-Bsymbolic
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/vltdll.map)
  vlt_no_undefined(${name})
  set_target_properties(${name} PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/vltdll.map)
  install(TARGETS ${name} LIBRARY DESTINATION ${VELTROP_INSTALL_LIBDIR})
endfunction()

# A static, position-independent building block compiled into each deliverable.
function(vlt_add_static name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  vlt_warnings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
endfunction()

# A deliverable built from one folder: every source except exports.cpp forms the static
# core <name>_core (what the tests link), and exports.cpp alone forms the shared library.
function(vlt_deliverable_folder name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM core_sources ${CMAKE_CURRENT_SOURCE_DIR}/exports.cpp)
  if(core_sources)
    vlt_add_static(${name}_core SOURCES ${core_sources} PUBLIC_LIBS ${ARG_LIBS})
  else()
    add_library(${name}_core INTERFACE)
    target_include_directories(${name}_core INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_core INTERFACE ${ARG_LIBS})
  endif()
  vlt_add_deliverable(${name} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/exports.cpp LIBS ${name}_core)
endfunction()
