# The handheld package's build for ARM Linux: Zig's C and C++ compilers,
# which carry the symbol lists of every glibc release, link the game against
# glibc 2.30's, so that it loads on the older firmwares handhelds run; LLVM's
# C++ library and unwinder go in statically, so no libstdc++ is asked of the
# firmware either. tools/cross/handheld-build.sh makes what this reads:
#
#   WIREKEEP_CROSS_ARCH   armhf or arm64
#   WIREKEEP_ZIG_WRAPPERS a folder of zig-cc, zig-c++, zig-ar, zig-ranlib
#   WIREKEEP_DEPS         the libraries' headers and static archives, and
#                         sdl12-compat, from Debian's packages
#
# The libraries other than the C library, SDL 2 and sdl12-compat (SDL_mixer
# 1.2 and its decoders, libpng, zlib) are linked statically: the deps
# folder holds their archives only. sdl12-compat, which the package carries
# in wirekeep/libs/, is found there by the launcher's LD_LIBRARY_PATH and by
# the game's own run path ($ORIGIN/libs, set by tools/cross/package.sh).

foreach(_wk_var WIREKEEP_CROSS_ARCH WIREKEEP_ZIG_WRAPPERS WIREKEEP_DEPS)
  if(NOT ${_wk_var})
    set(${_wk_var} "$ENV{${_wk_var}}")
  endif()
  if(NOT ${_wk_var})
    message(FATAL_ERROR "zig-cross.cmake: set ${_wk_var} (tools/cross/handheld-build.sh does)")
  endif()
  set(ENV{${_wk_var}} "${${_wk_var}}")
endforeach()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
  WIREKEEP_CROSS_ARCH WIREKEEP_ZIG_WRAPPERS WIREKEEP_DEPS)

if(WIREKEEP_CROSS_ARCH STREQUAL "armhf")
  set(_wk_triplet arm-linux-gnueabihf)
  set(_wk_processor arm)
elseif(WIREKEEP_CROSS_ARCH STREQUAL "arm64")
  set(_wk_triplet aarch64-linux-gnu)
  set(_wk_processor aarch64)
else()
  message(FATAL_ERROR "zig-cross.cmake: WIREKEEP_CROSS_ARCH is armhf or arm64")
endif()

# Against glibc 2.30's symbols the 64-bit stat calls are wrappers that Zig's
# libc does not carry (every stat failed with no reason given): the careful
# files keep the plain 32-bit calls here (src/platform/sys/i_file.cpp).
add_compile_definitions(WIREKEEP_PLAIN_STAT)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${_wk_processor})
set(CMAKE_LIBRARY_ARCHITECTURE ${_wk_triplet})
set(CMAKE_C_COMPILER ${WIREKEEP_ZIG_WRAPPERS}/zig-cc)
set(CMAKE_CXX_COMPILER ${WIREKEEP_ZIG_WRAPPERS}/zig-c++)
set(CMAKE_AR ${WIREKEEP_ZIG_WRAPPERS}/zig-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${WIREKEEP_ZIG_WRAPPERS}/zig-ranlib CACHE FILEPATH "")

# The libraries' headers and archives come only from the deps folder; the C
# library's headers are Zig's own.
set(CMAKE_FIND_ROOT_PATH "${WIREKEEP_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${WIREKEEP_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR}
  "${WIREKEEP_DEPS}/usr/lib/${_wk_triplet}/pkgconfig:${WIREKEEP_DEPS}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# What the static archives need after them: SDL_mixer's Ogg and FLAC
# decoders and their own libraries, and stand-ins for its MIDI and MP3
# decoders, which the game never plays (tools/cross/handheld/unused-decoders.c);
# and stat, lstat and fstat handed to glibc's own (stat-before-2.33.c).
set(_wk_lib "${WIREKEEP_DEPS}/usr/lib/${_wk_triplet}")
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT
  "${_wk_lib}/libvorbisfile.a ${_wk_lib}/libvorbis.a ${_wk_lib}/libFLAC.a ${_wk_lib}/libogg.a \
${_wk_lib}/libz.a ${WIREKEEP_DEPS}/unused-decoders.o ${WIREKEEP_DEPS}/stat-before-2.33.o \
-lpthread -ldl -lm")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--gc-sections")
# The package's run path ($ORIGIN/libs) is set when it is packed.
set(CMAKE_SKIP_RPATH ON)

# Programs built here run in qemu with the run-time root's loader and C
# library (tools/cross/handheld-build.sh), and sdl12-compat from the deps.
if(WIREKEEP_RUNROOT)
  find_program(WIREKEEP_QEMU qemu-${_wk_processor})
  set(CMAKE_CROSSCOMPILING_EMULATOR
    "${WIREKEEP_QEMU};-L;${WIREKEEP_RUNROOT};-E;LD_LIBRARY_PATH=${WIREKEEP_DEPS}/libs")
endif()
