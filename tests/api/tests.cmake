# Stub implementations of the public interfaces, generated from the headers, from which the
# tests of this folder derive small fakes (a sheet that holds a few cells, a font, a book).
set(KORVO_API_STUBS ${CMAKE_CURRENT_BINARY_DIR}/api/generated/InterfaceStubs.h)
file(GLOB KORVO_API_INTERFACES ${PROJECT_SOURCE_DIR}/include/korvo/I*.h)
add_custom_command(OUTPUT ${KORVO_API_STUBS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/api/generated
  COMMAND ${KORVO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/make_interface_stubs.py
          ${PROJECT_SOURCE_DIR}/include/korvo ${KORVO_API_STUBS}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_interface_stubs.py ${KORVO_API_INTERFACES}
  COMMENT "Generating interface stubs for test_api")
target_sources(test_api PRIVATE ${KORVO_API_STUBS})
target_include_directories(test_api PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/api/generated)
