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
