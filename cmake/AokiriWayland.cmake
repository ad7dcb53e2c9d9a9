# What the Wayland backend and the tests' Wayland helper build on:
# libwayland-client and xkbcommon (AOKIRI_WAYLAND_INCLUDE_DIRS and
# _LINK_LIBRARIES), and the protocols as C, made by wayland-scanner at build
# time. AOKIRI_WAYLAND_PROTOCOLS is Debian's folder of their XML files;
# PLASMA_WAYLAND_PROTOCOLS_DIR that of KDE's (the idle protocol, and the
# fake input of the tests under kwin).

find_package(PkgConfig REQUIRED)
pkg_check_modules(AOKIRI_WAYLAND REQUIRED wayland-client xkbcommon)
find_program(AOKIRI_WAYLAND_SCANNER wayland-scanner REQUIRED)
pkg_get_variable(AOKIRI_WAYLAND_PROTOCOLS wayland-protocols pkgdatadir)
find_package(PlasmaWaylandProtocols REQUIRED)

# aokiri_wayland_protocols(TARGET XML...) adds the protocols' code to TARGET
# and their headers to its include path.
function(aokiri_wayland_protocols target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-protocols)
  foreach(xml IN LISTS ARGN)
    get_filename_component(name ${xml} NAME_WE)
    add_custom_command(
      OUTPUT ${dir}/${name}.h ${dir}/${name}.c
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${AOKIRI_WAYLAND_SCANNER} client-header ${xml} ${dir}/${name}.h
      COMMAND ${AOKIRI_WAYLAND_SCANNER} private-code ${xml} ${dir}/${name}.c
      DEPENDS ${xml}
      COMMENT "wayland-scanner ${name} for ${target}")
    target_sources(${target} PRIVATE ${dir}/${name}.c ${dir}/${name}.h)
  endforeach()
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
