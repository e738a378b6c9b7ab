# The tests of the MEX host (mexhost.cpp): each runs the host with a list of cases and
# compares its output with the expected files of those cases, which hold the output of
# the Linux build.  command: the host's command line, its parts separated by |;
# lineend: LF or CRLF, the line end the platform writes.
#
# After a deliberate change of the results, write the expected files anew from the
# Linux build:  build/tests/telvora_mexhost_linux truss > cmake/windows/expected-truss.txt
# (and the same for frame and badkr).
function(telvora_mexhost_test prefix command lineend)
  set(dir ${PROJECT_SOURCE_DIR}/cmake/windows)
  foreach(case truss frame)
    string(SUBSTRING ${case} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${case} 1 -1 rest)
    add_test(NAME ${prefix}.${first}${rest}
      COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${command}" -DCASES=${case}
              "-DEXPECTED=${dir}/expected-${case}.txt" -DLINEEND=${lineend}
              -P ${dir}/runhost.cmake)
  endforeach()
  # A rejected call leaves nothing behind: the next call in the process works as usual.
  add_test(NAME ${prefix}.ErrorThenTruss
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${command}" "-DCASES=badkr|truss"
            "-DEXPECTED=${dir}/expected-badkr.txt|${dir}/expected-truss.txt"
            -DLINEEND=${lineend} -P ${dir}/runhost.cmake)
endfunction()
