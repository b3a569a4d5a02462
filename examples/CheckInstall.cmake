# One step of the installation check (see CMakeLists.txt beside this file):
#   STEP=install        install BUILD_DIR into PREFIX (emptied first)
#   STEP=cmake-package  configure, build and run the consumer with find_package(Corvane)
#   STEP=pkg-config     compile the consumer's one source with `pkg-config --cflags --libs` and run it
#   STEP=headers        compile each installed header on its own: every one must be self-contained
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(check_output program)
  run(${program})
  string(REPLACE "\\n" "\n" expected "${EXPECTED_OUTPUT}")
  if(NOT run_output STREQUAL expected)
    message(FATAL_ERROR "${program} printed:\n${run_output}\nexpected:\n${expected}")
  endif()
endfunction()

separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE "${PREFIX}")
  run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}")
  foreach(file include/corvane/corvane.h include/corvane/platform/Node.h)
    if(NOT EXISTS "${PREFIX}/${file}")
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
  # Headers in internal/ folders are the library's own: never installed.
  file(GLOB_RECURSE internal_headers RELATIVE "${PREFIX}" "${PREFIX}/include/*/internal/*")
  if(internal_headers)
    message(FATAL_ERROR "internal headers installed: ${internal_headers}")
  endif()
  # The installed tool finds the installed library.
  if(EXISTS "${PREFIX}/bin/corvane-qos")
    run("${PREFIX}/bin/corvane-qos" chips --chip 10)
  endif()

elseif(STEP STREQUAL "cmake-package")
  set(work "${WORK_DIR}/cmake-package")
  file(REMOVE_RECURSE "${work}")
  run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${work}" -G "${GENERATOR}"
      -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX}
      "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" -DCMAKE_PREFIX_PATH=${PREFIX}
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
  run(${CMAKE_COMMAND} --build "${work}")
  check_output("${work}/consumer")

elseif(STEP STREQUAL "pkg-config")
  set(work "${WORK_DIR}/pkg-config")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  file(GLOB pc_dirs "${PREFIX}/lib*/pkgconfig" "${PREFIX}/lib/*/pkgconfig")
  list(JOIN pc_dirs ":" pc_path)
  set(ENV{PKG_CONFIG_PATH} "${pc_path}")
  # The file names the prefix it was installed for (/usr for a package): read where it lies now.
  set(here --define-variable=prefix=${PREFIX})
  run(${PKG_CONFIG} ${here} --cflags --libs corvane)
  string(STRIP "${run_output}" pc_flags)
  separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
  run(${CXX} ${flags} "${SOURCE_DIR}/main.cc" ${pc_flags} -o "${work}/consumer")
  run(${PKG_CONFIG} ${here} --variable=libdir corvane)
  string(STRIP "${run_output}" libdir)
  set(ENV{LD_LIBRARY_PATH} "${libdir}")
  check_output("${work}/consumer")

elseif(STEP STREQUAL "headers")
  # Each header compiled on its own, in parallel through a small Ninja file. The generated table
  # headers all come from one template: the first of them is compiled alone, and all of them
  # together through the umbrella Tables.h, so that the check does not grow with every table.
  set(work "${WORK_DIR}/headers")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  file(GLOB_RECURSE headers RELATIVE "${PREFIX}/include" "${PREFIX}/include/corvane/*.h")
  list(SORT headers)
  set(table_headers ${headers})
  list(FILTER table_headers INCLUDE REGEX "^corvane/hardware/tables/")
  list(FILTER table_headers EXCLUDE REGEX "/Tables\\.h$")
  list(FILTER headers EXCLUDE REGEX "^corvane/hardware/tables/")
  list(GET table_headers 0 first_table_header)
  list(APPEND headers ${first_table_header} corvane/hardware/tables/Tables.h)
  list(JOIN flags " " flag_text)
  set(ninja "rule check\n  command = ${CXX} ${flag_text} -std=c++20 -Wall -Wextra -Wpedantic -Werror")
  string(APPEND ninja " -fsyntax-only -I${PREFIX}/include $in && touch $out\n  description = $in\n")
  set(index 0)
  foreach(header IN LISTS headers)
    file(WRITE "${work}/check${index}.cc" "#include \"${header}\"\n")
    string(APPEND ninja "build check${index}.ok: check check${index}.cc\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE "${work}/build.ninja" "${ninja}")
  find_program(ninja_program NAMES ninja ninja-build REQUIRED)
  execute_process(COMMAND ${ninja_program} -k 0 WORKING_DIRECTORY "${work}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "installed headers that do not compile on their own:\n${out}\n${err}")
  endif()

else()
  message(FATAL_ERROR "unknown STEP '${STEP}'")
endif()
