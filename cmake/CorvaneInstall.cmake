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

install(DIRECTORY ${PROJECT_SOURCE_DIR}/corvane/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/corvane
  COMPONENT development
  FILES_MATCHING PATTERN "*.h" PATTERN "*_test*" EXCLUDE PATTERN "testing" EXCLUDE
  PATTERN "internal" EXCLUDE)
install(DIRECTORY ${PROJECT_BINARY_DIR}/generated/corvane/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/corvane
  COMPONENT development OPTIONAL FILES_MATCHING PATTERN "*.h")

install(EXPORT CorvaneTargets NAMESPACE Corvane:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Corvane
  COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/CorvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/CorvaneConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Corvane)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/CorvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/CorvaneConfig.cmake ${PROJECT_BINARY_DIR}/CorvaneConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Corvane COMPONENT development)

# The pkg-config file names its prefix relative to its own folder, so that the installed tree
# works wherever it is installed (`cmake --install --prefix`, a package, a copied folder).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(FATAL_ERROR "corvane.pc needs CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR "
                      "relative to the prefix")
endif()
file(RELATIVE_PATH CORVANE_PC_PREFIX_FROM_PCFILEDIR "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" CORVANE_PC_PREFIX_FROM_PCFILEDIR "${CORVANE_PC_PREFIX_FROM_PCFILEDIR}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/corvane.pc.in ${PROJECT_BINARY_DIR}/corvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/corvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

include(CorvanePackaging)
