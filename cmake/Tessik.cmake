# The Tessik plug-in: one dynamic library built from the frame, the conversions
# and the wrapper families. New sources in these folders are picked up by the glob.
#
# The sources are compiled once into `tessik_objects`; `Tessik` is the shipped
# library, and tests may link the same objects into a probe plug-in that adds
# a class of test members (see tests/tessik).
set(_tessik_sources)
foreach(dir frame convert foundation appkit)
  file(GLOB _found CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.mm ${CMAKE_SOURCE_DIR}/${dir}/*.m ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND _tessik_sources ${_found})
endforeach()

if(_tessik_sources)
  add_library(tessik_objects OBJECT ${_tessik_sources})
  target_include_directories(tessik_objects PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(tessik_objects PUBLIC rb_sdk platform_appkit)
  if(TARGET platform_compat)
    target_link_libraries(tessik_objects PUBLIC platform_compat)
  endif()
  # REALPluginMain is the only export.
  set_target_properties(tessik_objects PROPERTIES C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden OBJC_VISIBILITY_PRESET hidden OBJCXX_VISIBILITY_PRESET hidden)

  add_library(Tessik SHARED $<TARGET_OBJECTS:tessik_objects>)
  target_link_libraries(Tessik PRIVATE tessik_objects)
  set_target_properties(Tessik PROPERTIES PREFIX "")
endif()
