# Benchmarks (bench/), built only with -DTELVORA_BENCH=ON and never run by ctest.
# The band solver is measured against LAPACK's band Cholesky from OpenBLAS, which is a
# dependency of the benchmark only; the module links nothing but the standard library.
option(TELVORA_BENCH "Build the benchmarks in bench/" OFF)

if(TELVORA_BENCH)
  find_library(TELVORA_OPENBLAS_LIBRARY NAMES openblas
    PATH_SUFFIXES openblas-pthread openblas-openmp openblas-serial)
  if(NOT TELVORA_OPENBLAS_LIBRARY)
    message(FATAL_ERROR "TELVORA_BENCH needs OpenBLAS (Debian package libopenblas-dev)")
  endif()
  add_executable(bench_bandsolver ${PROJECT_SOURCE_DIR}/bench/bench_bandsolver.cpp)
  target_link_libraries(bench_bandsolver PRIVATE telvora_core ${TELVORA_OPENBLAS_LIBRARY})

  # The cost of the interrupt poll in the band solver.
  add_executable(bench_interrupt ${PROJECT_SOURCE_DIR}/bench/bench_interrupt.cpp)
  target_link_libraries(bench_interrupt PRIVATE telvora_core)

  # Coupled degrees of freedom at scale.
  add_executable(bench_coupling ${PROJECT_SOURCE_DIR}/bench/bench_coupling.cpp)
  target_link_libraries(bench_coupling PRIVATE telvora_core)

  # The renumbering against the whole renumbered analysis.
  add_executable(bench_renumber ${PROJECT_SOURCE_DIR}/bench/bench_renumber.cpp)
  target_link_libraries(bench_renumber PRIVATE telvora_core)

  # Peak memory of the analysis (bench/memory, its own CMakeLists).
  if(EXISTS ${PROJECT_SOURCE_DIR}/bench/memory/CMakeLists.txt)
    add_subdirectory(${PROJECT_SOURCE_DIR}/bench/memory ${CMAKE_BINARY_DIR}/bench/memory)
  endif()
endif()
