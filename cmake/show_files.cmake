# --picture and --sample: where korvelin finds the sample picture, and the picture codecs for a
# photo when the build has it (without it, --picture takes a folder only).
include(GNUInstallDirs)
set(sources ${PROJECT_SOURCE_DIR}/platform/host/show_files.cpp)
if(TARGET korvelin_codecs)
  list(APPEND sources ${PROJECT_SOURCE_DIR}/platform/host/show_photo.cpp)
else()
  list(APPEND sources ${PROJECT_SOURCE_DIR}/platform/host/show_photo_unavailable.cpp)
endif()
add_library(korvelin_show_files STATIC ${sources})
target_link_libraries(korvelin_show_files PUBLIC korvelin_machine korvelin_options)
if(TARGET korvelin_codecs)
  target_link_libraries(korvelin_show_files PRIVATE korvelin_codecs)
endif()

# The sample's folders relative to the program: installed, and in the build folder.
file(RELATIVE_PATH installed_sample ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/korvelin)
get_target_property(korvelin_folder korvelin BINARY_DIR)
file(RELATIVE_PATH build_sample ${korvelin_folder} ${PROJECT_BINARY_DIR}/show)
target_compile_definitions(korvelin_show_files PRIVATE
  KORVELIN_INSTALLED_SAMPLE="${installed_sample}" KORVELIN_BUILD_SAMPLE="${build_sample}")

target_link_libraries(korvelin PRIVATE korvelin_show_files)
