# The page's icons and the picture its link previews show: the sample picture whole, as a
# one-retrace capture (mode 13h), drawn by korvelin-shot at each size on black.
#   cmake -DSHOT=korvelin-shot -DSITE=folder -DWORK=folder -P web_images.cmake
string(ASCII 19 mode_13h)
set(capture ${WORK}/sample.raw)
file(WRITE ${capture}.mode "${mode_13h}")
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${capture}.mode ${SITE}/KORVELIN.BIN
  ${SITE}/KORVELIN.PAL OUTPUT_FILE ${capture} RESULT_VARIABLE failed)
# 192 and 512 pixels square for an installed page; 1200x630 for link previews.
foreach(image icon-192.png=192x192 icon-512.png=512x512 preview.png=1200x630)
  string(REPLACE "=" ";" image ${image})
  list(GET image 0 name)
  list(GET image 1 size)
  if(NOT failed)
    execute_process(COMMAND ${SHOT} --size ${size} ${capture} 1=${SITE}/${name}
      RESULT_VARIABLE failed)
  endif()
endforeach()
file(REMOVE ${capture} ${capture}.mode)
if(failed)
  file(REMOVE ${SITE}/icon-192.png ${SITE}/icon-512.png ${SITE}/preview.png)
  message(FATAL_ERROR "cannot draw the page's icons and preview with ${SHOT}")
endif()
