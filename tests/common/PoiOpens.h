// Apache POI's verdict on many .xls books at once (tests/common/PoiOpens.java).
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestUtil.h"

namespace korvo_test {

// What POI says of each book when it opens it and reads every sheet's drawing and every cell
// (tests/common/PoiOpens.java, one JVM for all the books): path -> "ok" or "refused: <what POI
// threw>"; a book the program did not get to is missing. With `texts`, the text cells of each
// book that opens, as "sheet!row,col" -> text, go into it.
inline std::map<std::string, std::string> poiOpens(
    const std::vector<std::string>& paths,
    std::map<std::string, std::map<std::string, std::string>>* texts = nullptr) {
  // A folder of this process's own: CTest runs the cases of one program side by side.
  const std::filesystem::path dir = scratchDir("poi-opens-" + std::to_string(::getpid()));
  std::string lines;
  for (const std::string& p : paths) lines += p + "\n";
  writeFile(dir / "books.txt", lines);
  const CommandResult r =
      runCommand("java -cp " + shellQuote(poiClassPath()) + " " +
                 shellQuote(std::string(KORVO_TEST_SOURCE_DIR) + "/common/PoiOpens.java") +
                 (texts ? " --text" : "") + " @" + shellQuote((dir / "books.txt").string()));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::map<std::string, std::string> verdicts;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    for (size_t at = 0;;) {
      const size_t tab = line.find('\t', at);
      f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    if (f[0] == "ok" && f.size() == 2) verdicts[f[1]] = "ok";
    else if (f[0] == "refused" && f.size() >= 3) verdicts[f[1]] = "refused: " + f[2];
    else if (f[0] == "text" && f.size() == 6 && texts) (*texts)[f[1]][f[2] + "!" + f[3] + "," + f[4]] = f[5];
  }
  return verdicts;
}

}  // namespace korvo_test
