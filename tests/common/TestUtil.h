// Helpers shared by the test programs: scratch files, and running the independent readers
// (Debian's Python packages, LibreOffice, gnumeric) that the round-trip tests compare against.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

namespace korvo_test {

// A fresh folder under the build tree for one test; removed and made anew on each call. A run
// that collects the files of many tests (api_contract_books_elsewhere) names another root in
// KORVO_TEST_SCRATCH, so that it never shares a folder with the suite's own run of a test.
inline std::filesystem::path scratchDir(const std::string& name) {
  const char* root = std::getenv("KORVO_TEST_SCRATCH");
  std::filesystem::path dir =
      (root && *root ? std::filesystem::path(root) : std::filesystem::path(KORVO_TEST_BINARY_DIR) / "scratch") / name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::filesystem::path sourcePath(const std::string& relative) {
  return std::filesystem::path(KORVO_TEST_SOURCE_DIR) / relative;
}

// The ECMA-376 schemas kept beside the XML class generator (folders "transitional" and "strict").
inline std::filesystem::path schemasDir() {
  return std::filesystem::path(KORVO_TEST_SOURCE_DIR) / ".." / "source" / "xml" / "generated" / "schemas";
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct CommandResult {
  int status = -1;     // exit status, -1 when the command could not run
  std::string output;  // standard output
};

// Runs a shell command and collects its standard output (standard error goes to the test log).
inline CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
  int rc = pclose(pipe);
  result.status = (rc != -1 && WIFEXITED(rc)) ? WEXITSTATUS(rc) : -1;
  return result;
}

inline std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

// True when Debian's python3 can import every module named (for example "openpyxl").
inline bool pythonHas(const std::string& module) {
  return runCommand(std::string(KORVO_PYTHON) + " -c " + shellQuote("import " + module) +
                    " >/dev/null 2>&1").status == 0;
}

// Runs a Python script given as text with the arguments given; its standard output comes back.
inline CommandResult runPython(const std::string& script, const std::string& args = "") {
  return runCommand(std::string(KORVO_PYTHON) + " -c " + shellQuote(script) + " " + args);
}

inline bool haveProgram(const std::string& name) {
  return runCommand("command -v " + shellQuote(name) + " >/dev/null 2>&1").status == 0;
}

// `available`, after marking the running test skipped with `reason` when it is false. Unlike
// GTEST_SKIP, which returns from the function it stands in, the caller goes on: a reader's check
// is left out and the test's other checks still run, and the test is reported SKIPPED with the
// reason (FAILED when another check failed), never as a silent pass.
//   if (!haveOrSkip(pythonHas("xlrd"), "python3-xlrd is missing")) return;
//   if (haveOrSkip(haveProgram("soffice"), "LibreOffice is missing")) { ...its check... }
inline bool haveOrSkip(bool available, const std::string& reason) {
  if (!available) [&] { GTEST_SKIP() << reason; }();
  return available;
}

// Apache POI (Debian's libapache-poi-java) with the libraries its HSSF part needs.
inline std::string poiClassPath() {
  return "/usr/share/java/poi.jar:/usr/share/java/poi-scratchpad.jar:"
         "/usr/share/java/commons-collections4.jar:/usr/share/java/commons-math3.jar:"
         "/usr/share/java/commons-codec.jar";
}

// True when a Java compiler and POI's jar are present, so runPoi can run a program.
inline bool poiAvailable() {
  return haveProgram("java") && haveProgram("javac") && std::filesystem::exists("/usr/share/java/poi.jar");
}

// Runs a Java program given as source text (one public class, named by className) against POI
// with the arguments given; its standard output comes back. The source is written to a scratch
// folder of its own, so programs of different tests never share a file.
inline CommandResult runPoi(const std::string& className, const std::string& source,
                            const std::string& args = "") {
  std::filesystem::path dir = scratchDir("poi-" + className);
  writeFile(dir / (className + ".java"), source);
  return runCommand("java -cp " + shellQuote(poiClassPath()) + " " +
                    shellQuote((dir / (className + ".java")).string()) + " " + args);
}

}  // namespace korvo_test
