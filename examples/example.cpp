// The example program of the README. It grows with the library: for now it shows the text
// conversions the books are built on.
#include <cstdio>

#include "api/XString.h"

int main() {
  korvo::XString text(L"Gr\u00fc\u00dfe aus korvo");
  std::printf("%s\n", text.c_str<char>());
  return 0;
}
