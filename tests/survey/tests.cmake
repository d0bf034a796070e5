# The library's side of the survey script (tests/survey/survey.py): a program that loads, reads
# and saves one workbook. Built with the tests; the survey runs by hand over a folder, e.g.
#   bash tests/survey/make_corpus.sh /tmp/corpus build/tests/make_lxw_package
#   python3 tests/survey/survey.py --tool build/tests/korvo_roundtrip /tmp/corpus
add_executable(korvo_roundtrip ${CMAKE_CURRENT_LIST_DIR}/fixtures/korvo_roundtrip.cpp)
target_link_libraries(korvo_roundtrip PRIVATE korvo_static)
