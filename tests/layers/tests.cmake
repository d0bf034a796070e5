# The layering holds: compiled against the formula layer's include root (see the top
# CMakeLists.txt), a file that includes the formula engine and then the .xls layer fails at the
# .xls header and only there.
add_test(NAME layers_formula_cannot_include_biff
  COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -fsyntax-only
    -I${PROJECT_BINARY_DIR}/layers/formula -I${PROJECT_SOURCE_DIR}/include
    ${CMAKE_CURRENT_LIST_DIR}/fixtures/FormulaIncludesBiff.cpp)
set_tests_properties(layers_formula_cannot_include_biff PROPERTIES
  PASS_REGULAR_EXPRESSION "biff/stream/Xls\\.h'?:? (No such file or directory|file not found)")
