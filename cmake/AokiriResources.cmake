# Resources on platforms without Windows: a resource script compiled by
# mingw's windres to a .res file and embedded as data between the symbols
# that the window-system layer looks for (host/winsys/kernel/modules.cpp).

find_program(AOKIRI_WINDRES NAMES x86_64-w64-mingw32-windres i686-w64-mingw32-windres windres REQUIRED)

# aokiri_embedded_resources(TARGET RC_FILE [INCLUDE dir...] [DEPENDS file...])
# makes TARGET an object library that carries RC_FILE's resources.
function(aokiri_embedded_resources target rc_file)
  cmake_parse_arguments(arg "" "" "INCLUDE;DEPENDS" ${ARGN})
  set(res_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.res)
  set(include_flags)
  foreach(dir IN LISTS arg_INCLUDE)
    list(APPEND include_flags -I ${dir})
  endforeach()
  add_custom_command(OUTPUT ${res_file}
    COMMAND ${AOKIRI_WINDRES} -O res ${include_flags} -i ${rc_file} -o ${res_file}
    # windres reports no dependencies: what the script includes is listed.
    DEPENDS ${rc_file} ${arg_DEPENDS}
    COMMENT "Compiling ${rc_file} to ${target}.res"
    VERBATIM)
  set(AOKIRI_RES_FILE ${res_file})
  set(embed_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_embed.S)
  configure_file(${PROJECT_SOURCE_DIR}/resources/embed_res.S.in ${embed_file} @ONLY)
  set_source_files_properties(${embed_file} PROPERTIES OBJECT_DEPENDS ${res_file})
  # An object library, so that linking it always brings the data along.
  add_library(${target} OBJECT ${embed_file})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
