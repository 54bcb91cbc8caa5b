# The Tessik plug-in: one dynamic library built from the frame, the conversions
# and the wrapper families. New sources in these folders are picked up by the glob.
set(_tessik_dirs frame convert foundation appkit)
set(_tessik_sources)
foreach(dir ${_tessik_dirs})
  file(GLOB _found CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.mm ${CMAKE_SOURCE_DIR}/${dir}/*.m ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND _tessik_sources ${_found})
endforeach()

if(_tessik_sources)
  add_library(Tessik SHARED ${_tessik_sources})
  target_include_directories(Tessik PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(Tessik PRIVATE rb_sdk platform_appkit)
  if(TARGET platform_compat)
    target_link_libraries(Tessik PRIVATE platform_compat)
  endif()
  # REALPluginMain is the only export.
  set_target_properties(Tessik PROPERTIES PREFIX "" C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden OBJC_VISIBILITY_PRESET hidden OBJCXX_VISIBILITY_PRESET hidden)
endif()
