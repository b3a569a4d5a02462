# Debian packages, one per install component, made by `cpack -G DEB` in the build tree:
#
#   libcorvane0      runtime       libcorvane.so.0 (the soname) and the file it names
#   libcorvane-dev   development   headers, the libcorvane.so link, the CMake and pkg-config files
#   corvane-qos      tool          the tool, its man page and its bash completion
#   python3-corvane  python_dist   the Python package in /usr/lib/python3/dist-packages
#   corvane-doc      doc           the HTML layout reference in /usr/share/doc/corvane/reference
#
# Each package depends on libcorvane0 of the same version; dpkg-shlibdeps adds the Debian
# libraries the binaries link (libc6, libstdc++6, libgcc-s1), and python3-corvane depends on the
# python3 whose ABI its extension is built for. libcorvane0 (Multi-Arch: same, in the multiarch
# folder) declares its soname in a shlibs file and activates dpkg's ldconfig trigger. Every
# package carries the machine-readable copyright and the Debian changelog (tools/packaging/), and
# lintian finds neither error nor warning in any of them (tools/packaging/check_packages.py).
#
# `cmake --install` installs every component but python_dist and the packages' copyright and
# changelog files: the plain layout keeps the Python package under
# <prefix>/lib/python3.X/site-packages (python/CMakeLists.txt, component `python`), which Debian's
# python3 reads under /usr/local only, while a package installs it where Debian's python3 looks
# inside /usr.

set(corvane_maintainer "Corvane developers <dev@corvane.example>")
set(CORVANE_PACKAGE_MAINTAINER "${corvane_maintainer}" CACHE STRING
  "The Maintainer of the Debian packages (a name and an <e-mail address>)")
# The earlier default, without an address, in a build tree configured before.
if(CORVANE_PACKAGE_MAINTAINER STREQUAL "Corvane developers")
  set(CORVANE_PACKAGE_MAINTAINER "${corvane_maintainer}" CACHE STRING
    "The Maintainer of the Debian packages (a name and an <e-mail address>)" FORCE)
endif()

# The packaged binaries are built hardened as Debian's own are (dpkg-buildflags): fortified
# string and memory functions, strong stack protection, and relocations read-only and bound at
# load time. Not in the sanitizer builds, which are never packaged; fortification only where the
# build optimises, which it needs.
option(CORVANE_HARDEN "Build the library, the tool and the Python module hardened" ON)
if(CORVANE_HARDEN AND NOT CORVANE_SANITIZE AND NOT CORVANE_TSAN)
  foreach(target corvane corvane_cli corvane-qos corvane_python)
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE -fstack-protector-strong
        $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
      target_link_options(${target} PRIVATE LINKER:-z,relro,-z,now)
    endif()
  endforeach()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CORVANE_PACKAGE_MAINTAINER}")
# Installed with DESTDIR under the packages' own prefix, which the install rules see (corvane.pc).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# dpkg-shlibdeps finds libcorvane.so.0, which the tool and the module link, in the build tree:
# the dependency on it is the component dependency on libcorvane0.
get_target_property(corvane_library_dir corvane BINARY_DIR)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${corvane_library_dir})

# Descriptions: a synopsis, then lines under 80 columns.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Corvane QoS driver library
libcorvane programs the quality-of-service machinery of Sand-family switch
chips: typed access to their QoS tables and registers, the QoS data model and
the computation of hardware encodings.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libcorvane${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/tools/packaging/libcorvane0/triggers)

set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "Corvane QoS driver library (development files)
The headers of libcorvane, the libcorvane.so link, its CMake package
(find_package(Corvane)) and its pkg-config file.")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcorvane-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The headers name the C++ standard library's; the .pc file is read by pkg-config.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libstdc++-12-dev | libstdc++-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SUGGESTS "cmake, pkg-config")

set(CPACK_COMPONENT_TOOL_DESCRIPTION "Corvane QoS command-line tool
corvane-qos shows the chips, tables, layouts and QoS encodings of libcorvane:
entry images and their addresses, decoded images, the finished register images
of its computations.")
set(CPACK_COMPONENT_TOOL_DEPENDS runtime)
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME corvane-qos)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOL_PACKAGE_SUGGESTS "bash-completion, corvane-doc")

set(CPACK_COMPONENTS_ALL runtime development)
if(TARGET corvane-qos)
  list(APPEND CPACK_COMPONENTS_ALL tool)
endif()
if(TARGET reference)
  set(CPACK_COMPONENT_DOC_DESCRIPTION "Corvane QoS driver library (layout reference)
The HTML reference of every table and register class of libcorvane on every
chip it supports: bit maps, fields, instances and addresses. Static pages that
open in a browser from /usr/share/doc/corvane/reference/index.html.")
  set(CPACK_DEBIAN_DOC_PACKAGE_NAME corvane-doc)
  set(CPACK_DEBIAN_DOC_PACKAGE_SECTION doc)
  set(CPACK_DEBIAN_DOC_PACKAGE_ARCHITECTURE all)
  list(APPEND CPACK_COMPONENTS_ALL doc)
endif()
if(TARGET corvane_python)
  # The same extension and files as the plain layout, installed only for the package.
  set(corvane_dist_packages lib/python3/dist-packages/corvane)
  get_target_property(corvane_python_dir corvane_python LIBRARY_OUTPUT_DIRECTORY)
  install(TARGETS corvane_python LIBRARY DESTINATION ${corvane_dist_packages}
    COMPONENT python_dist EXCLUDE_FROM_ALL)
  install(DIRECTORY ${corvane_python_dir}/ DESTINATION ${corvane_dist_packages}
    COMPONENT python_dist EXCLUDE_FROM_ALL
    FILES_MATCHING PATTERN "*.py" PATTERN "*.pyi" PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE)

  # The extension is built for this python3's ABI (its file name says which): the package
  # depends on that python3 version and no later one.
  execute_process(COMMAND ${CORVANE_PYTHON} -c
      "import sys; v = sys.version_info; print(f'{v[0]}.{v[1]};{v[0]}.{v[1] + 1}', end='')"
    OUTPUT_VARIABLE corvane_python_versions)
  list(GET corvane_python_versions 0 corvane_python_version)
  list(GET corvane_python_versions 1 corvane_python_next)
  set(CPACK_COMPONENT_PYTHON_DIST_DESCRIPTION "Corvane QoS driver library (Python 3 module)
The corvane module scripts libcorvane from Python: chips, tables and their
entries by name, value types through their text forms, and the finished
results of its computations.")
  set(CPACK_COMPONENT_PYTHON_DIST_DEPENDS runtime)
  set(CPACK_DEBIAN_PYTHON_DIST_PACKAGE_NAME python3-corvane)
  set(CPACK_DEBIAN_PYTHON_DIST_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_DIST_PACKAGE_DEPENDS
    "python3 (>= ${corvane_python_version}), python3 (<< ${corvane_python_next})")
  # Byte-compiled at installation and cleaned at removal (py3compile, py3clean).
  set(CPACK_DEBIAN_PYTHON_DIST_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/tools/packaging/python3-corvane/postinst
    ${PROJECT_SOURCE_DIR}/tools/packaging/python3-corvane/prerm)
  list(APPEND CPACK_COMPONENTS_ALL python_dist)
endif()


# Every package's copyright and changelog, in /usr/share/doc/<package>: the changelog compressed
# with gzip -9n (no name, no time stamp), so that it is the same file on every architecture.
set(corvane_changelog_source ${PROJECT_SOURCE_DIR}/tools/packaging/changelog)
set(corvane_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
execute_process(COMMAND ${GZIP_EXECUTABLE} -9n --stdout ${corvane_changelog_source}
  OUTPUT_FILE ${corvane_changelog} COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${corvane_changelog_source})
# The packages are built by the project, not uploaded to Debian: no bug of Debian's tracker asks
# for them, which lintian expects a first changelog entry to close. Each package says so to
# lintian in an override, the one lintian finding it is told to pass over.
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${PROJECT_SOURCE_DIR}/tools/packaging/copyright ${corvane_changelog}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/lintian/${package}
    "# Built by the Corvane project, not uploaded to Debian: there is no ITP bug to close.\n"
    "${package}: initial-upload-closes-no-bugs\n")
  install(FILES ${PROJECT_BINARY_DIR}/packaging/lintian/${package}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT ${component}
    EXCLUDE_FROM_ALL)
endforeach()

# What CPack's DEB generator cannot say itself is set on the packages it has written
# (FinishPackages.cmake): libcorvane0's Multi-Arch field, and its ldconfig trigger in place of
# the maintainer scripts that call ldconfig.
set(CPACK_CORVANE_LIBRARY_PACKAGE ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/tools/packaging/FinishPackages.cmake)

include(CPack)

# The packages built, checked by lintian and extracted without installing them, the tool and the
# module run from the extracted tree (tools/packaging/check_packages.py), then the consumer example
# built against the extracted development files both ways, as examples/ builds it against
# `cmake --install`, and the reference opened from there by its browser test
# (tools/reference/tests). Not in the sanitizer builds: their library is not one to ship.
find_program(DPKG_DEB_EXECUTABLE dpkg-deb)
if(CORVANE_BUILD_TESTS AND TARGET corvane-qos AND DPKG_DEB_EXECUTABLE
   AND NOT CORVANE_SANITIZE AND NOT CORVANE_TSAN)
  set(corvane_packages_dir ${PROJECT_BINARY_DIR}/packages)
  add_test(NAME packages.debian
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/packaging/check_packages.py
      ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} ${corvane_packages_dir} ${PROJECT_VERSION}
      ${CMAKE_INSTALL_LIBDIR} $<NOT:$<CONFIG:Debug>>)
  set_tests_properties(packages.debian PROPERTIES FIXTURES_SETUP corvane_packages TIMEOUT 300)

  get_directory_property(consumer_args DIRECTORY ${PROJECT_SOURCE_DIR}/examples
    DEFINITION corvane_example_args)
  list(FILTER consumer_args EXCLUDE REGEX "^-D(PREFIX|WORK_DIR)=")
  foreach(step cmake-package pkg-config)
    add_test(NAME packages.consumer.${step}
      COMMAND ${CMAKE_COMMAND} -DSTEP=${step} ${consumer_args}
        -DPREFIX=${corvane_packages_dir}/root/usr -DWORK_DIR=${corvane_packages_dir}/consumer
        -P ${PROJECT_SOURCE_DIR}/examples/CheckInstall.cmake)
    set_tests_properties(packages.consumer.${step} PROPERTIES
      FIXTURES_REQUIRED corvane_packages TIMEOUT 900)
  endforeach()
endif()
