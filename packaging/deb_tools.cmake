# The programs that cpack -G DEB runs to find the package's dependencies: without them CPack
# fails with a message that names neither, or makes a package without dependencies. Read by
# cpack before it packages, and by the build's configure step to say what is missing early.
set(KORVELIN_DEB_TOOLS dpkg-shlibdeps file)

# Sets `variable` to the tools from KORVELIN_DEB_TOOLS that are not on PATH.
function(korvelin_missing_deb_tools variable)
  set(missing)
  foreach(tool ${KORVELIN_DEB_TOOLS})
    unset(found)
    find_program(found ${tool} NO_DEFAULT_PATH PATHS ENV PATH NO_CACHE)
    if(NOT found)
      list(APPEND missing ${tool})
    endif()
  endforeach()
  set(${variable} ${missing} PARENT_SCOPE)
endfunction()

set(KORVELIN_DEB_TOOLS_HINT "bash scripts/setup --for-package installs dpkg-dev and file")

# cpack reads this file with no project of its own: package time.
if(NOT PROJECT_NAME AND CPACK_GENERATOR STREQUAL "DEB")
  korvelin_missing_deb_tools(missing)
  if(missing)
    list(JOIN missing " and " names)
    message(FATAL_ERROR "cpack -G DEB needs ${names}, which are not on PATH "
      "(${KORVELIN_DEB_TOOLS_HINT})")
  endif()
endif()
