// Our bytes against an independent compiler: xlwt's ExcelFormula compiles BIFF8 token bytes.
// For each formula of the round-trip table that xlwt accepts (it knows no defined names, arrays,
// unions, error constants or whole columns, and its 3-D references wait for a workbook, so those
// are left out), our decoder must print xlwt's bytes as it prints ours, and the two byte strings
// must be equal once these known and harmless differences are taken out:
// - token class: xlwt picks the reference, value or array class from its own table of argument
//   types; ours follows the function table's reference mask (both are read alike);
// - xlwt writes PtgFunc for functions with a fixed argument count, we write PtgFuncVar with the
//   count;
// - attribute tokens: xlwt writes tAttrIf/tAttrSkip around IF, tAttrSum for SUM of one argument
//   and tAttrChoose for CHOOSE; we write plain calls (and tAttrVolatile before TODAY);
// - numbers: xlwt writes "000001" as PtgInt, we as PtgNum (the same value);
// - strings: xlwt writes 8-bit characters where they fit, we always write 16-bit ones.
#include <gtest/gtest.h>

#include <sstream>

#include "FakeBook.h"
#include "FormulaCases.h"
#include "core/kverror.h"
#include "TestUtil.h"
#include "formula/GetFormula.h"
#include "formula/MakeFormula.h"

using namespace korvo;
using korvo_test::FakeBook;
using korvo_test::hex;
using korvo_test::narrow;

namespace {

// Bytes with the differences listed above taken out.
Bytes canonical(const Bytes& rgce, const FuncMap& fm) {
  Bytes out;
  ByteStream in(rgce);
  auto copy = [&](uint8_t ptg, size_t n) {
    out.push_back(ptg);
    for (size_t i = 0; i < n; ++i) out.push_back(in.popInt8());
  };
  while (!in.empty()) {
    uint8_t ptg = in.popInt8();
    if (ptg == 0x19) {
      uint8_t type = in.popInt8();
      uint16_t data = in.popInt16();
      if (type == 0x04) in.skip((size_t(data) + 1) * 2);
      if (type == 0x10) out.insert(out.end(), {0x22, 0x01, 0x04, 0x00});
      continue;
    }
    if (ptg == 0x1E) {
      out.push_back(0x1F);
      ByteStream::pushDouble(out, in.popInt16());
      continue;
    }
    if (ptg == 0x17) {
      size_t cch = in.popInt8();
      bool wide = in.popInt8() & 1;
      out.insert(out.end(), {0x17, uint8_t(cch), 0x01});
      for (size_t i = 0; i < cch; ++i) ByteStream::pushInt16(out, wide ? in.popInt16() : in.popInt8());
      continue;
    }
    if (ptg < 0x20) {
      size_t n = ptg == 0x1F ? 8 : (ptg == 0x1C || ptg == 0x1D) ? 1 : 0;
      copy(ptg, n);
      continue;
    }
    uint8_t base = uint8_t((ptg & 0x1F) | 0x20);
    switch (base) {
      case 0x21: {
        uint16_t code = in.popInt16();
        int nArgs = 0;
        fm.name(code, &nArgs);
        out.insert(out.end(), {0x22, uint8_t(nArgs)});
        ByteStream::pushInt16(out, code);
        break;
      }
      case 0x22: copy(base, 3); break;
      case 0x24: copy(base, 4); break;
      case 0x25: copy(base, 8); break;
      case 0x3A: copy(base, 6); break;
      case 0x3B: copy(base, 10); break;
      default: throw kverror("token outside the compared set");
    }
  }
  return out;
}

}  // namespace

TEST(XlwtCompare, OurBytesAgreeWithAnIndependentCompiler) {
  if (!korvo_test::pythonHas("xlwt")) GTEST_SKIP() << "Debian's python3-xlwt is not installed";
  std::string input;
  std::vector<const korvo_test::Case*> used;
  for (const korvo_test::Case& c : korvo_test::kCases) {
    std::wstring t = c.text;
    if (t.find(L'\n') != std::wstring::npos) continue;
    used.push_back(&c);
    input += narrow(t) + "\n";
  }
  auto dir = korvo_test::scratchDir("xlwt_compare");
  korvo_test::writeFile(dir / "formulas.txt", input);
  auto result = korvo_test::runCommand(std::string(KORVO_PYTHON) + " " +
                                       korvo_test::sourcePath("formula/xlwt_rgce.py").string() +
                                       " < " + (dir / "formulas.txt").string());
  ASSERT_EQ(result.status, 0);
  std::istringstream lines(result.output);
  size_t compared = 0, sameBytes = 0;
  for (const korvo_test::Case* c : used) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    if (line == "ERR") continue;
    std::wstring text = c->text;
    // Left out: what xlwt writes with placeholders for a workbook to fill in, or cannot write.
    if (text.find(L'!') != std::wstring::npos || text.find(L'{') != std::wstring::npos ||
        text.find(L'#') != std::wstring::npos)
      continue;
    // xlwt faults: it silently drops a second '%' and everything after a top-level ','.
    if (text == L"A1%%" || text == L"A1,B1") continue;
    FakeBook book;
    ParsedBytes ours;
    try {
      ours = compileFormula(text, book);
    } catch (const kverror& e) {
      ADD_FAILURE() << narrow(text) << ": " << e.what();
      continue;
    }
    Bytes theirs;
    for (size_t i = 0; i + 1 < line.size(); i += 2)
      theirs.push_back(uint8_t(std::stoul(line.substr(i, 2), nullptr, 16)));
    std::wstring ourText = getFormula(ours.rgce, ours.rgcb, DecodeContext(), book);
    try {
      EXPECT_EQ(narrow(getFormula(theirs, Bytes(), DecodeContext(), book)), narrow(ourText))
          << narrow(text) << " xlwt " << line;
      EXPECT_EQ(hex(canonical(ours.rgce, book.funcMap())), hex(canonical(theirs, book.funcMap())))
          << narrow(text) << "\n  ours " << hex(ours.rgce) << "\n  xlwt " << hex(theirs);
    } catch (const kverror& e) {
      ADD_FAILURE() << narrow(text) << " xlwt " << line << ": " << e.what();
    }
    if (ours.rgce == theirs) ++sameBytes;
    ++compared;
  }
  EXPECT_GE(compared, 120u);
  EXPECT_GE(sameBytes, 60u);
  std::cout << compared << " formulas compared with xlwt, " << sameBytes << " byte for byte\n";
}
