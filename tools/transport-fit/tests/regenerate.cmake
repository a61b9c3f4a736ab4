# Runs transport-fit and compares the header it writes with the committed one.
execute_process(COMMAND ${TOOL} ${REFERENCE} ${OUT} RESULT_VARIABLE rc ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "transport-fit failed (${rc}): ${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${COMMITTED} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what transport-fit writes; regenerate it from ${OUT}")
endif()
