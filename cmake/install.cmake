# Installing (cmake --install build --prefix PREFIX) and the Debian package (cpack -G DEB):
# the programs, their manual pages, a desktop entry with an icon drawn from the sample picture
# and its AppStream metainfo, the sample picture and KORVELIN.COM in the data folder, where
# korvelin --sample finds it, and korvelin where the screensaver daemon finds it, with its
# settings file.
include(GNUInstallDirs)
set(KORVELIN_DATA_DIR ${CMAKE_INSTALL_DATADIR}/korvelin)

install(TARGETS korvelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The daemon runs its programs from libexec/xscreensaver: a relative link to the one program,
# which finds its sample picture through the link as well.
file(RELATIVE_PATH to_program ${CMAKE_INSTALL_FULL_LIBEXECDIR}/xscreensaver
  ${CMAKE_INSTALL_FULL_BINDIR}/korvelin)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/xscreensaver)
file(CREATE_LINK ${to_program} ${PROJECT_BINARY_DIR}/xscreensaver/korvelin SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/xscreensaver/korvelin
  DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/korvelin.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/korvelin.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(tool korvelin-convert korvelin-shot)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/docs/man/${tool}.1
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

if(TARGET korvelin_com)
  install(FILES $<TARGET_FILE:korvelin_com> DESTINATION ${KORVELIN_DATA_DIR})
endif()

# The sample picture and what shows it; a build without the tools has none.
if(TARGET sample_picture)
  install(FILES ${PROJECT_BINARY_DIR}/show/KORVELIN.PAL ${PROJECT_BINARY_DIR}/show/KORVELIN.BIN
    DESTINATION ${KORVELIN_DATA_DIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/korvelin.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.korvelin.korvelin.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
if(TARGET korvelin-shot AND TARGET sample_picture)
  set(icon ${PROJECT_BINARY_DIR}/korvelin.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -DSHOT=$<TARGET_FILE:korvelin-shot> -DSAMPLE=${PROJECT_BINARY_DIR}/show
      -DICON=${icon} -P ${PROJECT_SOURCE_DIR}/packaging/make_icon.cmake
    DEPENDS korvelin-shot sample_picture ${PROJECT_SOURCE_DIR}/packaging/make_icon.cmake
    COMMENT "Drawing the desktop icon from the sample picture")
  add_custom_target(korvelin_icon ALL DEPENDS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvelin)
set(CPACK_PACKAGE_VENDOR "The KORVELIN developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running picture show on an emulated VGA PC")
set(CPACK_PACKAGE_DESCRIPTION "A picture show for a DOS PC with a VGA, natively on an \
emulated PC of its own: the picture fades in enlarged, a camera moves over it, then it is \
squeezed into a line and unfolded again in stretch effects until a key is pressed. With a \
converter for one's own pictures, a screenshot tool, and KORVELIN.COM for DOS.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The KORVELIN developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The dependencies are those of the libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# cpack checks for dpkg-shlibdeps and file before it packages; the build says so at once.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/deb_tools.cmake)
include(${CPACK_PROJECT_CONFIG_FILE})
korvelin_missing_deb_tools(missing_deb_tools)
if(missing_deb_tools)
  list(JOIN missing_deb_tools " and " names)
  message(STATUS "cpack -G DEB needs ${names}, not found (${KORVELIN_DEB_TOOLS_HINT})")
endif()
# Videos with --record are made by the ffmpeg program.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
include(CPack)

if(BUILD_TESTING)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/package ${PROJECT_BINARY_DIR}/tests/package)
endif()
