// The value text of the cell record: every text comes back exactly, whichever form holds it, and
// copies, moves and swaps between the two forms leave independent texts.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "xml/sheet/CompactText.h"

using namespace korvo;

namespace {

// Inline and heap texts at and around the boundaries of the inline form.
const std::vector<std::wstring>& samples() {
  static const std::vector<std::wstring> texts = {
      L"",
      L"0",
      L"0.10000000000000001",   // 19 characters: the longest inline text
      L"-0.10000000000000001",  // 20: on the heap
      L"caf\u00e9",             // short, not ASCII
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
    EXPECT_EQ(t.ascii() != nullptr, text.size() <= CompactText::kInline && text.find(L'\u00e9') == std::wstring::npos &&
                                        text.find(wchar_t(0xD800)) == std::wstring::npos);
    for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(t[i], text[i]);
  }
  CompactText n;
  n.assignAscii("12345678901234567890123", 23);
  EXPECT_EQ(n.str(), L"12345678901234567890123");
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
