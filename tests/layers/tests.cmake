# The layering holds: compiled against the formula layer's include root (see the top
# CMakeLists.txt), a file that includes the formula engine and then the .xls layer fails at the
# .xls header and only there.
add_test(NAME layers_formula_cannot_include_biff
  COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -fsyntax-only
    -I${PROJECT_BINARY_DIR}/layers/formula -I${PROJECT_SOURCE_DIR}/include
    ${CMAKE_CURRENT_LIST_DIR}/fixtures/FormulaIncludesBiff.cpp)
set_tests_properties(layers_formula_cannot_include_biff PROPERTIES
  PASS_REGULAR_EXPRESSION "biff/stream/Xls\\.h'?:? (No such file or directory|file not found)")

# The same inside the .xls layer, one folder at a time: compiled against its folder's include
# root, a file that includes one of its own headers and then one of the folder above fails at
# the second and only there. Each entry: folder, its own header, the header above.
set(KORVO_BIFF_REACHING_UP
  "stream|biff/stream/RecordIo.h|biff/globals/SST.h"
  "globals|biff/globals/XF.h|biff/drawing/Obj.h"
  "drawing|biff/drawing/Objects.h|biff/sheet/SheetImplT.h"
  "sheet|biff/sheet/SheetImplT.h|biff/chart/ChartRecord.h"
  "chart|biff/chart/ChartSheetContent.h|biff/book/BookImplT.h")
foreach(entry IN LISTS KORVO_BIFF_REACHING_UP)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 folder)
  list(GET entry 1 own)
  list(GET entry 2 above)
  get_filename_component(upper ${above} DIRECTORY)
  get_filename_component(upper ${upper} NAME)
  add_test(NAME layers_biff_${folder}_cannot_include_${upper}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -fsyntax-only
      -I${PROJECT_BINARY_DIR}/layers/biff_${folder} -I${PROJECT_SOURCE_DIR}/include
      "-DOWN=\"${own}\"" "-DABOVE=\"${above}\""
      ${CMAKE_CURRENT_LIST_DIR}/fixtures/BiffIncludesAbove.cpp)
  string(REPLACE "." "\\." above_pattern ${above})
  set_tests_properties(layers_biff_${folder}_cannot_include_${upper} PROPERTIES
    PASS_REGULAR_EXPRESSION "${above_pattern}'?:? (No such file or directory|file not found)")
endforeach()
