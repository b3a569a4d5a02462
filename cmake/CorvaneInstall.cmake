# Installation: the library, its public headers, a CMake package and a pkg-config file. Each rule
# belongs to a component, as the Debian packages split them (CorvanePackaging.cmake): `runtime`
# the shared library by its soname, `development` what a program is built with (headers, the
# libcorvane.so link, the CMake and pkg-config files).
include(CMakePackageConfigHelpers)

install(TARGETS corvane EXPORT CorvaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The public headers from their list (PublicHeaders.txt), and the generated table headers from
# the generator's list of outputs (corvane_tablegen() in cmake/CorvaneTablegen.cmake).
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/PublicHeaders.txt corvane_public_headers
  REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/cmake/PublicHeaders.txt)
foreach(header IN LISTS corvane_public_headers)
  string(STRIP "${header}" header)
  if(NOT header MATCHES "\\.h$" OR header MATCHES "(^|/)(internal|testing)/|_test"
     OR NOT EXISTS ${PROJECT_SOURCE_DIR}/corvane/${header})
    message(FATAL_ERROR "cmake/PublicHeaders.txt: '${header}' is no public header of corvane/")
  endif()
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/corvane/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/corvane/${folder} COMPONENT development)
endforeach()
get_property(corvane_generated_files GLOBAL PROPERTY corvane_tablegen_corvane_tables_outputs)
list(FILTER corvane_generated_files INCLUDE REGEX "\\.h$")
# The generated internal headers (the library's own, inline) are not part of the API.
list(FILTER corvane_generated_files EXCLUDE REGEX "/internal/")
foreach(header IN LISTS corvane_generated_files)
  file(RELATIVE_PATH relative ${PROJECT_BINARY_DIR}/generated/corvane ${header})
  get_filename_component(folder ${relative} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/corvane/${folder}
    COMPONENT development)
endforeach()

install(EXPORT CorvaneTargets NAMESPACE Corvane:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Corvane
  COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/CorvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/CorvaneConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Corvane)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/CorvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/CorvaneConfig.cmake ${PROJECT_BINARY_DIR}/CorvaneConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Corvane COMPONENT development)

# The pkg-config file names the prefix it is installed under (prefix=/usr in the packages), so that
# pkg-config recognises the system folders there and leaves them out of --cflags and --libs. It is
# written when installing, with the prefix of that install; a staged tree is read with
# `pkg-config --define-variable=prefix=<tree>`.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(FATAL_ERROR "corvane.pc needs CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR "
                      "relative to the prefix")
endif()
set(CORVANE_PC_PREFIX "@CORVANE_PC_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/corvane.pc.in ${PROJECT_BINARY_DIR}/corvane.pc.in @ONLY)
install(CODE "
  set(CORVANE_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${PROJECT_BINARY_DIR}/corvane.pc.in\" \"${PROJECT_BINARY_DIR}/pkgconfig/corvane.pc\" @ONLY)"
  COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/corvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

include(CorvanePackaging)
