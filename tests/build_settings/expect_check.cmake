# cmake -DADDRESS=<address> -DALLOW=ON|OFF -DEXPECT=accepted|warned|refused [-DSAYS=<regex>]
#       -P expect_check.cmake
# Runs the configure-time check of the backend address (check_base_address.cmake) in a
# cmake process of its own and judges its exit status and its words together: an
# accepted address passes quietly, a warned one passes with the warning SAYS matches,
# and a refused one stops with the refusal SAYS matches, never with some other error.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DADDRESS=${ADDRESS} -DALLOW=${ALLOW} -P ${CMAKE_CURRENT_LIST_DIR}/check_base_address.cmake
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(said "${out}${err}")
message("'${ADDRESS}' (ALLOW=${ALLOW}): exit status ${status}, said:\n${said}")
# CMake wraps and indents its messages: match them as one line.
string(REGEX REPLACE "[ \t\r\n]+" " " said "${said}")

if(EXPECT STREQUAL "accepted")
  if(NOT status EQUAL 0 OR NOT said MATCHES "accepted: " OR said MATCHES "Warning|Error")
    message(FATAL_ERROR "expected a quiet acceptance")
  endif()
elseif(EXPECT STREQUAL "warned")
  if(NOT status EQUAL 0 OR NOT said MATCHES "accepted: " OR NOT said MATCHES "${SAYS}")
    message(FATAL_ERROR "expected an acceptance with a warning matching '${SAYS}'")
  endif()
elseif(EXPECT STREQUAL "refused")
  if(status EQUAL 0 OR said MATCHES "accepted: " OR NOT said MATCHES "${SAYS}")
    message(FATAL_ERROR "expected a failure with a refusal matching '${SAYS}'")
  endif()
else()
  message(FATAL_ERROR "EXPECT must be accepted, warned or refused, not '${EXPECT}'")
endif()
