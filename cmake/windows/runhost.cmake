# Runs the MEX host and compares its standard output byte for byte with the expected
# files joined in order, whose lines end in \n; with LINEEND CRLF every line must end
# in \r\n instead.  The parts of COMMAND, CASES and EXPECTED are separated by |.
string(REPLACE "|" ";" command "${COMMAND}")
string(REPLACE "|" ";" cases "${CASES}")
string(REPLACE "|" ";" expected_files "${EXPECTED}")

# Through a file, read as hex: CMake drops the \r of \r\n from process output and text.
string(REPLACE "|" "-" name "${CASES}")
set(outfile ${CMAKE_CURRENT_BINARY_DIR}/mexhost-${name}.out)
execute_process(COMMAND ${command} ${cases}
                OUTPUT_FILE ${outfile} ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${outfile} text)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "the host ended with ${rc}\n${text}\n${err}")
endif()
file(READ ${outfile} got HEX)

set(want "")
set(wanttext "")
foreach(file ${expected_files})
  file(READ ${file} part HEX)
  string(APPEND want "${part}")
  file(READ ${file} part)
  string(APPEND wanttext "${part}")
endforeach()

# One token " xx" per byte, so that a replacement never straddles two bytes.
string(REGEX REPLACE "(..)" " \\1" got "${got}")
string(REGEX REPLACE "(..)" " \\1" want "${want}")
if(LINEEND STREQUAL "CRLF")
  string(REPLACE " 0a" " 0d 0a" want "${want}")
endif()

if(NOT got STREQUAL want)
  if(text STREQUAL wanttext)
    message(FATAL_ERROR "the lines of ${outfile} do not end in ${LINEEND}")
  endif()
  message(FATAL_ERROR "the output (${outfile}) differs from the expected one\n"
                      "--- expected\n${wanttext}--- got\n${text}")
endif()
