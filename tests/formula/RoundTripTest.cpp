// Formula text -> bytes -> text over the table of FormulaCases.h, and the printer's parentheses.
#include <gtest/gtest.h>

#include "FakeBook.h"
#include "FormulaCases.h"
#include "core/kverror.h"
#include "formula/GetFormula.h"
#include "formula/MakeFormula.h"

using namespace korvo;
using korvo_test::FakeBook;
using korvo_test::hex;
using korvo_test::narrow;

using korvo_test::kCases;
using korvo_test::Case;

TEST(FormulaRoundTrip, TextToBytesToText) {
  size_t n = 0;
  for (const Case& c : kCases) {
    FakeBook book;
    std::wstring expected = c.printed ? c.printed : c.text;
    try {
      ParsedBytes b = compileFormula(c.text, book);
      std::wstring printed = getFormula(b.rgce, b.rgcb, DecodeContext(), book);
      EXPECT_EQ(narrow(printed), narrow(expected)) << narrow(c.text) << " bytes " << hex(b.rgce);
      // The printed text is a fixed point; when it is the input itself it compiles to the very
      // same bytes (000001 is stored as a double but prints as 1, which compiles to an integer).
      ParsedBytes again = compileFormula(printed, book);
      EXPECT_EQ(narrow(getFormula(again.rgce, again.rgcb, DecodeContext(), book)), narrow(printed));
      if (!c.printed) {
        EXPECT_EQ(hex(again.rgce), hex(b.rgce)) << narrow(c.text);
        EXPECT_EQ(hex(again.rgcb), hex(b.rgcb)) << narrow(c.text);
      }
      ++n;
    } catch (const kverror& e) {
      ADD_FAILURE() << narrow(c.text) << ": " << e.what();
    }
  }
  EXPECT_GE(n, 200u);
}

// Parentheses of the text survive as PtgParen; where bytes come without them (other writers),
// the printer adds what the order of evaluation needs, so that the text reads back the same.
TEST(FormulaRoundTrip, EveryOperatorPairWithAndWithoutParentheses) {
  const wchar_t* ops[] = {L"^", L"*", L"/", L"+", L"-", L"&", L"=", L"<>", L"<", L">", L"<=", L">=",
                          L":", L" ", L","};
  FakeBook book;
  size_t n = 0;
  for (const wchar_t* a : ops)
    for (const wchar_t* b : ops) {
      for (int shape = 0; shape < 2; ++shape) {
        // Tax a Rate b MYDEF, grouped left or right by reverse Polish without any PtgParen.
        // (Defined names, because two cells joined by ':' read back as one area token.)
        RpnToken x, y, z, opA, opB;
        x.kind = y.kind = z.kind = RpnToken::Kind::Name;
        x.text = L"Tax";
        y.text = L"Rate";
        z.text = L"MYDEF";
        opA.kind = opB.kind = RpnToken::Kind::Operator;
        opA.text = a;
        opB.text = b;
        Rpn rpn = shape == 0 ? Rpn{x, y, opA, z, opB} : Rpn{x, y, z, opB, opA};
        std::wstring text = toInfix(rpn, L',');
        Rpn back;
        try {
          back = toReversePolish(text, book.funcMap());
        } catch (const kverror& e) {
          ADD_FAILURE() << narrow(text) << ": " << e.what();
          continue;
        }
        // Drop PtgParen and the reference marks: only the order of evaluation matters here.
        Rpn plain;
        for (RpnToken& t : back)
          if (t.kind != RpnToken::Kind::Paren) {
            t.refClass = false;
            plain.push_back(t);
          }
        EXPECT_EQ(narrow(ReversePolish::toText(plain)), narrow(ReversePolish::toText(rpn)))
            << narrow(text);
        ++n;
      }
    }
  EXPECT_EQ(n, 15u * 15u * 2u);
  // Unary operators around binary ones.
  const std::pair<std::vector<const wchar_t*>, const char*> unary[] = {
      {{L"A1", L"B1", L"+", L"uMinus"}, "-(A1+B1)"},
      {{L"A1", L"uMinus", L"B1", L"^"}, "-A1^B1"},
      {{L"A1", L"B1", L"^", L"uMinus"}, "-(A1^B1)"},
      {{L"A1", L"B1", L"^", L"uPercent"}, "(A1^B1)%"},
      {{L"A1", L"uMinus", L"uPercent"}, "-A1%"},
      {{L"A1", L"uPercent", L"uMinus"}, "-(A1%)"},
      {{L"A1", L"B1", L",", L"uMinus"}, "-(A1,B1)"},
  };
  for (const auto& u : unary) {
    Rpn rpn;
    for (const wchar_t* w : u.first) {
      RpnToken t;
      bool isRef = w[0] == L'A' || w[0] == L'B';
      t.kind = isRef ? RpnToken::Kind::Ref : RpnToken::Kind::Operator;
      t.text = w;
      rpn.push_back(t);
    }
    EXPECT_EQ(narrow(toInfix(rpn, L',')), u.second);
  }
}

TEST(FormulaRoundTrip, ListSeparatorJoinsArgumentsAndUnions) {
  FakeBook book;
  book.separator = L';';
  for (const auto& c : std::vector<std::pair<const wchar_t*, const char*>>{
           {L"SUM(A1,B1)", "SUM(A1;B1)"},
           {L"IF(A1;;B1)", "IF(A1;;B1)"},
           {L"SUM((A1,B1),C1)", "SUM((A1;B1);C1)"},
           {L"{1,2;3,4}", "{1,2;3,4}"},
           {L"\"a,b;c\"", "\"a,b;c\""}}) {
    ParsedBytes b = compileFormula(c.first, book);
    std::wstring printed = getFormula(b.rgce, b.rgcb, DecodeContext(), book);
    EXPECT_EQ(narrow(printed), c.second);
    EXPECT_EQ(hex(compileFormula(printed, book).rgce), hex(b.rgce));
  }
}
