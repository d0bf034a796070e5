# What `cmake --install` puts under the prefix: the shared library with its SONAME links, the
# headers, korvo.pc for pkg-config and the CMake package behind find_package(korvo). It needs
# the korvo target only, never a test program.
include(CMakePackageConfigHelpers)

set(KORVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/korvo)
set(KORVO_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS korvo EXPORT korvoTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The export file computes its prefix from its own location, so the installed tree can be moved.
install(EXPORT korvoTargets NAMESPACE korvo:: DESTINATION ${KORVO_CMAKE_DIR})
configure_package_config_file(cmake/korvoConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/korvoConfig.cmake
  INSTALL_DESTINATION ${KORVO_CMAKE_DIR})
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/korvoConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/korvoConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/korvoConfigVersion.cmake
        DESTINATION ${KORVO_CMAKE_DIR})

# korvo.pc finds the prefix from its own folder as well (pkg-config's ${pcfiledir}): the path
# from the pkgconfig folder up to the prefix is worked out here for whatever CMAKE_INSTALL_LIBDIR
# is. Folders given as absolute paths stay absolute, and such an install is not relocatable.
if(IS_ABSOLUTE "${KORVO_PKGCONFIG_DIR}")
  set(KORVO_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH KORVO_PC_UP /prefix/${KORVO_PKGCONFIG_DIR} /prefix)
  string(REGEX REPLACE "/$" "" KORVO_PC_UP "${KORVO_PC_UP}")
  set(KORVO_PC_PREFIX "\${pcfiledir}/${KORVO_PC_UP}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(KORVO_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(KORVO_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(cmake/korvo.pc.in ${CMAKE_CURRENT_BINARY_DIR}/korvo.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/korvo.pc DESTINATION ${KORVO_PKGCONFIG_DIR})
