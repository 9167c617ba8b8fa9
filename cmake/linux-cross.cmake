# Cross builds for ARM Linux with Debian's cross compilers, against a sysroot
# made of the target's own Debian packages (tools/cross/build.sh makes it).
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake \
#         -DWIREKEEP_CROSS_ARCH=arm64 [-DWIREKEEP_SYSROOT=/path/to/sysroot]
#
# WIREKEEP_CROSS_ARCH is armhf (arm-linux-gnueabihf, 32-bit) or arm64
# (aarch64-linux-gnu). WIREKEEP_SYSROOT defaults to build-sysroot-<arch>/root
# in the source tree. Headers, libraries, CMake packages and pkg-config files
# come only from the sysroot; programs (the compilers, pkg-config, qemu) from
# the build machine. Target programs run under qemu-user with the sysroot as
# their root for libraries, so ctest runs the test suite as it is.

if(NOT WIREKEEP_CROSS_ARCH)
  set(WIREKEEP_CROSS_ARCH "$ENV{WIREKEEP_CROSS_ARCH}")
endif()
if(WIREKEEP_CROSS_ARCH STREQUAL "armhf")
  set(_wk_triplet arm-linux-gnueabihf)
  set(_wk_processor arm)
  set(_wk_qemu qemu-arm)
elseif(WIREKEEP_CROSS_ARCH STREQUAL "arm64")
  set(_wk_triplet aarch64-linux-gnu)
  set(_wk_processor aarch64)
  set(_wk_qemu qemu-aarch64)
else()
  message(FATAL_ERROR "linux-cross.cmake: set WIREKEEP_CROSS_ARCH to armhf or arm64 "
                      "(got '${WIREKEEP_CROSS_ARCH}')")
endif()

if(NOT WIREKEEP_SYSROOT)
  set(WIREKEEP_SYSROOT "$ENV{WIREKEEP_SYSROOT}")
endif()
if(NOT WIREKEEP_SYSROOT)
  get_filename_component(WIREKEEP_SYSROOT
    "${CMAKE_CURRENT_LIST_DIR}/../build-sysroot-${WIREKEEP_CROSS_ARCH}/root" ABSOLUTE)
endif()
if(NOT EXISTS "${WIREKEEP_SYSROOT}/usr/include")
  message(FATAL_ERROR "linux-cross.cmake: no sysroot at ${WIREKEEP_SYSROOT}; "
                      "tools/cross/build.sh ${WIREKEEP_CROSS_ARCH} makes one")
endif()

# try_compile projects read this file again; hand them the same choices.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WIREKEEP_CROSS_ARCH WIREKEEP_SYSROOT)
set(ENV{WIREKEEP_CROSS_ARCH} "${WIREKEEP_CROSS_ARCH}")
set(ENV{WIREKEEP_SYSROOT} "${WIREKEEP_SYSROOT}")

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${_wk_processor})
set(CMAKE_LIBRARY_ARCHITECTURE ${_wk_triplet})
set(CMAKE_C_COMPILER ${_wk_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_wk_triplet}-g++)
set(CMAKE_C_COMPILER_TARGET ${_wk_triplet})
set(CMAKE_CXX_COMPILER_TARGET ${_wk_triplet})

set(CMAKE_SYSROOT "${WIREKEEP_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${WIREKEEP_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config from the build machine, reading only the sysroot's .pc files.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${WIREKEEP_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
  "${WIREKEEP_SYSROOT}/usr/lib/${_wk_triplet}/pkgconfig:${WIREKEEP_SYSROOT}/usr/lib/pkgconfig:${WIREKEEP_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The linker follows the target libraries' own dependencies inside the sysroot.
foreach(_wk_dir lib/${_wk_triplet} usr/lib/${_wk_triplet})
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-rpath-link,${WIREKEEP_SYSROOT}/${_wk_dir}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,-rpath-link,${WIREKEEP_SYSROOT}/${_wk_dir}")
endforeach()

# Target programs (tests, gtest discovery, the replay tool) run in qemu-user,
# which finds the dynamic loader and the libraries under the sysroot.
find_program(WIREKEEP_QEMU ${_wk_qemu})
if(NOT WIREKEEP_QEMU)
  message(FATAL_ERROR "linux-cross.cmake: ${_wk_qemu} not found (Debian package qemu-user)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${WIREKEEP_QEMU};-L;${WIREKEEP_SYSROOT}")
