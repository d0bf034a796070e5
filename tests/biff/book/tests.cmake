# A one-minute libFuzzer run over the .xls compound file and record stream, in a clang build of
# its own under the build tree; skipped when clang or libFuzzer is missing.
add_test(NAME fuzz_xls_short
  COMMAND bash ${PROJECT_SOURCE_DIR}/fuzz/run-fuzz.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/fuzz-run
          xls_fuzzer 60)
set_tests_properties(fuzz_xls_short PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1500 LABELS fuzz)
