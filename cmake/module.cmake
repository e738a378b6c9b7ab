# The modules for GNU Octave: telvora.mex and telvora_results.mex in the build
# directory, built by mkoctfile from the library sources and each module's entry point,
# with the help texts telvora.m and telvora_results.m beside them and the plot function
# telvora_plot.m.  Part of the default build; skipped when
# mkoctfile is not installed.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
find_program(TELVORA_MKOCTFILE mkoctfile)
if(NOT TELVORA_MKOCTFILE)
  message(STATUS "mkoctfile not found: telvora.mex is not built")
  return()
endif()

set(TELVORA_MEX ${CMAKE_BINARY_DIR}/telvora.mex)
file(GLOB TELVORA_MEX_HEADERS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/model/*.h
  ${PROJECT_SOURCE_DIR}/report/*.h
  ${PROJECT_SOURCE_DIR}/analysis/*.h
  ${PROJECT_SOURCE_DIR}/equations/*.h
  ${PROJECT_SOURCE_DIR}/elements/*.h
  ${PROJECT_SOURCE_DIR}/gateway/*.h)

# One module: <name>.mex from the library sources and its entry point.  mkoctfile
# takes the compiler flags from the environment; no fused multiply-add.
set(TELVORA_MEX_FILES)
function(telvora_add_mex name entry)
  set(mexfile ${CMAKE_BINARY_DIR}/${name}.mex)
  set(sources ${TELVORA_SOURCES} ${PROJECT_SOURCE_DIR}/gateway/${entry})
  # Each module in a folder of its own: mkoctfile leaves its object files there.
  set(workdir ${CMAKE_BINARY_DIR}/mex-${name})
  file(MAKE_DIRECTORY ${workdir})
  add_custom_command(
    OUTPUT ${mexfile}
    COMMAND ${CMAKE_COMMAND} -E env "CXXFLAGS=-O2 -std=c++17 -ffp-contract=off -Wall -Wextra"
            ${TELVORA_MKOCTFILE} --mex -I${PROJECT_SOURCE_DIR} -o ${mexfile} ${sources}
    DEPENDS ${sources} ${TELVORA_MEX_HEADERS}
    WORKING_DIRECTORY ${workdir}
    COMMENT "Building ${name}.mex with mkoctfile"
    VERBATIM)
  set(TELVORA_MEX_FILES ${TELVORA_MEX_FILES} ${mexfile} PARENT_SCOPE)
endfunction()
telvora_add_mex(telvora mexfunction.cpp)
telvora_add_mex(telvora_results mexresults.cpp)

set(TELVORA_MFILES)
foreach(mfile telvora.m telvora_plot.m telvora_results.m)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${mfile}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/gateway/${mfile} ${CMAKE_BINARY_DIR}/${mfile}
    DEPENDS ${PROJECT_SOURCE_DIR}/gateway/${mfile}
    VERBATIM)
  list(APPEND TELVORA_MFILES ${CMAKE_BINARY_DIR}/${mfile})
endforeach()
add_custom_target(telvora_mex ALL DEPENDS ${TELVORA_MEX_FILES} ${TELVORA_MFILES})
