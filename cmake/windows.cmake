# Windows cross builds (toolchain files in cmake/toolchains/): the module DLL, and for the
# tests GoogleTest built from its source tree, a host program for the module, and Wine to
# run them.  A native build ignores this file.
if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
  return()
endif()

if(TELVORA_TESTS)
  # GoogleTest: no Windows build of it is installed, so it is built from Debian's source tree.
  set(TELVORA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
  if(NOT EXISTS ${TELVORA_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
    message(FATAL_ERROR
      "No GoogleTest source tree in ${TELVORA_GOOGLETEST_SOURCE} (Debian package googletest)")
  endif()
  set(INSTALL_GTEST OFF)
  add_subdirectory(${TELVORA_GOOGLETEST_SOURCE}/googletest ${CMAKE_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL)
  # Recent GoogleTest trees define the GTest:: aliases themselves.
  foreach(lib gtest gtest_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()

  # Wine runs the tests.  Each build tree has its own prefix, made once by the build, so
  # that parallel test runs never race to create it; 32-bit builds get a 32-bit prefix.
  # The loader of the target's word size itself (Debian keeps them in /usr/lib/wine):
  # the generic wine command starts 64-bit programs through the 32-bit loader, and that
  # fails now and then.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    find_program(TELVORA_WINE NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
  else()
    find_program(TELVORA_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  endif()
  find_program(TELVORA_WINE NAMES wine)
  find_program(TELVORA_WINEBOOT wineboot)
  find_program(TELVORA_WINESERVER wineserver)
  if(NOT TELVORA_WINE OR NOT TELVORA_WINEBOOT OR NOT TELVORA_WINESERVER)
    message(WARNING "Wine not found: the Windows programs are built but cannot be tested")
  else()
    set(TELVORA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      set(winearch win32)
    else()
      set(winearch win64)
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEDEBUG=-all
        WINEPREFIX=${TELVORA_WINEPREFIX} sh ${PROJECT_SOURCE_DIR}/cmake/windows/wine-run.sh
        ${TELVORA_WINE})
    set(ready ${TELVORA_WINEPREFIX}/telvora-ready)
    add_custom_command(OUTPUT ${ready}
      # A prefix left half made, or made by another Wine version, is made anew.
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${TELVORA_WINEPREFIX}
      COMMAND /usr/bin/env WINEDEBUG=-all WINEPREFIX=${TELVORA_WINEPREFIX} WINEARCH=${winearch}
              WINEDLLOVERRIDES=mscoree,mshtml= ${TELVORA_WINEBOOT} -i
      COMMAND /usr/bin/env WINEPREFIX=${TELVORA_WINEPREFIX} ${TELVORA_WINESERVER} -w
      COMMAND ${CMAKE_COMMAND} -E touch ${ready}
      DEPENDS ${TELVORA_WINE} ${TELVORA_WINEBOOT}
      COMMENT "Creating the Wine prefix ${TELVORA_WINEPREFIX}"
      VERBATIM)
    add_custom_target(telvora_wineprefix ALL DEPENDS ${ready})
  endif()
endif()

# The module DLL, and the host program with the MEX stand-in that test it.
add_subdirectory(${PROJECT_SOURCE_DIR}/cmake/windows ${CMAKE_BINARY_DIR}/windows)
