# The Windows programs, cross-built with mingw-w64 (cmake/mingw-w64.cmake, run by
# scripts/windows): the libraries under them built from Debian's source packages into the build
# folder once (scripts/libraries/build), like the page's, and everything linked statically, so
# that each program runs with nothing installed beside it. Headless, the converter and the
# screenshot tool; no tests here (they run under Wine from the native build, tests/windows/).
set(KORVELIN_WINDOWS_LIBRARIES ${PROJECT_BINARY_DIR}/libraries)
execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/libraries/build mingw
  ${KORVELIN_WINDOWS_LIBRARIES} RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "The Windows libraries did not build: see the logs in "
                      "${KORVELIN_WINDOWS_LIBRARIES}/build")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${KORVELIN_WINDOWS_LIBRARIES}/prefix)
# wmain (-municode) in every program; the C and C++ runtimes and winpthread linked in.
add_link_options(-municode -static -static-libgcc -static-libstdc++)
# The sample picture, drawn by the native build's generator (KORVELIN_SAMPLE_FOLDER).
set(KORVELIN_SAMPLE_FOLDER "" CACHE PATH "The native build's show/ folder, with the sample")

add_subdirectory(command_line)
add_subdirectory(output)
add_subdirectory(codecs)
add_subdirectory(frame)
add_subdirectory(machine)
add_subdirectory(display)
add_subdirectory(session)
add_subdirectory(record)
add_subdirectory(frontends/headless)
add_subdirectory(frontends/window)
add_subdirectory(programs/korvelin)
add_subdirectory(programs/korvelin-convert)
add_subdirectory(programs/korvelin-shot)

# For the Wine tests (tests/windows/wine_test.py): a placing killed at each of its steps.
add_executable(placing_kill ${PROJECT_SOURCE_DIR}/tests/windows/placing_kill.cpp)
target_link_libraries(placing_kill PRIVATE korvelin_output korvelin_start_early)
set_target_properties(placing_kill PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# Each program's manifest, in a folder of its own for the resource compiler to find: UTF-8 as its
# code page, for what it names through the C library; for korvelin.exe, a console program that
# opens a window, no console of its own when Explorer starts it.
foreach(program korvelin korvelin-convert korvelin-shot korvelin-scr)
  set(console_policy "")
  if(program STREQUAL "korvelin")
    set(console_policy "\n      <consoleAllocationPolicy xmlns=\"http://schemas.microsoft.com/SMI/2024/WindowsSettings\">detached</consoleAllocationPolicy>")
  endif()
  set(manifests ${PROJECT_BINARY_DIR}/manifests/${program})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in
    ${manifests}/program.manifest @ONLY)
  list(APPEND all_manifests ${manifests}/program.manifest)
  target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/packaging/windows/program.rc)
  target_include_directories(${program} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${manifests}>)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endforeach()
# The resource compiler does not say which files it read.
set_source_files_properties(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc PROPERTIES
  OBJECT_DEPENDS "${all_manifests}")
if(KORVELIN_SAMPLE_FOLDER)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/show)
  file(COPY ${KORVELIN_SAMPLE_FOLDER}/KORVELIN.PAL ${KORVELIN_SAMPLE_FOLDER}/KORVELIN.BIN
    DESTINATION ${PROJECT_BINARY_DIR}/show)
endif()

# The package: build-windows/korvelin-windows.zip with the programs, the sample picture's two
# files, README.TXT with Windows line ends, the show's licence and the libraries'.
set(package ${PROJECT_BINARY_DIR}/package)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.TXT ${package}/README.TXT @ONLY
  NEWLINE_STYLE WIN32)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${package}/LICENSE.TXT COPYONLY)
configure_file(${KORVELIN_WINDOWS_LIBRARIES}/prefix/LICENSES.txt ${package}/LIBRARIES.TXT COPYONLY)
set(programs korvelin korvelin-convert korvelin-shot korvelin-scr)
set(programs_files $<TARGET_FILE:korvelin> $<TARGET_FILE:korvelin-convert>
  $<TARGET_FILE:korvelin-shot> $<TARGET_FILE:korvelin-scr>)
set(names korvelin.exe korvelin-convert.exe korvelin-shot.exe KORVELIN.SCR KORVELIN.PAL
  KORVELIN.BIN README.TXT LICENSE.TXT LIBRARIES.TXT)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/korvelin-windows.zip
  COMMAND ${CMAKE_COMMAND} -E copy ${programs_files} ${PROJECT_BINARY_DIR}/show/KORVELIN.PAL
    ${PROJECT_BINARY_DIR}/show/KORVELIN.BIN ${package}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${PROJECT_BINARY_DIR}/korvelin-windows.zip.part
    --format=zip ${names}
  COMMAND ${CMAKE_COMMAND} -E rename ${PROJECT_BINARY_DIR}/korvelin-windows.zip.part
    ${PROJECT_BINARY_DIR}/korvelin-windows.zip
  WORKING_DIRECTORY ${package}
  DEPENDS ${programs} ${package}/README.TXT
  COMMENT "Packing the Windows programs into ${PROJECT_BINARY_DIR}/korvelin-windows.zip")
add_custom_target(windows_package ALL DEPENDS ${PROJECT_BINARY_DIR}/korvelin-windows.zip)
