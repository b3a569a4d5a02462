# corvane_tablegen(TARGET NAME OUT_DIR DIR SHARED FILE BLOCKS FILE... [CHIP_LIST HEADER]
#                  [CLASSES_ONLY] [SOURCES_VAR VAR])
#
# Generates table classes from layout data with tools/tablegen into OUT_DIR (the generated
# include root), through the custom target NAME. The list of outputs is read from the generator at
# configure time, so invalid data stops the configuration with the generator's message; a change
# to the data, the chip list or the generator re-runs both the listing and the generator, which
# rewrites only the files whose text changed. SOURCES_VAR receives the generated sources. The
# generator's command line (without --out) is kept in the global property
# corvane_tablegen_<NAME>_command, for other uses of the same inputs (--check, --docs).
function(corvane_tablegen)
  cmake_parse_arguments(PARSE_ARGV 0 arg "CLASSES_ONLY"
    "TARGET;OUT_DIR;SHARED;CHIP_LIST;SOURCES_VAR;COMMENT" "BLOCKS")
  set(tablegen_dir ${PROJECT_SOURCE_DIR}/tools/tablegen)
  file(GLOB generator CONFIGURE_DEPENDS ${tablegen_dir}/*.py)
  set(command ${Python3_EXECUTABLE} -B ${tablegen_dir}/generate.py --root ${PROJECT_SOURCE_DIR})
  set(inputs ${arg_SHARED} ${arg_BLOCKS})
  if(arg_CHIP_LIST)
    list(APPEND command --chip-list ${arg_CHIP_LIST})
    list(APPEND inputs ${arg_CHIP_LIST})
  endif()
  if(arg_CLASSES_ONLY)
    list(APPEND command --classes-only)
  endif()
  list(APPEND command ${arg_SHARED} ${arg_BLOCKS})

  execute_process(COMMAND ${command} --list-outputs
    OUTPUT_VARIABLE outputs ERROR_VARIABLE error RESULT_VARIABLE result
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Table layout data is invalid:\n${error}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${inputs} ${generator})
  string(REPLACE "\n" ";" outputs "${outputs}")
  list(TRANSFORM outputs PREPEND ${arg_OUT_DIR}/)

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.stamp)
  if(NOT arg_COMMENT)
    set(arg_COMMENT "Generating the table classes (${arg_TARGET})")
  endif()
  add_custom_command(OUTPUT ${stamp}
    BYPRODUCTS ${outputs}
    COMMAND ${command} --out ${arg_OUT_DIR} --stamp ${stamp}
    DEPENDS ${inputs} ${generator}
    COMMENT "${arg_COMMENT}"
    VERBATIM)
  add_custom_target(${arg_TARGET} DEPENDS ${stamp})
  set_property(GLOBAL PROPERTY corvane_tablegen_${arg_TARGET}_command "${command}")
  set_property(GLOBAL PROPERTY corvane_tablegen_${arg_TARGET}_inputs "${inputs};${generator}")
  set_property(GLOBAL PROPERTY corvane_tablegen_${arg_TARGET}_outputs "${outputs}")
  if(arg_SOURCES_VAR)
    set(sources ${outputs})
    list(FILTER sources INCLUDE REGEX "\\.cc$")
    set(${arg_SOURCES_VAR} ${sources} PARENT_SCOPE)
  endif()
endfunction()
