# Appends the builder's end tag, 20 zero bytes, to PROGRAM.
if(NOT PROGRAM)
  message(FATAL_ERROR "append_end_tag.cmake: PROGRAM is not set")
endif()
execute_process(COMMAND sh -c "head -c 20 /dev/zero >> \"$0\"" ${PROGRAM} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "append_end_tag.cmake: cannot append to ${PROGRAM}")
endif()
