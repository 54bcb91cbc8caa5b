# -DTESSIK_SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer. Plug-ins are loaded with dlopen, so every
# executable and library links the sanitizer runtimes; a process that is not
# ours (a cmake -P script driving plughost) stays uninstrumented, and the
# programs it starts are ours.
#
# Undefined behaviour stops the process (no recovery), so a test that hits it
# fails. The run-time options and the leak suppressions are set by
# scripts/test --sanitize (ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS); the
# suppressions file is cmake/lsan-suppressions.txt.
option(TESSIK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(NOT TESSIK_SANITIZE)
  return()
endif()

set(_sanitize -fsanitize=address,undefined -fno-sanitize-recover=undefined)
add_compile_options(${_sanitize} -fno-omit-frame-pointer)
add_link_options(${_sanitize})
# Tests that cannot run under the sanitizers ask for it.
add_compile_definitions(TESSIK_SANITIZE=1)
