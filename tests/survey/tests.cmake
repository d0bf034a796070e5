# The library's side of the survey script (tests/survey/survey.py): a program that loads, reads
# and saves one workbook. Built with the tests; the survey runs by hand over a folder, e.g.
#   bash tests/survey/make_corpus.sh /tmp/corpus build/tests/make_lxw_package
#   python3 tests/survey/survey.py --tool build/tests/korvo_roundtrip /tmp/corpus
add_executable(korvo_roundtrip ${CMAKE_CURRENT_LIST_DIR}/fixtures/korvo_roundtrip.cpp)
target_link_libraries(korvo_roundtrip PRIVATE korvo_static)

# The feature-rich books of the independent writers (make_rich_corpus.py; no conversions by the
# applications, which take minutes) through the survey, POI opening every .xls it saved: a few
# seconds. Skipped (77) without
# the readers the survey judges by. The libxlsxwriter program (tests/xlsx) joins when it was built.
add_test(NAME survey_rich_books
  COMMAND sh -c "\"$0\" -c 'import xlrd, openpyxl, olefile' 2>/dev/null || exit 77
                 rm -rf \"$1\" && \"$0\" \"$2/make_rich_corpus.py\" \"$1/books\" --lxw \"$4\" >/dev/null &&
                 \"$0\" \"$2/survey.py\" --must-load --tool \"$3\" --out \"$1/saved\" \"$1/books\""
          ${KORVO_PYTHON} ${CMAKE_CURRENT_BINARY_DIR}/survey-rich ${CMAKE_CURRENT_LIST_DIR}
          $<TARGET_FILE:korvo_roundtrip> ${CMAKE_CURRENT_BINARY_DIR}/make_lxw_package)
set_tests_properties(survey_rich_books PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

# The survey's own judges: a stand-in for korvo_roundtrip plants one fault at a time (a changed
# cell, a wrong reading, a lost or changed part, a lost merge, a failed save, an .xls book POI
# refuses) and the survey
# must name each; with none planted it must pass. Skipped (77) without openpyxl.
add_test(NAME survey_finds_planted_faults
  COMMAND ${KORVO_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/fixtures/judge_check.py ${CMAKE_CURRENT_BINARY_DIR}/survey-judge)
set_tests_properties(survey_finds_planted_faults PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
