// The drawing records of a workbook stream, gathered for searching saved OfficeArt bytes.
#pragma once

#include <string>
#include <vector>

#include "../book/BookTestUtil.h"

namespace korvo_test {

// The data of every MsoDrawing record of a workbook stream and of the Continue records right
// after them; with `andSelection`, of the Selection records (and their Continue records) too.
inline std::string drawingData(const std::vector<Record>& records, bool andSelection = false) {
  std::string out;
  bool in = false;
  for (const Record& r : records) {
    if (r.id == 0x00EC || (andSelection && r.id == 0x00ED) || (in && r.id == 0x003C)) {
      out += r.data;
      in = true;
    } else {
      in = false;
    }
  }
  return out;
}

inline size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace korvo_test
