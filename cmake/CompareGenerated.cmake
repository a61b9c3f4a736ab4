# Runs a generator (COMMAND, a list: the program and its arguments), which
# writes OUT, and fails unless OUT equals the committed file COMMITTED byte for
# byte. NAME names the generator in the messages.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE rc ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME} failed (${rc}): ${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${COMMITTED} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what ${NAME} writes; regenerate it from ${OUT}")
endif()
