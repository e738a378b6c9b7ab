# mexFunction itself, called through the stand-in host of tests/mexstub.
add_library(telvora_mexstub STATIC ${CMAKE_CURRENT_SOURCE_DIR}/mexstub/mexstub.cpp)
target_include_directories(telvora_mexstub PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/mexstub)

add_executable(telvora_mexentry_tests
  ${TELVORA_HOST_SOURCES}
  ${TELVORA_ENTRY_telvora}
  ${CMAKE_CURRENT_SOURCE_DIR}/mexentry_test.cpp)
target_include_directories(telvora_mexentry_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(telvora_mexentry_tests PRIVATE telvora_core telvora_mexstub
                      GTest::gtest GTest::gtest_main)
gtest_discover_tests(telvora_mexentry_tests DISCOVERY_MODE PRE_TEST)

# The entry of telvora_results, likewise.
add_executable(telvora_mexresults_tests
  ${TELVORA_HOST_SOURCES}
  ${TELVORA_ENTRY_telvora_results}
  ${CMAKE_CURRENT_SOURCE_DIR}/mexresults_test.cpp)
target_include_directories(telvora_mexresults_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(telvora_mexresults_tests PRIVATE telvora_core telvora_mexstub
                      GTest::gtest GTest::gtest_main)
gtest_discover_tests(telvora_mexresults_tests DISCOVERY_MODE PRE_TEST)
