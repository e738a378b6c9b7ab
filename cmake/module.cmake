# The module for GNU Octave: telvora.mex in the build directory, built by mkoctfile
# from the library sources and the entry point, with the help text telvora.m beside
# it and the plot function telvora_plot.m.  Part of the default build; skipped when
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
set(TELVORA_MEX_SOURCES ${TELVORA_SOURCES} ${PROJECT_SOURCE_DIR}/gateway/mexfunction.cpp)
file(GLOB TELVORA_MEX_HEADERS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/model/*.h
  ${PROJECT_SOURCE_DIR}/report/*.h
  ${PROJECT_SOURCE_DIR}/analysis/*.h
  ${PROJECT_SOURCE_DIR}/equations/*.h
  ${PROJECT_SOURCE_DIR}/elements/*.h
  ${PROJECT_SOURCE_DIR}/gateway/*.h)

# mkoctfile takes the compiler flags from the environment; no fused multiply-add.
add_custom_command(
  OUTPUT ${TELVORA_MEX}
  COMMAND ${CMAKE_COMMAND} -E env "CXXFLAGS=-O2 -std=c++17 -ffp-contract=off -Wall -Wextra"
          ${TELVORA_MKOCTFILE} --mex -I${PROJECT_SOURCE_DIR} -o ${TELVORA_MEX} ${TELVORA_MEX_SOURCES}
  DEPENDS ${TELVORA_MEX_SOURCES} ${TELVORA_MEX_HEADERS}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Building telvora.mex with mkoctfile"
  VERBATIM)
set(TELVORA_MFILES)
foreach(mfile telvora.m telvora_plot.m)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${mfile}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/gateway/${mfile} ${CMAKE_BINARY_DIR}/${mfile}
    DEPENDS ${PROJECT_SOURCE_DIR}/gateway/${mfile}
    VERBATIM)
  list(APPEND TELVORA_MFILES ${CMAKE_BINARY_DIR}/${mfile})
endforeach()
add_custom_target(telvora_mex ALL DEPENDS ${TELVORA_MEX} ${TELVORA_MFILES})
