# Runs a script with plughost: checks its exit status and that its error
# output is exactly the expected file (and its output, when OUTPUT names one).
#   cmake -DPLUGHOST=... -DSCRIPT=failing/x.xs -DEXPECTED=failing/x.err -DSTATUS=1 [-DPLUGINS=a.so]
#         [-DOPTIONS=--verbose] [-DARGS=a;b] [-DOUTPUT=x.out] -P run_failing.cmake
set(load)
foreach(p ${PLUGINS})
  list(APPEND load --plugin ${p})
endforeach()
execute_process(COMMAND ${PLUGHOST} run ${load} ${OPTIONS} ${SCRIPT} ${ARGS} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
# GNUstep logs platform exceptions on the same stream, with a date first.
string(REGEX REPLACE "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [^\n]*\n" "" mine "${err}")
file(READ ${EXPECTED} want)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "plughost run ${SCRIPT} exited with ${status}, expected ${STATUS}:\n${err}")
endif()
if(NOT mine STREQUAL want)
  message(FATAL_ERROR "error output of ${SCRIPT}:\n${err}\nexpected:\n${want}")
endif()
if(DEFINED OUTPUT)
  file(READ ${OUTPUT} want_out)
  if(NOT out STREQUAL want_out)
    message(FATAL_ERROR "output of ${SCRIPT}:\n${out}\nexpected:\n${want_out}")
  endif()
endif()
