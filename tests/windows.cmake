# Tests of the module as a Windows DLL (built by cmake/windows/) and their Linux reference.
#
# The MEX host of cmake/windows/mexhost.cpp calls the module with the MEX stand-in's
# arrays.  Its expected output (cmake/windows/expected-*.txt) is that of the Linux
# build: the native build checks that it still is, a Windows build checks that its own
# output is the same, progress lines included, and the displacements bit for bit.
include(${PROJECT_SOURCE_DIR}/cmake/windows/hosttests.cmake)

if(NOT CMAKE_CROSSCOMPILING)
  add_executable(telvora_mexhost_linux ${PROJECT_SOURCE_DIR}/cmake/windows/mexhost.cpp
                 ${TELVORA_HOST_SOURCES} ${TELVORA_ENTRY_telvora}
                 ${PROJECT_SOURCE_DIR}/tests/mexstub/mexstub.cpp)
  target_include_directories(telvora_mexhost_linux PRIVATE ${PROJECT_SOURCE_DIR}/tests/mexstub)
  target_link_libraries(telvora_mexhost_linux PRIVATE telvora_core)
  telvora_mexhost_test(WindowsHostReference "$<TARGET_FILE:telvora_mexhost_linux>" LF)
elseif(WIN32 AND TARGET telvora_win_mexhost AND CMAKE_CROSSCOMPILING_EMULATOR)
  # Every module exports mexFunction alone and needs no DLL beside the system's and the
  # host's.
  foreach(name ${TELVORA_MODULES})
    if(name STREQUAL "telvora")
      set(target telvora_win_module)
      set(test WindowsModule.ExportsAndImports)
    else()
      set(target ${name}_win_module)
      set(test WindowsModule.ExportsAndImports_${name})
    endif()
    add_test(NAME ${test}
      COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DMODULE=$<TARGET_FILE:${target}>
              -P ${PROJECT_SOURCE_DIR}/cmake/windows/checkmodule.cmake)
  endforeach()
  string(REPLACE ";" "|" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  telvora_mexhost_test(WindowsHost "${emulator}|$<TARGET_FILE:telvora_win_mexhost>" CRLF)
endif()
