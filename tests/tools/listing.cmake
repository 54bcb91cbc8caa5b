# Runs `plughost list` over the plug-ins and compares the listing with the
# golden file; with -DUPDATE=ON writes the golden file instead.
#   cmake -DPLUGHOST=... -DPLUGINS=a.so:b.so -DEXPECTED=x.expected -DACTUAL=out.txt [-DUPDATE=ON] -P listing.cmake
string(REPLACE ":" ";" plugins "${PLUGINS}")
execute_process(COMMAND ${PLUGHOST} list ${plugins}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(WRITE ${ACTUAL} "${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "plughost list exited with ${status}:\n${err}")
endif()
if(UPDATE)
  file(WRITE ${EXPECTED} "${out}")
  return()
endif()
file(READ ${EXPECTED} want)
if(NOT out STREQUAL want)
  execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL} OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "the listing differs from ${EXPECTED}:\n${difference}\n"
    "After a deliberate change, regenerate it: cmake --build <build> --target update-listing")
endif()
