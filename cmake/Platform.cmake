# Foundation and AppKit for Objective-C and Objective-C++ sources.
# On Linux they come from GNUstep (gnustep-config); on macOS from the system frameworks.
# Targets link `platform_foundation` or `platform_appkit` and get the right flags.

add_library(platform_foundation INTERFACE)
add_library(platform_appkit INTERFACE)

if(APPLE)
  target_link_libraries(platform_foundation INTERFACE "-framework Foundation" "-framework CoreFoundation")
  target_link_libraries(platform_appkit INTERFACE platform_foundation "-framework AppKit")
  target_compile_options(platform_foundation INTERFACE $<$<COMPILE_LANGUAGE:OBJC,OBJCXX>:-fobjc-exceptions>)
else()
  find_program(GNUSTEP_CONFIG gnustep-config REQUIRED)
  execute_process(COMMAND ${GNUSTEP_CONFIG} --objc-flags OUTPUT_VARIABLE _gs_flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  # gnustep-config answers nothing, and says nothing, when make is missing.
  if(NOT _gs_flags)
    message(FATAL_ERROR "gnustep-config --objc-flags answered no flags (is make installed?)")
  endif()
  execute_process(COMMAND ${GNUSTEP_CONFIG} --base-libs OUTPUT_VARIABLE _gs_base OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${GNUSTEP_CONFIG} --gui-libs OUTPUT_VARIABLE _gs_gui OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(_gs_flags UNIX_COMMAND "${_gs_flags}")
  separate_arguments(_gs_base UNIX_COMMAND "${_gs_base}")
  separate_arguments(_gs_gui UNIX_COMMAND "${_gs_gui}")
  # gnustep-config adds -MMD/-MP and -O2/-g of its own; CMake handles those.
  list(REMOVE_ITEM _gs_flags -MMD -MP -O2 -g -I.)
  # C++ members of Objective-C objects are constructed and destroyed with
  # the object, as clang does on macOS (GNUstep's allocation calls them).
  target_compile_options(platform_foundation INTERFACE
    $<$<COMPILE_LANGUAGE:OBJC,OBJCXX>:${_gs_flags}>
    $<$<COMPILE_LANGUAGE:OBJCXX>:-Wno-subobject-linkage -fobjc-call-cxx-cdtors>)
  target_link_options(platform_foundation INTERFACE ${_gs_base})
  target_link_libraries(platform_foundation INTERFACE gnustep-base objc m)
  # AppKit is mostly reached by name (NSImage, NSSound, NSBundle's
  # pathForImageResource:), never by symbol: the stand-in library, always
  # linked, answers the link anchors of its classes and loads AppKit when
  # first needed; AppKit itself is linked only where its symbols are used.
  include(AppKitOnDemand)
  list(FILTER _gs_gui EXCLUDE REGEX "^-l")
  target_link_options(platform_appkit INTERFACE ${_gs_gui})
  target_link_libraries(platform_appkit INTERFACE platform_foundation
    "-Wl,--no-as-needed" appkit_on_demand "-Wl,--as-needed" gnustep-gui)
endif()
