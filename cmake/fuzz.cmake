# Coverage-guided fuzzing of whole calls of every module (fuzz/): libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer.  Only in a build configured with clang and
# -DTELVORA_FUZZ=ON; every other build ignores this file.
#
#   telvora_fuzz       the fuzzer; files as arguments run just those inputs
#   telvora_mkcorpus   writes (or --check's) the seed corpus fuzz/corpus
#
# Tests: the seeds are checked against their generator, every seed and every input of
# fuzz/regressions runs as a regression case, and a bounded fuzz run of about a minute.
if(NOT TELVORA_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(WARNING "TELVORA_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++): no fuzzer is built")
  return()
endif()

set(TELVORA_FUZZ_DIR ${PROJECT_SOURCE_DIR}/fuzz)
set(TELVORA_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all
                            -fno-omit-frame-pointer -g)

# Every module's entry point, renamed fuzzentry_<module> so that one fuzzer calls them all.
set(TELVORA_FUZZ_ENTRIES)
foreach(name ${TELVORA_MODULES})
  add_library(telvora_fuzzentry_${name} OBJECT ${TELVORA_ENTRY_${name}})
  target_compile_definitions(telvora_fuzzentry_${name} PRIVATE mexFunction=fuzzentry_${name})
  target_include_directories(telvora_fuzzentry_${name} PRIVATE ${PROJECT_SOURCE_DIR}
                             ${PROJECT_SOURCE_DIR}/tests/mexstub)
  target_compile_options(telvora_fuzzentry_${name} PRIVATE -fsanitize=fuzzer-no-link
                         ${TELVORA_FUZZ_SANITIZERS})
  list(APPEND TELVORA_FUZZ_ENTRIES $<TARGET_OBJECTS:telvora_fuzzentry_${name}>)
endforeach()

# The modules with coverage instrumentation, their entry points and the MEX stand-in.
add_library(telvora_fuzzcore STATIC
  ${TELVORA_SOURCES}
  ${TELVORA_HOST_SOURCES}
  ${TELVORA_FUZZ_ENTRIES}
  ${PROJECT_SOURCE_DIR}/tests/mexstub/mexstub.cpp
  ${TELVORA_FUZZ_DIR}/fuzzcall.cpp)
target_include_directories(telvora_fuzzcore PUBLIC ${PROJECT_SOURCE_DIR}
                           ${PROJECT_SOURCE_DIR}/tests/mexstub ${TELVORA_FUZZ_DIR})
target_compile_options(telvora_fuzzcore PUBLIC -fsanitize=fuzzer-no-link ${TELVORA_FUZZ_SANITIZERS})
target_link_options(telvora_fuzzcore PUBLIC -fsanitize=address,undefined)

add_executable(telvora_fuzz ${TELVORA_FUZZ_DIR}/fuzz_telvora.cpp)
target_link_libraries(telvora_fuzz PRIVATE telvora_fuzzcore)
target_link_options(telvora_fuzz PRIVATE -fsanitize=fuzzer)

add_executable(telvora_mkcorpus ${TELVORA_FUZZ_DIR}/mkcorpus.cpp)
target_link_libraries(telvora_mkcorpus PRIVATE telvora_fuzzcore)

enable_testing()
# Large requests either succeed untouched or fail (status 0): neither is a finding,
# so only the memory really used is limited.
set(TELVORA_FUZZ_ENV "ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1"
                     "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
set(TELVORA_FUZZ_FLAGS -rss_limit_mb=2048 -malloc_limit_mb=1048576 -timeout=30)

add_test(NAME FuzzCorpus.SeedsMatchTheirGenerator
         COMMAND telvora_mkcorpus --check ${TELVORA_FUZZ_DIR}/corpus)

file(GLOB TELVORA_FUZZ_INPUTS CONFIGURE_DEPENDS
     ${TELVORA_FUZZ_DIR}/corpus/* ${TELVORA_FUZZ_DIR}/regressions/*)
if(NOT TELVORA_FUZZ_INPUTS)
  message(FATAL_ERROR "No seeds in ${TELVORA_FUZZ_DIR}/corpus")
endif()
add_test(NAME FuzzCorpus.EveryInputEndsCleanly
         COMMAND telvora_fuzz ${TELVORA_FUZZ_FLAGS} ${TELVORA_FUZZ_INPUTS})

# New inputs go to the build tree; the seeds and regressions are only read.
set(TELVORA_FUZZ_WORK ${CMAKE_BINARY_DIR}/fuzz-work)
file(MAKE_DIRECTORY ${TELVORA_FUZZ_WORK}/corpus)
set(TELVORA_FUZZ_SEEDDIRS ${TELVORA_FUZZ_DIR}/corpus)
if(IS_DIRECTORY ${TELVORA_FUZZ_DIR}/regressions)
  list(APPEND TELVORA_FUZZ_SEEDDIRS ${TELVORA_FUZZ_DIR}/regressions)
endif()
add_test(NAME FuzzBounded.OneMinute
         COMMAND telvora_fuzz ${TELVORA_FUZZ_FLAGS} -max_total_time=60 -print_final_stats=1
                 -artifact_prefix=${TELVORA_FUZZ_WORK}/ ${TELVORA_FUZZ_WORK}/corpus
                 ${TELVORA_FUZZ_SEEDDIRS})
set_tests_properties(FuzzCorpus.SeedsMatchTheirGenerator FuzzCorpus.EveryInputEndsCleanly
                     FuzzBounded.OneMinute PROPERTIES ENVIRONMENT "${TELVORA_FUZZ_ENV}")
set_tests_properties(FuzzBounded.OneMinute PROPERTIES TIMEOUT 300)
