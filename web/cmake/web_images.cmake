# The picture the page's link previews show: the sample picture whole, as a one-retrace capture
# (mode 13h), drawn by korvelin-shot at 1200x630 on black. The icons are icons.mjs's.
#   cmake -DSHOT=korvelin-shot -DSITE=folder -DWORK=folder -P web_images.cmake
string(ASCII 19 mode_13h)
set(capture ${WORK}/sample.raw)
file(WRITE ${capture}.mode "${mode_13h}")
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${capture}.mode ${SITE}/KORVELIN.BIN
  ${SITE}/KORVELIN.PAL OUTPUT_FILE ${capture} RESULT_VARIABLE failed)
if(NOT failed)
  execute_process(COMMAND ${SHOT} --size 1200x630 ${capture} 1=${SITE}/preview.png
    RESULT_VARIABLE failed)
endif()
file(REMOVE ${capture} ${capture}.mode)
if(failed)
  file(REMOVE ${SITE}/preview.png)
  message(FATAL_ERROR "cannot draw the page's preview with ${SHOT}")
endif()
