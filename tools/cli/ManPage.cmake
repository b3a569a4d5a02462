# Writes the man page corvane-qos.1, and corvane-qos.1.gz to install, from the tool's own help
# with help2man, at build time:
#   cmake -DCLI=<corvane-qos> -DHELP2MAN=<help2man> -DGZIP=<gzip> -DREADME=<README.md>
#         -DOUTPUT=<corvane-qos.1> -P ManPage.cmake
# help2man makes the NAME, SYNOPSIS, DESCRIPTION and OPTIONS sections from `corvane-qos --help`
# and `--version`. A COMMANDS section adds each subcommand's own --help, the commands being those
# the tool completes on an empty word (the ones its help lists), so that the page follows the
# tool's commands and options without being edited; EXAMPLES are the commands of the README's
# short tour. Every line of help is wrapped to fit an 80-column terminal with the page's indent.
cmake_minimum_required(VERSION 3.25)

# The columns a line of a no-fill block may take: the page's body is indented by 7.
set(width 72)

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

# Every line of `text` longer than `width` broken at blanks. A line continues under its
# description (the text after an option and two or more blanks, as CLI11 aligns it) or, without
# one, under its own first character; `continuation` (a shell's " \") ends every broken line.
set(semicolon "@semicolon@")
function(wrap out text continuation)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(result "")
  string(LENGTH "${continuation}" reserve)
  math(EXPR room "${width} - ${reserve}")
  foreach(line IN LISTS lines)
    string(LENGTH "${line}" length)
    if(length LESS_EQUAL width)
      string(APPEND result "${line}\n")
      continue()
    endif()
    if(line MATCHES "^( *[^ ]+( [^ ]+)*  +)[^ ]" AND NOT continuation)
      set(lead "${CMAKE_MATCH_1}")
    else()
      set(lead "")
    endif()
    string(LENGTH "${lead}" indent)
    if(indent EQUAL 0 OR indent GREATER 40)
      # Under the line's own first character.
      string(REGEX MATCH "^ +" lead "${line}@")
      string(LENGTH "${lead}" indent)
    endif()
    string(SUBSTRING "${line}" ${indent} -1 rest)
    string(REPEAT " " ${indent} hang)
    if(continuation)
      string(APPEND hang "    ")
    endif()
    string(REPLACE " " ";" words "${rest}")
    set(current "${lead}")
    set(fresh TRUE)
    foreach(word IN LISTS words)
      if(word STREQUAL "")
        continue()
      endif()
      string(LENGTH "${current} ${word}" next)
      if(NOT fresh AND next GREATER room)
        string(APPEND result "${current}${continuation}\n")
        set(current "${hang}${word}")
      elseif(fresh)
        set(current "${current}${word}")
      else()
        set(current "${current} ${word}")
      endif()
      set(fresh FALSE)
    endforeach()
    string(APPEND result "${current}\n")
  endforeach()
  string(REPLACE "${semicolon}" ";" result "${result}")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

run_tool(names __complete -- "")
string(STRIP "${names}" names)
string(REPLACE "\n" ";" names "${names}")
if(NOT names)
  message(FATAL_ERROR "corvane-qos named no commands")
endif()

# COMMANDS: each command's one-line purpose, then its whole help.
set(include "[COMMANDS]\n")
foreach(name IN LISTS names)
  run_tool(help ${name} --help)
  string(REGEX MATCH "^[^\n]*" purpose "${help}")
  roff_literal(purpose "${purpose}")
  roff_literal(title "${name}")
  string(APPEND include ".TP\n.B ${title}\n${purpose}\n")
endforeach()
foreach(name IN LISTS names)
  run_tool(help ${name} --help)
  wrap(help "${help}" "")
  roff_literal(help "${help}")
  roff_literal(title "${name}")
  string(APPEND include ".SS ${title}\n.nf\n${help}.fi\n")
endforeach()

# EXAMPLES: the commands of the README's short tour, each under its command's purpose.
file(READ "${README}" readme)
if(NOT readme MATCHES "\n(A short tour[^\n]*):\n+```console\n(.*)")
  message(FATAL_ERROR "${README}: no short tour")
endif()
set(tour_lead "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n```\n.*" "" tour "${CMAKE_MATCH_2}")
string(REPLACE ";" "${semicolon}" tour "${tour}")
string(REPLACE "\n" ";" tour "${tour}")
roff_literal(tour_lead "${tour_lead}")
string(APPEND include "[EXAMPLES]\n${tour_lead}, from the README:\n")
set(examples 0)
foreach(line IN LISTS tour)
  if(NOT line MATCHES "^\\$ (corvane-qos ([^ ]+).*)$")
    continue()
  endif()
  set(command "${CMAKE_MATCH_1}")
  run_tool(help ${CMAKE_MATCH_2} --help)
  string(REGEX MATCH "^[^\n]*" purpose "${help}")
  wrap(command "${command}" " \\")
  roff_literal(command "${command}")
  roff_literal(purpose "${purpose}")
  string(APPEND include ".PP\n${purpose}:\n.PP\n.nf\n.RS 4\n${command}.RE\n.fi\n")
  math(EXPR examples "${examples} + 1")
endforeach()
if(examples EQUAL 0)
  message(FATAL_ERROR "${README}: no command in the short tour")
endif()

string(APPEND include [=[
[EXIT STATUS]
0 on success; 2 for bad input (an unknown chip, table, field, type or attribute, a value wider
than its field, a malformed image, an index out of range), reported as one line on standard error,
and for a command line without a command, after the help; 1 for any other failure, including
output that could not be written.
[ENVIRONMENT]
.TP
.B CORVANE_TRACE
Trace handles switched on per level, as comma-separated \fIHandle/levels\fR items
(\fB*\fR for every handle); records go to standard error.
.TP
.B CORVANE_TOGGLE_DIR
A folder of JSON feature toggle files, each an object from toggle name to true or false.
[SEE ALSO]
The \fBcorvane\fR Python module scripts the same work from Python; its documentation:
.PP
.RS 4
.nf
python3 \-c 'import corvane; help(corvane)'
.fi
.RE
.PP
The HTML layout reference of every table and register class, with bit maps, fields and
addresses (package \fBcorvane\-doc\fR):
.PP
.RS 4
.nf
/usr/share/doc/corvane/reference/index.html
.fi
.RE
.PP
(\fIshare/doc/corvane/reference\fR under the install prefix of another installation).
]=])
get_filename_component(work "${OUTPUT}" DIRECTORY)
file(WRITE "${work}/corvane-qos.h2m" "${include}")

# help2man reads the tool through a wrapper of the same name whose --help leaves out the list of
# subcommands, which the COMMANDS section gives: help2man would file it under OPTIONS.
set(wrapper_dir "${work}/man-wrapper")
file(MAKE_DIRECTORY "${wrapper_dir}")
file(WRITE "${wrapper_dir}/corvane-qos" "#!/bin/sh
if [ \"$1\" = --help ]; then
  \"${CLI}\" --help | sed '/^Subcommands:/,$d'
else
  exec \"${CLI}\" \"$@\"
fi
")
file(CHMOD "${wrapper_dir}/corvane-qos" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=CORVANE_TRACE --unset=CORVANE_TOGGLE_DIR COLUMNS=80
          ${HELP2MAN} --no-info --section=1
          "--name=inspect the chips, tables and QoS encodings of the Corvane library"
          "--include=${work}/corvane-qos.h2m" "--output=${OUTPUT}.tmp" "${wrapper_dir}/corvane-qos"
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status}): ${err}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
execute_process(COMMAND ${GZIP} -9n --stdout "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed (${status})")
endif()
