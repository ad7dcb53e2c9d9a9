# Compiler and linker settings shared by every target of the system.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  if(AOKIRI_SANITIZE)
    # The vptr check needs the type information that the product, built
    # without RTTI, does not have for its classes.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # One self-contained file: no mingw runtime DLL travels with the program.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # The same bytes from every build: no link time in the PE header (its
  # checksum then follows). ld keeps its defaults of ASLR and DEP, flags
  # that Windows 95 ignores; the header still asks for Windows 4.0.
  add_link_options(-Wl,--no-insert-timestamp)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # No build folder inside the binaries, so that two folders build the same bytes.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()

# Hardened as Debian builds its programs (dpkg-buildflags with
# hardening=+all): fortified calls, a stack protector, a read-only
# relocation table bound at start, a position-independent executable.
# Not under the sanitizers, which bring their own checks and a Debug build
# that fortification needs optimising for.
option(AOKIRI_HARDEN "Build the native program hardened as Debian builds" ON)
if(AOKIRI_HARDEN AND NOT WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT AOKIRI_SANITIZE)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# The product stays small: no exceptions or RTTI, unused sections dropped.
function(aokiri_product_options target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>
      -ffunction-sections -fdata-sections)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE -Wl,--gc-sections)
    endif()
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /GR- /Gy)
  endif()
endfunction()
