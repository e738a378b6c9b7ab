# mexFunction itself, called through the stand-in host of tests/mexstub.
add_library(telvora_mexstub STATIC ${CMAKE_CURRENT_SOURCE_DIR}/mexstub/mexstub.cpp)
target_include_directories(telvora_mexstub PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/mexstub)

# One test program per module: its entry with the tests in <file>.
foreach(entry IN ITEMS "telvora;mexentry" "telvora_results;mexresults")
  list(GET entry 0 module)
  list(GET entry 1 file)
  add_executable(telvora_${file}_tests
    ${TELVORA_HOST_SOURCES}
    ${TELVORA_ENTRY_${module}}
    ${CMAKE_CURRENT_SOURCE_DIR}/${file}_test.cpp)
  target_include_directories(telvora_${file}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(telvora_${file}_tests PRIVATE telvora_core telvora_mexstub
                        GTest::gtest GTest::gtest_main)
  gtest_discover_tests(telvora_${file}_tests DISCOVERY_MODE PRE_TEST)
endforeach()
