# Long runs of the real module in Octave (tests/soak/): ten thousand mixed calls in one
# process with the resident memory watched, the band system against the address-space
# limit, and a short sequence under valgrind.
# The module is the same in every build, so a sanitizer build does not run them again.
if(NOT TARGET telvora_mex OR TELVORA_SANITIZE)
  return()
endif()
find_program(TELVORA_SOAK_OCTAVE octave-cli)
find_program(TELVORA_SOAK_SH sh)
if(NOT TELVORA_SOAK_OCTAVE OR NOT TELVORA_SOAK_SH)
  return()
endif()
get_filename_component(TELVORA_SOAK_MEXDIR ${TELVORA_MEX} DIRECTORY)
set(TELVORA_SOAK_DIR ${CMAKE_CURRENT_SOURCE_DIR}/soak)

# Runs call (an Octave expression, with the module folder as $2) in a process whose
# address space is limited to 6000000 KiB; the progress lines go to the file progress.
function(telvora_limited_test name call progress timeout)
  add_test(NAME ${name}
    COMMAND ${TELVORA_SOAK_SH} -c
            "ulimit -v 6000000 && exec \"$0\" --no-gui --norc --no-history --eval \"addpath('$1'); ${call}\" > \"$3\""
            ${TELVORA_SOAK_OCTAVE} ${TELVORA_SOAK_DIR} ${TELVORA_SOAK_MEXDIR}
            ${CMAKE_CURRENT_BINARY_DIR}/${progress})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
endfunction()

# A model of 700 million nodes cannot be allocated under the limit.
telvora_limited_test(Soak.TenThousandCalls "telvora_soak('$2', 10000, 'soak')"
                     soak-progress.txt 600)
# Octave alone maps some 2 GiB: a band of 2 GB still fits below the limit, one of
# 6.6 GB does not.
telvora_limited_test(Soak.BandAgainstTheAddressSpaceLimit "telvora_bandlimit('$2', 6000000)"
                     bandlimit-progress.txt 300)

find_program(TELVORA_VALGRIND valgrind)
if(TELVORA_VALGRIND)
  add_test(NAME Soak.ValgrindNoModuleLeaks
    COMMAND ${CMAKE_COMMAND} -DVALGRIND=${TELVORA_VALGRIND} -DOCTAVE=${TELVORA_SOAK_OCTAVE}
            -DMEXDIR=${TELVORA_SOAK_MEXDIR} -DSOAKDIR=${TELVORA_SOAK_DIR} -DNCALLS=120
            -DLOG=${CMAKE_CURRENT_BINARY_DIR}/soak-valgrind.txt
            -P ${TELVORA_SOAK_DIR}/valgrind_run.cmake)
  set_tests_properties(Soak.ValgrindNoModuleLeaks PROPERTIES TIMEOUT 900)
endif()
