// Texts and memory: the two-form string, the pool, conversions and case-insensitive order.
#include <gtest/gtest.h>

#include "core/Guard.h"
#include "core/MemPool.h"
#include "core/StrUtil.h"
#include "core/TextConv.h"
#include "core/XString.h"
#include "core/kverror.h"

using namespace korvo;

// A null pointer makes an empty text in the constructor, but assign ignores it, so "abc" survives
// the second assignment. Both forms are read to show that neither is ever a null pointer here.
TEST(XStringTest, NullAndAssign) {
  XString s((const char*)nullptr);
  EXPECT_STREQ(s.c_str<char>(), "");
  EXPECT_STREQ(s.c_str<wchar_t>(), L"");
  s.assign("abc");
  s.assign((const wchar_t*)nullptr);
  EXPECT_STREQ(s.c_str<wchar_t>(), L"abc");
}

TEST(XStringTest, FormsConvertBothWays) {
  XString narrow("caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_STREQ(narrow.c_str<wchar_t>(), L"caf\u00e9 \U0001F600");
  XString wide(L"caf\u00e9");
  EXPECT_STREQ(wide.c_str<char>(), "caf\xC3\xA9");
}

// Each failing conversion is asked for twice: a first failure must not leave a half-made form
// behind that the second call would return as good.
TEST(XStringTest, InvalidTextThrowsAndStaysStale) {
  // C3 opens a two-byte UTF-8 sequence and needs a second byte from 80 to BF; 28 is outside that
  // range.
  XString bad("\xC3\x28");
  EXPECT_THROW(bad.c_str<wchar_t>(), std::exception);
  EXPECT_THROW(bad.c_str<wchar_t>(), std::exception);
  const wchar_t surrogate[] = {0xD800, 0};
  XString badWide(surrogate);
  try {
    badWide.c_str<char>();
    // FAIL() returns from the test and throws nothing, so the handler below cannot take it for the
    // expected exception.
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Invalid code point");
  }
  EXPECT_THROW(badWide.c_str<char>(), std::exception);
}

TEST(XStringTest, Comparison) {
  XString a("abc"), b(L"abc");
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  // Now a holds both forms and b was given only the wide one; the extra form must not change the
  // result.
  a.c_str<wchar_t>();
  EXPECT_TRUE(a == b);
  a.clear();
  b.clear();
  EXPECT_TRUE(a == b);

  // The two operators need separate columns because they are no opposites: == takes its right side
  // as a mask, while != compares the plain texts. "report2024" with "report*" is therefore true
  // for both, and a star on the left is just a character.
  struct Case { const char* a; const char* b; bool eq; bool ne; };
  const Case cases[] = {
      {"report2024", "report*", true, true},
      {"Report2024", "report*", false, true},
      {"abc", "a*", true, true},
      {"a*", "abc", false, true},
  };
  for (const Case& c : cases) {
    XString x(c.a), y(c.b);
    EXPECT_EQ(x == y, c.eq) << c.a << " " << c.b;
    EXPECT_EQ(x != y, c.ne) << c.a << " " << c.b;
    XString xw(toWide(c.a).c_str()), yw(toWide(c.b).c_str());
    EXPECT_EQ(xw == yw, c.eq) << c.a << " " << c.b;
  }
  EXPECT_TRUE(XString("a") < XString("ab"));
  // Order goes by code and not by alphabet: Z is 0x5A and a is 0x61. The two sides may also hold
  // different forms.
  EXPECT_TRUE(XString("Z") < XString(L"a"));
  EXPECT_TRUE(XString("\xC3\xA9") > XString(L"z"));
}

TEST(MemPoolTest, BlocksAndZeroRequests) {
  MemPool pool;
  EXPECT_EQ(pool.allocA(0), nullptr);
  char* a = pool.allocA(6);
  char* b = pool.allocA(6);
  // Requests are packed with no padding, so the second block of 6 characters starts right where
  // the first one ends.
  EXPECT_EQ(b - a, 6);
  MemPool fresh;
  // 9999995 + 5 fills the 10000000 characters of a block exactly, so the next request, however
  // small, has to open a new one.
  char* start = fresh.allocA(9999995);
  char* fits = fresh.allocA(5);
  EXPECT_EQ(fits - start, 9999995);
  char* next = fresh.allocA(6);
  EXPECT_NE(next - start, 10000000);  // a new block's start, not past the old one
  next[5] = 'x';                      // inside its own block
  // A request larger than a whole block must still get all its room, which the write to its last
  // element touches. The small request after it shows that the pool goes on serving.
  wchar_t* big = fresh.allocW(MemPool::kBlockSize + 10);
  big[MemPool::kBlockSize + 9] = L'x';
  wchar_t* small = fresh.allocW(3);
  small[2] = L'y';
}

TEST(MemPoolTest, OwnsObjects) {
  // Static because a member function of a local class cannot use the automatic variables around
  // it.
  static int deleted = 0;
  struct Owned : BaseClass {
    ~Owned() override { ++deleted; }
  };
  {
    // The pool lives in an inner scope, so its destructor has run before the count is read. The
    // null entry adds nothing to it.
    MemPool pool;
    pool.addPointer(new Owned);
    pool.addPointer(nullptr);
    pool.addPointer(new Owned);
  }
  EXPECT_EQ(deleted, 2);
}

TEST(TextConvTest, NarrowAndWide) {
  MemPool pool;
  EXPECT_STREQ(tc<char>(L"\u00e9", &pool), "\xC3\xA9");
  const wchar_t* w = L"x";
  // Text already in the wanted form comes back as the same pointer, not as a pool copy, so it
  // lives only as long as the argument does.
  EXPECT_EQ(tc<wchar_t>(w, &pool), w);
  EXPECT_EQ(tc<char>(nullptr, &pool), nullptr);
  EXPECT_STREQ(wc<char>("\xE2\x82\xAC", &pool), L"\u20ac");
  EXPECT_EQ(wc<char>(nullptr, &pool), nullptr);
  // E2 82 is the euro sign above without its last byte, and FF occurs nowhere in valid UTF-8.
  EXPECT_THROW(wc<char>("\xE2\x82", &pool), std::exception);
  EXPECT_THROW(wc<char>("\xFF", &pool), std::exception);
}

TEST(TextConvTest, CaseInsensitive) {
  EXPECT_TRUE(sicmp(std::string("Sheet1"), std::string("SHEET1")));
  EXPECT_FALSE(sicmp(std::string("Sheet1"), std::string("Sheet10")));
  EXPECT_TRUE(sicmp(std::wstring(L"Sheet1"), std::wstring(L"sHEET1")));
  EXPECT_FALSE(sicmp(std::string("\xC3\xA9"), std::string("\xC3\x89")));  // bytes, not letters
  // sicmp answers whether texts are equal, sicmp2 gives an order of -1, 0 or 1. Case is folded
  // first: c comes before d, though the raw code of c (0x63) is above that of D (0x44).
  EXPECT_EQ(sicmp2(L"abc", L"ABD"), -1);
  EXPECT_EQ(sicmp2(L"abc", L"AB"), 1);
  EXPECT_EQ(sicmp2(L"", L""), 0);
  EXPECT_EQ(sicmp2(L"ab", L"abc"), -1);
  EXPECT_FALSE(notFree(0xFFFFFFFFu));
  EXPECT_TRUE(notFree(0));
}

TEST(MaskTest, Wildcards) {
  struct Case { const char* text; const char* mask; bool match; };
  // A star takes any run, even an empty one, as in "ac" with "a*c". "abcbc" with "a*bc" needs a
  // second try: stopping at the first "bc" leaves text over, so the star has to take "bc" itself.
  const Case cases[] = {
      {"abc", "a*c", true}, {"abc", "A*c", false}, {"abc", "ab", false}, {"abc", "*", true},
      {"", "*", true},      {"", "", true},        {"a", "", false},     {"ac", "a*c", true},
      {"abxc", "a*c", true}, {"abcbc", "a*bc", true}, {"abcd", "a*c", false}, {"abc", "a**", true},
      {"xaby", "*ab*", true}, {"ab", "abc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isMaskEqual<char>(c.text, c.mask), c.match) << c.text << " ~ " << c.mask;
    EXPECT_EQ(isMaskEqual<wchar_t>(toWide(c.text), toWide(c.mask)), c.match) << c.text;
  }
}

TEST(GuardTest, MessagesAndFailureValues) {
  std::string message = "stale";
  EXPECT_EQ(guarded(message, -1, [] { return 5; }), 5);
  EXPECT_EQ(message, "ok");
  EXPECT_EQ(guarded(message, -1, []() -> int { throw kverror("row must be in range 0-65535"); }), -1);
  EXPECT_EQ(message, "row must be in range 0-65535");
  // The failure value is the caller's choice, and here it is 0. The text is fixed too: libstdc++
  // names this exception "std::bad_alloc" in what().
  EXPECT_EQ(guarded(message, 0, []() -> int { throw std::bad_alloc(); }), 0);
  EXPECT_EQ(message, "bad allocation");
  // Something thrown that is no std::exception has no text to pass on, so a general one stands in.
  EXPECT_EQ(guarded(message, 7, []() -> int { throw 42; }), 7);
  EXPECT_EQ(message, "general failure");
  // A message set by the body outlives its success, so "ok" must not be written after the body has
  // run.
  guardedVoid(message, [&] { message = "warning: kept"; });
  EXPECT_EQ(message, "warning: kept");
}
