# The band system against the memory limit, through the real module in a process with
# a limited address space (tests/memory/telvora_bandlimit.m); progress lines go to a file.
if(NOT TARGET telvora_mex OR TELVORA_SANITIZE)
  return()
endif()
find_program(TELVORA_MEMORY_OCTAVE octave-cli)
find_program(TELVORA_MEMORY_SH sh)
if(NOT TELVORA_MEMORY_OCTAVE OR NOT TELVORA_MEMORY_SH)
  return()
endif()
get_filename_component(TELVORA_MEMORY_MEXDIR ${TELVORA_MEX} DIRECTORY)
set(TELVORA_MEMORY_LIMIT 6000000)  # KiB: Octave alone maps some 2 GiB
add_test(NAME Memory.BandAgainstTheAddressSpaceLimit
  COMMAND ${TELVORA_MEMORY_SH} -c
          "ulimit -v $4 && exec \"$0\" --no-gui --norc --eval \"addpath('$1'); telvora_bandlimit('$2', $4)\" > \"$3\""
          ${TELVORA_MEMORY_OCTAVE} ${CMAKE_CURRENT_SOURCE_DIR}/memory ${TELVORA_MEMORY_MEXDIR}
          ${CMAKE_CURRENT_BINARY_DIR}/bandlimit-progress.txt ${TELVORA_MEMORY_LIMIT})
set_tests_properties(Memory.BandAgainstTheAddressSpaceLimit PROPERTIES TIMEOUT 300)
