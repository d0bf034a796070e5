// The value text of the cell record: every text comes back exactly, whichever form holds it, and
// copies, moves and swaps between the two forms leave independent texts.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "xml/sheet/CompactText.h"

using namespace korvo;

namespace {

// Inline, packed and heap texts at and around the boundaries of each form.
const std::vector<std::wstring>& samples() {
  static const std::vector<std::wstring> texts = {
      L"",
      L"0",
      L"#DIV/0!abcdef",              // 13 characters: the longest text held as bytes
      L"#DIV/0!abcdefg",             // 14, not a number text: on the heap
      L"0.10000000000000001",        // 19: packed
      L"-0.10000000000000001",       // 20: packed
      L"-1.2345678901234567E+308",   // 24: the longest "%.17g" text, packed
      L"-1.2345678901234567e-30812", // 26: the longest packed text
      L"-1.2345678901234567e-308123",  // 27: on the heap
      L"1234567890123x",             // a letter among digits: on the heap
      L"caf\u00e9",                  // short, not ASCII
      std::wstring(1, wchar_t(0xD800)),  // kept as given, refused only when written
      std::wstring(L"a\0b", 3),
      std::wstring(300, L'x'),
  };
  return texts;
}

TEST(CompactText, HoldsEveryTextExactly) {
  for (const std::wstring& text : samples()) {
    CompactText t;
    t = text;
    EXPECT_EQ(t.str(), text);
    EXPECT_EQ(t.size(), text.size());
    EXPECT_EQ(t.empty(), text.empty());
    EXPECT_TRUE(t == text);
    EXPECT_FALSE(t != text);
    const bool ascii = text.find(L'\u00e9') == std::wstring::npos && text.find(wchar_t(0xD800)) == std::wstring::npos;
    const bool number = text.find_first_not_of(L"0123456789.Ee+-") == std::wstring::npos;
    const bool inlineForm = ascii && (text.size() <= CompactText::kInline || (number && text.size() <= CompactText::kPacked));
    char buffer[CompactText::kPacked];
    const char* bytes = t.ascii(buffer);
    EXPECT_EQ(bytes != nullptr, inlineForm) << text.size();
    if (bytes) {
      EXPECT_EQ(std::wstring(bytes, bytes + t.size()), text);
    }
    for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(t[i], text[i]);
  }
  CompactText n;
  n.assignAscii("12345678901234567890123", 23);
  EXPECT_EQ(n.str(), L"12345678901234567890123");
  n.assignAscii("1234567890123456789012345678", 28);
  EXPECT_EQ(n.str(), L"1234567890123456789012345678");
  n.assignAscii("text of 15 char", 15);
  EXPECT_EQ(n.str(), L"text of 15 char");
  n.assignAscii("42", 2);
  EXPECT_EQ(n.str(), L"42");
  EXPECT_TRUE(n == L"42");
  EXPECT_FALSE(n == L"4");
}

TEST(CompactText, CopiesMovesAndSwapsAreIndependent) {
  for (const std::wstring& a : samples())
    for (const std::wstring& b : samples()) {
      CompactText x, y;
      x = a;
      y = b;
      CompactText copy(x);
      x = y;  // overwrite one form by the other
      EXPECT_EQ(x.str(), b);
      EXPECT_EQ(copy.str(), a);
      EXPECT_TRUE(x == y);
      x.swap(copy);
      EXPECT_EQ(x.str(), a);
      EXPECT_EQ(copy.str(), b);
      CompactText moved(std::move(x));
      EXPECT_EQ(moved.str(), a);
      EXPECT_TRUE(x.empty());
      copy = std::move(moved);
      EXPECT_EQ(copy.str(), a);
      copy.clear();
      EXPECT_TRUE(copy.empty());
      EXPECT_EQ(y.str(), b);
    }
}

}  // namespace
