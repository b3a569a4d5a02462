# Run by cpack after it has written the Debian packages (CPACK_POST_BUILD_SCRIPTS, with the
# package files in CPACK_PACKAGE_FILES): sets on the library's package what CPack's DEB generator
# cannot say itself, as dpkg-deb would have built it from a debian/ folder.
#
#   - `Multi-Arch: same`, so that the library of several architectures can be installed at once;
#   - dpkg's ldconfig trigger (the `triggers` file the package holds) alone, without the postinst
#     and postrm that CPack writes for any library under /usr/lib to call ldconfig, which Debian
#     policy forbids and which left the package half-removed (`rc`) after `dpkg -r`.
#
# Every other package is left as CPack wrote it.
cmake_minimum_required(VERSION 3.25)

find_program(DPKG_DEB dpkg-deb REQUIRED)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

# CPack's script, exactly: anything else in it is not ours to drop.
set(ldconfig_only [=[^#!/bin/sh

set -e

if \[ "\$1" = "(configure|remove)" \]; then
	ldconfig
fi
$]=])

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  run(${DPKG_DEB} --field ${deb} Package)
  string(STRIP "${run_output}" package)
  if(NOT package STREQUAL CPACK_CORVANE_LIBRARY_PACKAGE)
    continue()
  endif()

  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  run(${DPKG_DEB} --raw-extract ${deb} ${tree})
  foreach(script postinst postrm)
    if(EXISTS "${tree}/DEBIAN/${script}")
      file(READ "${tree}/DEBIAN/${script}" text)
      if(NOT text MATCHES "${ldconfig_only}")
        message(FATAL_ERROR "${package}: its ${script} does more than call ldconfig:\n${text}")
      endif()
      file(REMOVE "${tree}/DEBIAN/${script}")
    endif()
  endforeach()
  file(READ "${tree}/DEBIAN/triggers" triggers)
  if(NOT triggers MATCHES "(^|\n)activate-noawait ldconfig\n")
    message(FATAL_ERROR "${package}: no ldconfig trigger in its triggers file")
  endif()

  file(READ "${tree}/DEBIAN/control" control)
  if(NOT control MATCHES "(^|\n)Multi-Arch:")
    string(REGEX REPLACE "(Architecture: [^\n]*\n)" "\\1Multi-Arch: same\n" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
  endif()

  file(REMOVE "${deb}")
  run(${DPKG_DEB} --root-owner-group --build ${tree} ${deb})
  file(REMOVE_RECURSE "${tree}")
  message(STATUS "${package}: Multi-Arch: same, ldconfig by trigger")
endforeach()
