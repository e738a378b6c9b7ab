# The modules for GNU Octave: <name>.mex in the build directory for every module of
# cmake/sources.txt, built by mkoctfile from the library sources, the host side and the
# module's entry point, with the project's .m files (help texts, telvora_plot) beside
# them.  Part of the default build; skipped when mkoctfile is not installed.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
find_program(TELVORA_MKOCTFILE mkoctfile)
if(NOT TELVORA_MKOCTFILE)
  message(STATUS "mkoctfile not found: the .mex modules are not built")
  return()
endif()

file(GLOB TELVORA_MEX_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/gateway/*.h)
foreach(folder ${TELVORA_FOLDERS})
  file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  list(APPEND TELVORA_MEX_HEADERS ${found})
endforeach()
# mkoctfile takes the compiler flags from the environment: those of the library's
# release build, and the host whose interrupt flag the module reads.
string(JOIN " " TELVORA_MEX_CXXFLAGS ${TELVORA_OPTIMIZE} -DNDEBUG -std=c++17 ${TELVORA_FLAGS}
       -Wall -Wextra -DTELVORA_HOST_OCTAVE)

# Builds the module <name>.mex from the library sources, the host side and the entry
# point (a path below the source tree, as in cmake/sources.txt).
function(telvora_add_mex name entry)
  set(mex ${CMAKE_BINARY_DIR}/${name}.mex)
  set(sources ${TELVORA_SOURCES} ${TELVORA_HOST_SOURCES} ${entry})
  add_custom_command(
    OUTPUT ${mex}
    COMMAND ${CMAKE_COMMAND} -E env "CXXFLAGS=${TELVORA_MEX_CXXFLAGS}"
            ${TELVORA_MKOCTFILE} --mex -I${PROJECT_SOURCE_DIR} -o ${mex} ${sources}
    DEPENDS ${sources} ${TELVORA_MEX_HEADERS}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Building ${name}.mex with mkoctfile"
    VERBATIM)
  add_custom_target(${name}_mex ALL DEPENDS ${mex})
  add_dependencies(${name}_mex telvora_mfiles)
endfunction()

# Every .m file of gateway/ beside the modules.
file(GLOB TELVORA_GATEWAY_MFILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/gateway/*.m)
set(TELVORA_MFILES)
foreach(mfile ${TELVORA_GATEWAY_MFILES})
  get_filename_component(base ${mfile} NAME)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${base}
    COMMAND ${CMAKE_COMMAND} -E copy ${mfile} ${CMAKE_BINARY_DIR}/${base}
    DEPENDS ${mfile}
    VERBATIM)
  list(APPEND TELVORA_MFILES ${CMAKE_BINARY_DIR}/${base})
endforeach()
add_custom_target(telvora_mfiles ALL DEPENDS ${TELVORA_MFILES})

foreach(name ${TELVORA_MODULES})
  telvora_add_mex(${name} ${TELVORA_ENTRY_${name}})
endforeach()
# The Octave tests find the modules here.
set(TELVORA_MEX ${CMAKE_BINARY_DIR}/telvora.mex)
