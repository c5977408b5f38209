# The show for DOS users: build/dos/KORVELIN.ZIP and, with Debian's mtools, the 1.44 MB FAT12
# floppy image build/dos/KORVELIN.IMA, each with KORVELIN.COM, the sample picture's
# KORVELIN.PAL and KORVELIN.BIN, and README.TXT with DOS line endings.
if(NOT TARGET korvelin_com OR NOT TARGET sample_picture)
  return()
endif()
set(dos ${PROJECT_BINARY_DIR}/dos)
set(files ${dos}/files)
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.TXT ${files}/README.TXT @ONLY
  NEWLINE_STYLE DOS)
set(names KORVELIN.COM KORVELIN.PAL KORVELIN.BIN README.TXT)
set(sample ${PROJECT_BINARY_DIR}/show)

add_custom_command(OUTPUT ${dos}/KORVELIN.ZIP
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:korvelin_com> ${sample}/KORVELIN.PAL
    ${sample}/KORVELIN.BIN ${files}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${dos}/KORVELIN.ZIP.part --format=zip ${names}
  COMMAND ${CMAKE_COMMAND} -E rename ${dos}/KORVELIN.ZIP.part ${dos}/KORVELIN.ZIP
  WORKING_DIRECTORY ${files}
  DEPENDS korvelin_com sample_picture ${files}/README.TXT
  COMMENT "Packing the show for DOS into ${dos}/KORVELIN.ZIP")
set(outputs ${dos}/KORVELIN.ZIP)

find_program(KORVELIN_MFORMAT mformat)
find_program(KORVELIN_MCOPY mcopy)
if(KORVELIN_MFORMAT AND KORVELIN_MCOPY)
  add_custom_command(OUTPUT ${dos}/KORVELIN.IMA
    COMMAND ${CMAKE_COMMAND} -E rm -f ${dos}/KORVELIN.IMA.part
    COMMAND ${CMAKE_COMMAND} -E env MTOOLS_SKIP_CHECK=1
      ${KORVELIN_MFORMAT} -C -f 1440 -v KORVELIN -i ${dos}/KORVELIN.IMA.part ::
    COMMAND ${CMAKE_COMMAND} -E env MTOOLS_SKIP_CHECK=1
      ${KORVELIN_MCOPY} -i ${dos}/KORVELIN.IMA.part ${names} ::
    COMMAND ${CMAKE_COMMAND} -E rename ${dos}/KORVELIN.IMA.part ${dos}/KORVELIN.IMA
    WORKING_DIRECTORY ${files}
    DEPENDS ${dos}/KORVELIN.ZIP
    COMMENT "Writing the floppy image ${dos}/KORVELIN.IMA")
  list(APPEND outputs ${dos}/KORVELIN.IMA)
else()
  message(STATUS "mtools not found: no floppy image build/dos/KORVELIN.IMA (bash scripts/setup)")
endif()
add_custom_target(dos_package ALL DEPENDS ${outputs})
if(TARGET dos_program_test)
  add_dependencies(dos_program_test dos_package)
endif()
