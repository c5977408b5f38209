# Fails the build when the program file is larger than its limit: cmake -DFILE=... -DLIMIT=...
file(SIZE "${FILE}" size)
if(size GREATER LIMIT)
  file(REMOVE "${FILE}")
  message(FATAL_ERROR "${FILE} is ${size} bytes, more than its ${LIMIT}")
endif()
