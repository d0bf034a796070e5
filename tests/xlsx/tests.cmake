# The C writer library makes one more kind of foreign package for test_xlsx. Without it the
# tests that need that package skip.
find_path(KORVO_XLSXWRITER_INCLUDE xlsxwriter.h)
find_library(KORVO_XLSXWRITER_LIBRARY xlsxwriter)
if(KORVO_XLSXWRITER_INCLUDE AND KORVO_XLSXWRITER_LIBRARY AND TARGET test_xlsx)
  add_executable(make_lxw_package ${CMAKE_CURRENT_LIST_DIR}/fixtures/make_lxw_package.c)
  target_include_directories(make_lxw_package PRIVATE ${KORVO_XLSXWRITER_INCLUDE})
  target_link_libraries(make_lxw_package PRIVATE ${KORVO_XLSXWRITER_LIBRARY})
  add_dependencies(test_xlsx make_lxw_package)
  target_compile_definitions(test_xlsx PRIVATE
    KORVO_MAKE_LXW_PACKAGE="$<TARGET_FILE:make_lxw_package>")
endif()
