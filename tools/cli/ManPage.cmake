# Writes the man page corvane-qos.1 from the tool's own help with help2man, at build time:
#   cmake -DCLI=<corvane-qos> -DHELP2MAN=<help2man> -DOUTPUT=<corvane-qos.1> -P ManPage.cmake
# help2man makes the NAME, SYNOPSIS, DESCRIPTION and OPTIONS sections from `corvane-qos --help`
# and `--version`; a COMMANDS section adds each subcommand's own --help, the commands being those
# the tool completes on an empty word (the ones its help lists), so that the page follows the
# tool's commands and options without being edited.
cmake_minimum_required(VERSION 3.25)

function(run_tool out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CORVANE_TRACE --unset=CORVANE_TOGGLE_DIR
                          COLUMNS=80 ${CLI} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " args)
    message(FATAL_ERROR "corvane-qos ${args} failed (${status}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text shown as it is in a roff page: a backslash written as \e, a minus as \- (a plain - may be
# shown as a hyphen, which a shell does not take for an option's dash), and a line that starts
# with a dot or a quote kept from being read as a request.
function(roff_literal out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_tool(names __complete -- "")
string(STRIP "${names}" names)
string(REPLACE "\n" ";" names "${names}")
if(NOT names)
  message(FATAL_ERROR "corvane-qos named no commands")
endif()

set(include "[COMMANDS]\n")
foreach(name IN LISTS names)
  run_tool(help ${name} --help)
  roff_literal(help "${help}")
  roff_literal(title "${name}")
  string(APPEND include ".SS ${title}\n.nf\n${help}.fi\n")
endforeach()
string(APPEND include [=[
[EXIT STATUS]
0 on success; 2 for bad input (an unknown chip, table, field, type or attribute, a value wider
than its field, a malformed image, an index out of range), reported as one line on standard error;
1 for any other failure, including output that could not be written.
[ENVIRONMENT]
.TP
.B CORVANE_TRACE
Trace handles switched on per level, as comma-separated \fIHandle/levels\fR items
(\fB*\fR for every handle); records go to standard error.
.TP
.B CORVANE_TOGGLE_DIR
A folder of JSON feature toggle files, each an object from toggle name to true or false.
]=])
get_filename_component(work "${OUTPUT}" DIRECTORY)
file(WRITE "${work}/corvane-qos.h2m" "${include}")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=CORVANE_TRACE --unset=CORVANE_TOGGLE_DIR COLUMNS=80
          ${HELP2MAN} --no-info --section=1
          "--name=inspect the chips, tables and QoS encodings of the Corvane library"
          "--include=${work}/corvane-qos.h2m" "--output=${OUTPUT}.tmp" ${CLI}
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status}): ${err}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
