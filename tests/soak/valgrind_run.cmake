# Runs the soak script for a short sequence of calls in octave-cli under valgrind's
# memcheck and fails when a loss record (definitely or indirectly lost) or an error
# has a frame in the module.  Octave's own losses are not the module's and are
# ignored.  Expects VALGRIND, OCTAVE, MEXDIR, SOAKDIR, NCALLS and LOG.
set(vglog ${LOG}.valgrind)
file(REMOVE ${vglog})
get_filename_component(mexname ${MEXDIR}/telvora.mex NAME)
execute_process(
  COMMAND ${VALGRIND} --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect
          --keep-debuginfo=yes --num-callers=40 --log-file=${vglog}
          ${OCTAVE} --no-gui --norc --no-history --eval
          "addpath('${SOAKDIR}'); telvora_soak('${MEXDIR}', ${NCALLS}, 'leaks')"
  OUTPUT_FILE ${LOG}
  ERROR_VARIABLE soakerr
  RESULT_VARIABLE rc)
message("${soakerr}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the calls under valgrind failed (exit ${rc}); see ${LOG}")
endif()

# One record per blank valgrind line.  A loss record is the module's when the module
# itself called the allocator (the first frame after the allocator's own frames lies
# in the module); blocks that the host allocates inside an mx* function are the
# host's.  An error record is the module's when any of its frames lies in the module.
file(STRINGS ${vglog} lines)
set(record "")
set(caller "")
set(inalloc 0)
set(found 0)
set(summary "")
foreach(line IN LISTS lines ITEMS "==0== ")
  if(line MATCHES "^==[0-9]+== *$")
    set(mine 0)
    if(record MATCHES "lost in loss record")
      if(caller MATCHES "${mexname}")
        set(mine 1)
      endif()
    elseif(record MATCHES "${mexname}" AND record MATCHES "(Invalid|uninitialised|Mismatched|overlap|Syscall param)")
      set(mine 1)
    endif()
    if(mine)
      math(EXPR found "${found} + 1")
      message("${record}")
    endif()
    set(record "")
    set(caller "")
    set(inalloc 0)
  else()
    string(APPEND record "${line}\n")
    if(line MATCHES "(definitely|indirectly) lost:")
      string(APPEND summary "${line}\n")
    elseif(line MATCHES "^==[0-9]+== +at .*vgpreload")
      set(inalloc 1)
    elseif(inalloc AND line MATCHES "^==[0-9]+== +by ")
      set(caller "${line}")
      set(inalloc 0)
    endif()
  endif()
endforeach()
message("whole process (Octave included):\n${summary}")
if(found GREATER 0)
  message(FATAL_ERROR "${found} valgrind records with frames in ${mexname}; see ${vglog}")
endif()
message("no loss record and no error with a frame in ${mexname}")
