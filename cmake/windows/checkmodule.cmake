# Checks a module DLL with objdump -p: it exports mexFunction and nothing else, and it
# imports from no DLL beside the system's (KERNEL32, msvcrt) and the host's (libmx,
# libmex), so that neither a runtime DLL nor a stray export comes with it.
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "objdump -p ${MODULE} failed")
endif()

# The name table of the export directory: lines like "\t[   0] mexFunction".
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(\t\\[[^\n]*\n)*" table "${dump}")
string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" names "${table}")
if(NOT names MATCHES "^\t\\[ *0\\] mexFunction$")
  message(FATAL_ERROR "exports are not just mexFunction: ${names}\n${dump}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${dump}")
foreach(dll ${dlls})
  string(TOLOWER "${dll}" dll)
  if(NOT dll MATCHES "^dll name: (kernel32|msvcrt|libmx|libmex)\\.dll$")
    message(FATAL_ERROR "unexpected import: ${dll}")
  endif()
endforeach()
if(NOT dlls MATCHES "libmx\\.dll" OR NOT dlls MATCHES "libmex\\.dll")
  message(FATAL_ERROR "the module does not import from libmx.dll and libmex.dll: ${dlls}")
endif()
