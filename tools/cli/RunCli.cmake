# Runs corvane-qos once and checks what it did.
#   CLI                    the program
#   ARGS                   its arguments, separated by '|'
#   EXPECTED_STATUS        the exit status it must give
#   EXPECTED_STDOUT        (optional) a file its standard output must equal
#   EXPECTED_STDOUT_REGEX  (optional) a regular expression its standard output must match
#   EXPECTED_STDERR        (optional) a regular expression its standard error must match
#   EXPECTED_ERROR_LINE    (optional) the one line its standard error must be, after "corvane-qos: "
# Without EXPECTED_STDERR or EXPECTED_ERROR_LINE, standard error must be empty; with
# EXPECTED_ERROR_LINE, standard output must be empty.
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
if(DEFINED EXPECTED_STDOUT_REGEX)
  if(NOT out MATCHES "${EXPECTED_STDOUT_REGEX}")
    message(SEND_ERROR "standard output does not match '${EXPECTED_STDOUT_REGEX}'; got:\n${out}")
    set(failed TRUE)
  endif()
endif()
if(DEFINED EXPECTED_ERROR_LINE)
  if(NOT err STREQUAL "corvane-qos: ${EXPECTED_ERROR_LINE}\n")
    message(SEND_ERROR "standard error is not the line 'corvane-qos: ${EXPECTED_ERROR_LINE}'; got:\n${err}")
    set(failed TRUE)
  endif()
  if(NOT out STREQUAL "")
    message(SEND_ERROR "unexpected standard output:\n${out}")
    set(failed TRUE)
  endif()
elseif(DEFINED EXPECTED_STDERR)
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
