# The desktop icon from the sample picture: the picture and its palette as a one-retrace capture
# (mode 13h), drawn by korvelin-shot at the monitor's 4:3 shape.
#   cmake -DSHOT=korvelin-shot -DSAMPLE=folder -DICON=out.png -P make_icon.cmake
string(ASCII 19 mode_13h)
set(capture ${ICON}.raw)
file(WRITE ${capture}.mode "${mode_13h}")
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${capture}.mode ${SAMPLE}/KORVELIN.BIN
  ${SAMPLE}/KORVELIN.PAL OUTPUT_FILE ${capture} RESULT_VARIABLE failed)
if(NOT failed)
  execute_process(COMMAND ${SHOT} --width 320 ${capture} 1=${ICON} RESULT_VARIABLE failed)
endif()
file(REMOVE ${capture} ${capture}.mode)
if(failed)
  file(REMOVE ${ICON})
  message(FATAL_ERROR "cannot draw the icon ${ICON}")
endif()
