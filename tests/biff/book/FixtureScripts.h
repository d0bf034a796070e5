// Running the fixture scripts of tests/biff/book/fixtures (python3) and taking their books
// through a load and a save with the public interface.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BookTestUtil.h"
#include "XlsTestSupport.h"

namespace korvo_test {

// Runs fixtures/<script> with the arguments (each quoted) and returns its result.
inline CommandResult runFixtureScript(const std::string& script, const std::vector<std::string>& args) {
  std::string command = std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("biff/book/fixtures/" + script).string());
  for (const std::string& a : args) command += " " + shellQuote(a);
  return runCommand(command);
}

// readers_agree.py on `file`: xlrd, gnumeric and LibreOffice each read the cells that the JSON
// file `expected` lists (a status other than 0 when one refuses the file or reads other cells).
// A reader that is not installed is left out and marks the test skipped.
inline CommandResult readersAgree(const std::string& file, const std::string& expected, const std::string& work) {
  CommandResult r = runFixtureScript("readers_agree.py", {file, expected, work});
  haveOrSkip(r.output.find(" is not installed") == std::string::npos, r.output);
  return r;
}

// Runs a script that makes books in `outdir` and prints their names; returns the names (none,
// with a failure recorded, when the script fails).
inline std::vector<std::string> makeFixtures(const std::string& script, const std::filesystem::path& outdir) {
  CommandResult made = runFixtureScript(script, {outdir.string()});
  EXPECT_EQ(made.status, 0) << made.output;
  std::vector<std::string> names;
  std::istringstream lines(made.status == 0 ? made.output : std::string());
  for (std::string name; lines >> name;) names.push_back(name);
  return names;
}

// Loads `in` and saves it as `out` through the public interface; false, with the book's message
// recorded as a failure, when either refuses.
inline bool loadAndSave(const std::string& in, const std::string& out) {
  auto book = newBook();
  if (!book->load(in.c_str()) || !book->save(out.c_str())) {
    ADD_FAILURE() << in << ": " << book->errorMessage();
    return false;
  }
  return true;
}

// Loads `in` into `book`, saves it as `out` and loads that into `again`; false, with the
// refusing book's message recorded as a failure, when a step fails.
inline bool loadSaveLoad(const std::string& in, const std::string& out, BookPtr<char>& book, BookPtr<char>& again) {
  book = newBook();
  again = newBook();
  if (!book->load(in.c_str()) || !book->save(out.c_str())) {
    ADD_FAILURE() << in << ": " << book->errorMessage();
    return false;
  }
  if (!again->load(out.c_str())) {
    ADD_FAILURE() << out << ": " << again->errorMessage();
    return false;
  }
  return true;
}

}  // namespace korvo_test
