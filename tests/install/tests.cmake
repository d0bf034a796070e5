# korvo as its users get it: installed into a temporary prefix and used by a C program through
# pkg-config and through find_package, and included in a parent project by add_subdirectory.
set(KORVO_INSTALL_WORK ${CMAKE_CURRENT_BINARY_DIR}/install-test)
set(KORVO_INSTALL_TEST bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh)

add_test(NAME install_tree
  COMMAND ${KORVO_INSTALL_TEST} install ${KORVO_INSTALL_WORK} ${PROJECT_BINARY_DIR} ${CMAKE_INSTALL_LIBDIR})
add_test(NAME install_pkg_config
  COMMAND ${KORVO_INSTALL_TEST} pkg-config ${KORVO_INSTALL_WORK} ${CMAKE_INSTALL_LIBDIR}
          ${CMAKE_C_COMPILER} ${PROJECT_SOURCE_DIR})
add_test(NAME install_find_package
  COMMAND ${KORVO_INSTALL_TEST} find-package ${KORVO_INSTALL_WORK} ${CMAKE_GENERATOR}
          ${CMAKE_C_COMPILER} ${PROJECT_SOURCE_DIR})
set_tests_properties(install_tree PROPERTIES FIXTURES_SETUP korvo_installed)
set_tests_properties(install_pkg_config install_find_package PROPERTIES FIXTURES_REQUIRED korvo_installed)
add_test(NAME install_add_subdirectory
  COMMAND ${KORVO_INSTALL_TEST} add-subdirectory ${KORVO_INSTALL_WORK} ${CMAKE_GENERATOR}
          ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER} ${PROJECT_SOURCE_DIR})
set_tests_properties(install_tree install_pkg_config install_find_package install_add_subdirectory
  PROPERTIES TIMEOUT 120 LABELS install)
