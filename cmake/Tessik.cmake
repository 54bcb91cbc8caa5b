# The Tessik plug-in: one dynamic library built from the frame, the conversions
# and the wrapper families. The frame and conversion sources are listed here;
# the class files of foundation/ and appkit/ are all taken.
#
# The sources are compiled once into `tessik_objects`; `Tessik` is the shipped
# library, and tests may link the same objects into a probe plug-in that adds
# a class of test members (see tests/tessik).
set(_tessik_frame
  frame/callback_guard.m
  frame/entry_points.cpp
  frame/events.mm
  frame/failure.mm
  frame/guard.m
  frame/host_strings.cpp
  frame/objects.mm
  frame/registration.mm)
set(_tessik_convert
  convert/arrays.mm
  convert/cf_objects.mm
  convert/data.mm
  convert/files.mm
  convert/member_values.mm
  convert/strings.mm
  convert/text.mm)
# A class file joins by being there; its class joins the plug-in through the
# list of classes (frame/classes.h).
file(GLOB _tessik_foundation CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/foundation/*.mm)
file(GLOB _tessik_appkit CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/appkit/*.mm)

set(_tessik_frame_sources)
foreach(_source ${_tessik_frame} ${_tessik_convert})
  list(APPEND _tessik_frame_sources ${CMAKE_SOURCE_DIR}/${_source})
endforeach()
set(_tessik_class_sources)
foreach(_source ${_tessik_foundation} ${_tessik_appkit})
  list(APPEND _tessik_class_sources ${CMAKE_SOURCE_DIR}/${_source})
endforeach()

# The frame, the conversions and the class files are built as one
# Objective-C and one Objective-C++ unit (UnityBuild.cmake): fewer units start
# faster. So the names a class file defines for itself (static functions,
# file-local macros) are unique across the class files.
include(UnityBuild)
objc_unity_sources(_tessik_units tessik ${_tessik_frame_sources} ${_tessik_class_sources})
add_library(tessik_objects OBJECT ${_tessik_units})
# The family's contract (quorvel_core.h) is read for its declarations only.
target_include_directories(tessik_objects PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/family/include)
target_link_libraries(tessik_objects PUBLIC rb_sdk platform_appkit)
if(TARGET platform_compat)
  target_link_libraries(tessik_objects PUBLIC platform_compat)
endif()
# The platform layer's declarations (TessikPlatform/) are read on every
# platform. Where the system frameworks serve, the layer's own CoreFoundation
# headers beside them must not: only TessikPlatform/ is copied for the build.
if(APPLE)
  file(COPY ${CMAKE_SOURCE_DIR}/platform/include/TessikPlatform DESTINATION ${CMAKE_BINARY_DIR}/platform-declarations)
  target_include_directories(tessik_objects PUBLIC ${CMAKE_BINARY_DIR}/platform-declarations)
endif()
target_link_libraries(tessik_objects PRIVATE project_warnings)
# REALPluginMain is the only export.
set_target_properties(tessik_objects PROPERTIES C_VISIBILITY_PRESET hidden
  CXX_VISIBILITY_PRESET hidden OBJC_VISIBILITY_PRESET hidden OBJCXX_VISIBILITY_PRESET hidden)

add_library(Tessik SHARED $<TARGET_OBJECTS:tessik_objects>)
target_link_libraries(Tessik PRIVATE tessik_objects)
set_target_properties(Tessik PROPERTIES PREFIX "")
