# Objective-C units built as one. GCC's runtime links the classes of each
# Objective-C unit in a pass of its own, over every class known so far, at
# every start of a process: a library of many such units starts slowly.
#
#   objc_unity_sources(<out-var> <name> <source>...)
# sets <out-var> to the sources with the Objective-C ones (.m) replaced by one
# unit <name>_unity.m and the Objective-C++ ones (.mm) by one <name>_unity.mm,
# each of which includes its sources in order; other sources stay as they are.
# In a sanitized build (TESSIK_SANITIZE) so do sources with a thread-local
# variable: the leak checker of this toolchain misreads a library's dynamic
# thread-local block when such variables of several sources share a unit (it
# then stops the process). Which sources those are is read when the build is
# configured.
# A unity file is rewritten only when its list of sources changes, and the
# compiler's dependency list rebuilds it when an included source changes.
function(objc_unity_sources out name)
  set(_kept)
  set(_m_text "")
  set(_mm_text "")
  foreach(_source ${ARGN})
    get_filename_component(_source ${_source} ABSOLUTE)
    set(_thread_local)
    if(TESSIK_SANITIZE AND _source MATCHES "\\.mm?$")
      file(STRINGS ${_source} _thread_local REGEX "__thread|_Thread_local|thread_local")
    endif()
    if(_thread_local)
      list(APPEND _kept ${_source})
    elseif(_source MATCHES "\\.m$")
      string(APPEND _m_text "#include \"${_source}\"\n")
    elseif(_source MATCHES "\\.mm$")
      string(APPEND _mm_text "#include \"${_source}\"\n")
    else()
      list(APPEND _kept ${_source})
    endif()
  endforeach()
  foreach(_kind m mm)
    if(NOT _${_kind}_text STREQUAL "")
      set(_unity ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity.${_kind})
      file(CONFIGURE OUTPUT ${_unity} CONTENT "${_${_kind}_text}")
      list(APPEND _kept ${_unity})
    endif()
  endforeach()
  set(${out} ${_kept} PARENT_SCOPE)
endfunction()
