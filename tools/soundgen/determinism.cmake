# Runs the generator into a fresh folder and requires every file to match the
# build's copy byte for byte: the sounds must not change from run to run.
#   cmake -DGENERATOR=... -DREFERENCE_DIR=... -DSCRATCH_DIR=... -DNAMES=a;b
#         [-DEMULATOR="qemu-aarch64 -L sysroot"] -P determinism.cmake
# A cross build's own files come from the build machine's generator, and the
# Ogg Vorbis encoder's floating point may round differently on the target; so
# with EMULATOR set, the target's generator runs twice (in the emulator) and
# its first run is the reference.
file(REMOVE_RECURSE "${SCRATCH_DIR}")
separate_arguments(EMULATOR UNIX_COMMAND "${EMULATOR}")
if(EMULATOR)
  set(REFERENCE_DIR "${SCRATCH_DIR}-first")
  file(REMOVE_RECURSE "${REFERENCE_DIR}")
  execute_process(COMMAND ${EMULATOR} "${GENERATOR}" "${REFERENCE_DIR}" RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "wirekeep-soundgen failed: ${rc}")
  endif()
endif()
execute_process(COMMAND ${EMULATOR} "${GENERATOR}" "${SCRATCH_DIR}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "wirekeep-soundgen failed: ${rc}")
endif()
foreach(name IN LISTS NAMES)
  if(NOT EXISTS "${REFERENCE_DIR}/${name}")
    message(FATAL_ERROR "${REFERENCE_DIR}/${name} is missing: build the wirekeep-sounds target")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
    "${REFERENCE_DIR}/${name}" "${SCRATCH_DIR}/${name}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name} differs between two runs of the generator")
  endif()
  message(STATUS "${name}: identical")
endforeach()
file(REMOVE_RECURSE "${SCRATCH_DIR}")
if(EMULATOR)
  file(REMOVE_RECURSE "${REFERENCE_DIR}")
endif()
