# GoogleTest for the behaviour suite: the system's own copy on Linux, built
# from Debian's sources for Windows; Windows tests run under Wine.

include(GoogleTest)

if(WIN32)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()

if(CMAKE_CROSSCOMPILING AND WIN32)
  # The tests write to the registry of the prefix they run in: always the
  # build's own, whatever WINEPREFIX the shell has.
  set(AOKIRI_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
  set(AOKIRI_WINE_ENVIRONMENT "WINEPREFIX=${AOKIRI_WINEPREFIX}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh.in
                 ${CMAKE_BINARY_DIR}/run-under-wine.sh @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/run-under-wine.sh)
endif()

# One CTest entry per test case, listed when CTest runs (so Wine is only
# started by CTest, never by the build).
# On Linux each suite gets a Windows directory of its own; under Wine they
# share the server of the fixture wine. TEST_FILTER, when given, is
# GoogleTest's filter of the cases listed; further arguments are test
# properties.
function(aokiri_add_test_suite target)
  cmake_parse_arguments(PARSE_ARGV 1 suite "" "TEST_FILTER" "")
  set(filter)
  if(suite_TEST_FILTER)
    set(filter TEST_FILTER "${suite_TEST_FILTER}")
  endif()
  set(properties TIMEOUT 120)
  if(WIN32)
    list(APPEND properties FIXTURES_REQUIRED wine)
  else()
    # The headless backend: a screen in memory and a virtual clock.
    list(APPEND properties ENVIRONMENT "AOKIRI_CONFIG_DIR=${CMAKE_CURRENT_BINARY_DIR}/${target}-windows"
         ENVIRONMENT_MODIFICATION "AOKIRI_VIDEO=set:headless")
  endif()
  # The suite's own properties come last, so that they win.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 ${filter}
                       PROPERTIES ${properties} ${suite_UNPARSED_ARGUMENTS})
endfunction()

# aokiri_import_slots(TARGET ROUTINE...): on Linux, gives the test program
# TARGET an import table of its own for the layer's routines that tests
# record (tests/support/linux/import_table.cpp). Each call from the program's own
# objects to a ROUTINE is wrapped (--wrap) into a jump through a writable
# slot. The layer is linked in as one relocatable object, so that calls
# between its own routines are resolved inside it and never wrapped, as a
# system library's internal calls never pass through a program's imports.
function(aokiri_import_slots target)
  set(slots_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_import_slots.S)
  set(slots "    .section .data.rel,\"aw\"\n    .balign 8\n")
  set(jumps "    .text\n")
  set(table "    .section .data.rel.ro,\"aw\"\n    .balign 8\n    .globl aokiri_import_slots\naokiri_import_slots:\n")
  set(names "    .section .rodata\n")
  foreach(routine IN LISTS ARGN)
    string(APPEND slots "slot_${routine}:\n    .quad __real_${routine}\n")
    string(APPEND jumps "    .globl __wrap_${routine}\n    .type __wrap_${routine}, @function\n__wrap_${routine}:\n    jmp *slot_${routine}(%rip)\n")
    string(APPEND table "    .quad name_${routine}, slot_${routine}\n")
    string(APPEND names "name_${routine}:\n    .asciz \"${routine}\"\n")
    target_link_options(${target} PRIVATE "-Wl,--wrap=${routine}")
  endforeach()
  string(APPEND table "    .quad 0, 0\n")
  file(WRITE ${slots_file}.new "${slots}${jumps}${table}${names}    .section .note.GNU-stack,\"\",@progbits\n")
  configure_file(${slots_file}.new ${slots_file} COPYONLY)
  target_sources(${target} PRIVATE ${slots_file})

  set(layer_object ${CMAKE_CURRENT_BINARY_DIR}/${target}_winsys.o)
  add_custom_command(OUTPUT ${layer_object}
    COMMAND ${CMAKE_LINKER} -r -o ${layer_object} --whole-archive $<TARGET_FILE:aokiri_winsys>
    DEPENDS aokiri_winsys $<TARGET_FILE:aokiri_winsys>
    COMMENT "Linking the window-system layer as one object for ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${layer_object})
endfunction()
