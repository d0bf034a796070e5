// The number text settings of an .xlsx book, handed by reference to the filter values.
#pragma once

#include <locale>
#include <sstream>

namespace korvo {

struct StringSettings {
  // Binds to the book's UTF-8 flag; the stream works in the "C" locale with 17 digits.
  explicit StringSettings(bool& utf8Flag) : utf8(utf8Flag) {
    stream.imbue(std::locale::classic());
    stream.precision(17);
  }
  StringSettings(const StringSettings&) = delete;
  StringSettings& operator=(const StringSettings&) = delete;

  bool& utf8;
  int work = 0;
  std::wstringstream stream;
};

}  // namespace korvo
