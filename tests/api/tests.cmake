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

# The C interface from outside: a C99 program built against the shared library, and the check
# that the library exports exactly the declared C functions.

add_executable(korvo_c99_program ${CMAKE_CURRENT_LIST_DIR}/c99/c99_program.c)
set_target_properties(korvo_c99_program PROPERTIES
  C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_compile_options(korvo_c99_program PRIVATE -Wall -Wextra -pedantic -Werror)
target_link_libraries(korvo_c99_program PRIVATE korvo)
add_test(NAME api_c99_program COMMAND korvo_c99_program)

add_test(NAME api_exported_symbols
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_exports.sh ${CMAKE_NM} $<TARGET_FILE:korvo>
          ${CMAKE_C_COMPILER} ${PROJECT_SOURCE_DIR}/include)

# Every workbook the contract tables save opens in LibreOffice, and every .xls in POI HSSF.
add_test(NAME api_contract_books_elsewhere
  COMMAND ${KORVO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/contract_books_elsewhere.py $<TARGET_FILE:test_api>
          ${CMAKE_CURRENT_BINARY_DIR}/contract-books-elsewhere ${CMAKE_CURRENT_LIST_DIR}/../common)
set_tests_properties(api_contract_books_elsewhere PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
