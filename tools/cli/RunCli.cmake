# Runs corvane-qos once and checks what it did.
#   CLI              the program
#   ARGS             its arguments, separated by '|'
#   EXPECTED_STATUS  the exit status it must give
#   EXPECTED_STDOUT  (optional) a file its standard output must equal
#   EXPECTED_STDERR  (optional) a regular expression its standard error must match; without it,
#                    standard error must be empty
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${CLI}" ${args}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)

set(failed FALSE)
if(NOT status STREQUAL "${EXPECTED_STATUS}")
  message(SEND_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}")
  set(failed TRUE)
endif()
if(DEFINED EXPECTED_STDOUT)
  file(READ "${EXPECTED_STDOUT}" expected)
  if(NOT out STREQUAL expected)
    message(SEND_ERROR "standard output differs from ${EXPECTED_STDOUT}; got:\n${out}")
    set(failed TRUE)
  endif()
endif()
if(DEFINED EXPECTED_STDERR)
  if(NOT err MATCHES "${EXPECTED_STDERR}")
    message(SEND_ERROR "standard error does not match '${EXPECTED_STDERR}'; got:\n${err}")
    set(failed TRUE)
  endif()
elseif(NOT err STREQUAL "")
  message(SEND_ERROR "unexpected standard error:\n${err}")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "corvane-qos ${args}")
endif()
