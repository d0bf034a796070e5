# The library's side of the survey script (tests/survey/survey.py): a program that loads, reads
# and saves one workbook. Built with the tests; the survey itself runs by hand over a folder.
add_executable(korvo_roundtrip ${CMAKE_CURRENT_LIST_DIR}/fixtures/korvo_roundtrip.cpp)
target_link_libraries(korvo_roundtrip PRIVATE korvo_static)
