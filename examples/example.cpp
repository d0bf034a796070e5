// The example program of the README. It grows with the library: until books can be made it
// shows the utilities the books are built on: cell addresses, the sheet-protection password
// verifier, number text that ignores the process locale, the list separator of a locale and
// the width a column needs for a rendered number.
#include <clocale>
#include <cstdio>
#include <string>

#include "api/AutoFit.h"
#include "api/Converter.h"
#include "api/ExcelUnitsConverter.h"
#include "api/ExcelUtil.h"
#include "api/Shared.h"
#include "api/TextConv.h"
#include "api/XString.h"

using namespace korvo;

int main() {
  XString greeting(L"Gr\u00fc\u00dfe aus korvo");
  std::printf("%s\n\n", greeting.c_str<char>());

  std::printf("Cell addresses\n");
  struct { int row, col; bool rowRel, colRel; } cells[] = {
      {0, 0, true, true}, {2, 1, false, false}, {65535, 255, true, true}, {1048575, 16383, true, false}};
  for (const auto& c : cells) {
    std::wstring addr = ExcelUtil::rowColToAddr(c.row, c.col, c.rowRel, c.colRel);
    int row = 0, col = 0;
    ExcelUtil::addrToRowCol(addr, &row, &col, nullptr, nullptr);
    std::printf("  row %7d col %5d -> %-14s -> row %7d col %5d\n", c.row, c.col, toUtf8(addr).c_str(), row, col);
  }

  std::printf("\nSheet-protection password verifiers\n");
  for (const char* password : {"", "password", "secret", "test"})
    std::printf("  %-10s 0x%04X\n", (std::string("\"") + password + "\"").c_str(),
                ExcelUtil::passwordCode<char>(password));

  std::printf("\nNumbers as the files hold them, whatever the process locale\n");
  std::setlocale(LC_ALL, "");
  int unused = 0;
  std::wstringstream unusedStream;
  for (double v : {0.1, 1234.5, 1e21})
    std::printf("  %s\n", toUtf8(Converter::doubleToString(v, unused, unusedStream)).c_str());
  std::setlocale(LC_ALL, "C");

  std::printf("\nList separators\n");
  for (const char* name : {"de_DE.UTF-8", "en_US.UTF-8", "German_Germany.1252"})
    std::printf("  %-20s '%c'\n", name, Shared::getListSep(name));

  std::printf("\nRendered numbers and the column width they need (Calibri 11 pt)\n");
  AutoFit<char> fit;
  struct { double value; int numFormat; const wchar_t* custom; } numbers[] = {
      {1234.5, 4, nullptr}, {0.1234, 10, nullptr}, {45000.25, 22, nullptr}, {1234567, 164, L"#,##0"},
      {45000, 165, L"mmmm yyyy"}};
  for (const auto& n : numbers) {
    std::wstring text = n.custom ? renderCustomNumber(n.value, n.custom) : renderBuiltinNumber(n.value, n.numFormat);
    double chars = fit.getStringWidth(text, nullptr, true);
    std::printf("  %-12.10g format %3d -> \"%s\" %5.2f characters, %3d pixels\n", n.value, n.numFormat,
                toUtf8(text).c_str(), chars, ExcelUnitsConverter::numCharsToPx(chars, 7));
  }
  return 0;
}
