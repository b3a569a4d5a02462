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
  run(${PKG_CONFIG} --cflags --libs corvane)
  string(STRIP "${run_output}" pc_flags)
  separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
  run(${CXX} ${flags} "${SOURCE_DIR}/main.cc" ${pc_flags} -o "${work}/consumer")
  run(${PKG_CONFIG} --variable=libdir corvane)
  string(STRIP "${run_output}" libdir)
  set(ENV{LD_LIBRARY_PATH} "${libdir}")
  check_output("${work}/consumer")

elseif(STEP STREQUAL "headers")
  set(work "${WORK_DIR}/headers")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  file(GLOB_RECURSE headers RELATIVE "${PREFIX}/include" "${PREFIX}/include/corvane/*.h")
  set(broken "")
  foreach(header IN LISTS headers)
    file(WRITE "${work}/check.cc" "#include \"${header}\"\n")
    execute_process(COMMAND ${CXX} ${flags} -std=c++20 -Wall -Wextra -Wpedantic -Werror
                            -fsyntax-only "-I${PREFIX}/include" "${work}/check.cc"
                    RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      string(APPEND broken "\n${header}:\n${err}")
    endif()
  endforeach()
  if(broken)
    message(FATAL_ERROR "installed headers that do not compile on their own:${broken}")
  endif()

else()
  message(FATAL_ERROR "unknown STEP '${STEP}'")
endif()
