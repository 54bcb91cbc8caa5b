# Runs one example with plughost and compares what it prints with the
# expected-output file beside it; host objects or strings the script leaves
# alive fail it too (--check-leaks).
#   cmake -DPLUGHOST=... -DSCRIPT=x.xs -DEXPECTED=x.expected -DACTUAL=out.txt -P run_example.cmake
execute_process(COMMAND ${PLUGHOST} run --check-leaks ${SCRIPT}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(WRITE ${ACTUAL} "${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "plughost run ${SCRIPT} exited with ${status}:\n${err}\noutput so far:\n${out}")
endif()
file(READ ${EXPECTED} want)
# "<*>" in an expected line stands for any text within the line: values that
# differ by machine, such as the processor count.
set(same FALSE)
if(want MATCHES "<\\*>")
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${want}")
  string(REPLACE "<\\*>" "[^\n]*" pattern "${pattern}")
  if(out MATCHES "^${pattern}$")
    set(same TRUE)
  endif()
elseif(out STREQUAL want)
  set(same TRUE)
endif()
if(NOT same)
  execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL} OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "output of ${SCRIPT} differs from ${EXPECTED}:\n${difference}\n${err}")
endif()
