// Our bytes read by an independent decoder: xlrd's formula decompiler must print the bytes we
// compile as our decoder prints them. Left out are what the decompiler cannot be given without
// a whole workbook (3-D references, defined names) and what it prints differently in form
// (constant arrays, and unions, whose parentheses it drops). Parentheses are compared apart:
// xlrd places its own, and drops some that are needed (1-(2-3) prints as 1-2-3); what must agree
// is every operand, operator, function and separator in its order.
#include <gtest/gtest.h>

#include <sstream>

#include "FakeBook.h"
#include "FormulaCases.h"
#include "TestUtil.h"
#include "core/kverror.h"
#include "formula/GetFormula.h"
#include "formula/MakeFormula.h"

using namespace korvo;
using korvo_test::FakeBook;
using korvo_test::hex;
using korvo_test::narrow;

TEST(XlrdDecompile, AnIndependentDecoderReadsOurBytesAsWeDo) {
  if (!korvo_test::pythonHas("xlrd.formula")) GTEST_SKIP() << "Debian's python3-xlrd is not installed";
  FakeBook book;
  std::vector<std::pair<std::wstring, std::string>> used;  // our text, bytes
  std::string input;
  for (const korvo_test::Case& c : korvo_test::kCases) {
    ParsedBytes b = compileFormula(c.text, book);
    bool plain = true;
    for (const RpnToken& t : decodeRpn(b.rgce, b.rgcb, DecodeContext(), book)) {
      if (t.kind == RpnToken::Kind::Name || t.kind == RpnToken::Kind::Array ||
          (t.kind == RpnToken::Kind::Ref && !t.sheet.empty()) ||
          (t.kind == RpnToken::Kind::Operator && t.text == L","))
        plain = false;
    }
    if (!plain) continue;
    std::string h;
    for (char ch : hex(b.rgce))
      if (ch != ' ') h += ch;
    used.emplace_back(getFormula(b.rgce, b.rgcb, DecodeContext(), book), h);
    input += h + "\n";
  }
  auto dir = korvo_test::scratchDir("xlrd_decompile");
  korvo_test::writeFile(dir / "bytes.txt", input);
  auto result = korvo_test::runCommand(std::string(KORVO_PYTHON) + " " +
                                       korvo_test::sourcePath("formula/xlrd_decompile.py").string() +
                                       " < " + (dir / "bytes.txt").string() + " 2>/dev/null");
  ASSERT_EQ(result.status, 0);
  // Takes the parentheses out of a text, except inside string constants and the empty pair of
  // a function without arguments.
  auto bare = [](const std::string& text) {
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '"') inString = !inString;
      bool pair = c == '(' && i + 1 < text.size() && text[i + 1] == ')';
      bool closing = c == ')' && i > 0 && text[i - 1] == '(';
      if (!inString && (c == '(' || c == ')') && !pair && !closing) continue;
      out += c;
    }
    return out;
  };
  std::istringstream lines(result.output);
  size_t same = 0, refused = 0;
  for (const auto& u : used) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    if (line == "ERR") {  // macro-sheet functions (GET.CELL) that xlrd does not know
      ++refused;
      continue;
    }
    EXPECT_EQ(bare(line), bare(narrow(u.first))) << u.second;
    if (bare(line) == bare(narrow(u.first))) ++same;
  }
  EXPECT_LE(refused, 3u);
  EXPECT_GE(same, 150u);
  std::cout << same << " of " << used.size() << " formulas printed alike by xlrd\n";
}
