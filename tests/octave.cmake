# Octave tests through the real module (cmake/module.cmake): one CTest test per file
# tests/octave/*_test.m, each run by tests/octave/telvora_testrun.m.
if(NOT TARGET telvora_mex)
  return()
endif()
find_program(TELVORA_OCTAVE_CLI octave-cli)
if(NOT TELVORA_OCTAVE_CLI)
  message(STATUS "octave-cli not found: the Octave tests are not run")
  return()
endif()

file(GLOB TELVORA_OCTAVE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/octave/*_test.m)
get_filename_component(TELVORA_MEX_DIR ${TELVORA_MEX} DIRECTORY)
foreach(file ${TELVORA_OCTAVE_TESTS})
  get_filename_component(name ${file} NAME_WE)
  add_test(NAME Octave.${name}
    COMMAND ${TELVORA_OCTAVE_CLI} --no-gui --norc --no-history --eval
            "addpath('${CMAKE_CURRENT_SOURCE_DIR}/octave'); telvora_testrun('${TELVORA_MEX_DIR}', '${file}')")
  set_tests_properties(Octave.${name} PROPERTIES
    ENVIRONMENT "TELVORA_ROOT=${PROJECT_SOURCE_DIR}"
    TIMEOUT 900)
  # Pictures are drawn without a display, the same on every machine.
  if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.22)
    set_tests_properties(Octave.${name} PROPERTIES ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
  endif()
endforeach()
