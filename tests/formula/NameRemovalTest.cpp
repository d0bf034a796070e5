// The token walker over parsed-expression bytes and the renumbering of defined-name tokens
// when names leave the book's list: token boundaries after every token of varying or unusual
// size, the #NAME? filler of a removed name, several names removed at once, and damaged bytes.
#include <gtest/gtest.h>

#include <random>

#include "FakeBook.h"
#include "core/kverror.h"
#include "formula/GetFormula.h"
#include "formula/MakeFormula.h"
#include "formula/NameRemoval.h"
#include "formula/PtgWalker.h"

using namespace korvo;
using korvo_test::FakeBook;
using korvo_test::hex;
using korvo_test::narrow;
using korvo_test::unhex;

namespace {

// Token starts of the bytes, as the walker cuts them.
std::vector<size_t> starts(const Bytes& rgce) {
  std::vector<size_t> out;
  PtgWalker walker(rgce);
  while (!walker.done()) out.push_back(walker.next().at);
  return out;
}

// Names 1-based: 1 Tax, 2 Rate, 3 MYDEF, 4 Tax2019; removing Rate moves 3 to 2 and 4 to 3.
NameRemoval removeRate(size_t count = 7, std::vector<bool> ownBookXti = {}) {
  std::vector<bool> removed(count);
  removed[1] = true;
  return NameRemoval(removed, std::move(ownBookXti));
}

std::string renumbered(const std::string& rgce, const NameRemoval& removal) {
  Bytes b = unhex(rgce);
  removal.apply(b);
  return hex(b);
}

}  // namespace

// Each case puts a name token right after a token whose size the walker must get right; a
// walker out of step would miss the name or rewrite bytes inside another token.
TEST(PtgWalker, NameTokensAfterOddTokensAreFound) {
  struct Case {
    const char* what;
    const char* rgce;
    std::vector<size_t> starts;
    const char* after;
  };
  const Case cases[] = {
      {"PtgExp", "01 02 00 03 00 23 03 00 00 00", {0, 5}, "01 02 00 03 00 23 02 00 00 00"},
      {"PtgTbl", "02 02 00 03 00 43 04 00 00 00", {0, 5}, "02 02 00 03 00 43 03 00 00 00"},
      {"PtgArray", "60 00 00 00 00 00 00 00 63 03 00 00 00", {0, 8}, "60 00 00 00 00 00 00 00 63 02 00 00 00"},
      {"PtgMemArea and its sub-expression", "26 00 00 00 00 05 00 23 03 00 00 00",
       {0, 7}, "26 00 00 00 00 05 00 23 02 00 00 00"},
      {"PtgMemErr, PtgMemNoMem", "27 00 00 00 00 05 00 28 00 00 00 00 05 00 23 04 00 00 00",
       {0, 7, 14}, "27 00 00 00 00 05 00 28 00 00 00 00 05 00 23 03 00 00 00"},
      {"PtgMemFunc", "29 05 00 23 03 00 00 00", {0, 3}, "29 05 00 23 02 00 00 00"},
      {"PtgAttr choose with its offset table", "1E 01 00 19 04 02 00 06 00 0D 00 14 00 23 03 00 00 00 19 08 09 00 23 02 00 00 00",
       {0, 3, 13, 18, 22}, "1E 01 00 19 04 02 00 06 00 0D 00 14 00 23 02 00 00 00 19 08 09 00 1C 1D 15 15 15"},
      {"PtgAttr if, skip, sum, space, volatile", "19 02 07 00 19 08 03 00 19 10 00 00 19 40 00 01 19 01 00 00 23 04 00 00 00",
       {0, 4, 8, 12, 16, 20}, "19 02 07 00 19 08 03 00 19 10 00 00 19 40 00 01 19 01 00 00 23 03 00 00 00"},
      {"8-bit string holding name-like bytes", "17 05 00 23 03 00 00 00 23 03 00 00 00",
       {0, 8}, "17 05 00 23 03 00 00 00 23 02 00 00 00"},
      {"16-bit string", "17 02 01 23 00 03 00 23 03 00 00 00", {0, 7}, "17 02 01 23 00 03 00 23 02 00 00 00"},
      {"PtgNum holding a name-like byte", "1F 23 03 00 00 00 00 00 00 23 03 00 00 00",
       {0, 9}, "1F 23 03 00 00 00 00 00 00 23 02 00 00 00"},
      {"PtgExtend", "18 01 23 03 00 00 23 03 00 00 00", {0, 6}, "18 01 23 03 00 00 23 02 00 00 00"},
      {"3-D area and cell", "3B 00 00 00 00 00 00 00 00 00 00 3A 00 00 00 00 00 00 23 03 00 00 00",
       {0, 11, 18}, "3B 00 00 00 00 00 00 00 00 00 00 3A 00 00 00 00 00 00 23 02 00 00 00"},
      {"operators and parentheses", "23 01 00 00 00 23 03 00 00 00 03 15", {0, 5, 10, 11},
       "23 01 00 00 00 23 02 00 00 00 03 15"},
      {"index 0 and indexes past the list stay", "23 00 00 00 00 23 08 00 00 00", {0, 5}, "23 00 00 00 00 23 08 00 00 00"},
  };
  const NameRemoval removal = removeRate();
  for (const Case& c : cases) {
    const Bytes rgce = unhex(c.rgce);
    EXPECT_EQ(starts(rgce), c.starts) << c.what;
    EXPECT_EQ(renumbered(c.rgce, removal), c.after) << c.what;
  }
}

TEST(PtgWalker, ExternalNamesFollowOnlyThroughTheBooksOwnXti) {
  // XTI 0 names this workbook, XTI 1 another one: only the first kind counts in the list.
  const NameRemoval removal = removeRate(7, {true, false});
  EXPECT_EQ(renumbered("39 00 00 03 00 00 00 59 01 00 03 00 00 00", removal),
            "39 00 00 02 00 00 00 59 01 00 03 00 00 00");
  EXPECT_EQ(renumbered("79 00 00 02 00 00 00", removal), "1C 1D 15 15 15 15 15");
  EXPECT_EQ(renumbered("39 05 00 03 00 00 00", removal), "39 05 00 03 00 00 00") << "XTI past the list";
}

TEST(PtgWalker, SeveralNamesRemovedAtOnceUseOneMapping) {
  const NameRemoval removal({true, false, true, false, false});
  const std::pair<uint32_t, uint32_t> expected[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 2}, {5, 3}, {6, 6}};
  for (const auto& e : expected) EXPECT_EQ(removal.newIndex(e.first), e.second) << e.first;
  EXPECT_EQ(renumbered("23 05 00 00 00 23 03 00 00 00 23 02 00 00 00 03 03", removal),
            "23 03 00 00 00 1C 1D 15 15 15 23 01 00 00 00 03 03");
  EXPECT_TRUE(NameRemoval({false, false}).empty());
  EXPECT_EQ(renumbered("23 02 00 00 00", NameRemoval({false, false})), "23 02 00 00 00");
}

// Formulas compiled by the engine, with the jumps of IF and CHOOSE, print the same names after
// the removal, and the removed name prints as #NAME?: the jump offsets still hold.
TEST(PtgWalker, CompiledFormulasReadTheSameNamesAfterTheRemoval) {
  FakeBook before;
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"IF(A1>0,MYDEF,Tax2019)", "IF(A1>0,MYDEF,Tax2019)"},
      {L"CHOOSE(A1,MYDEF,Rate,Tax)+SUM(Tax2019)", "CHOOSE(A1,MYDEF,(((#NAME?))),Tax)+SUM(Tax2019)"},
      {L"IF(Rate,1,{1,2;3,4})", "IF((((#NAME?))),1,{1,2;3,4})"},
      {L"-Rate%", "-(((#NAME?)))%"},
  };
  FakeBook after;
  after.names.erase(after.names.begin() + 1);
  for (const auto& c : cases) {
    ParsedBytes b = compileFormula(c.first, before);
    const size_t size = b.rgce.size();
    EXPECT_TRUE(removeRate(before.names.size()).apply(b.rgce));
    EXPECT_EQ(b.rgce.size(), size);
    EXPECT_EQ(narrow(getFormula(b.rgce, b.rgcb, DecodeContext(), after)), c.second);
  }
}

TEST(PtgWalker, DamagedBytesFailTheWalkAndStopTheRenumbering) {
  const std::pair<const char*, const char*> failures[] = {
      {"23 03 00", "GetFormula move1 error"},
      {"17 05 00 61", "GetFormula move1 error"},
      {"17 01", "GetFormula move1 error"},
      {"19 04 FF FF 00 00", "GetFormula move1 error"},
      {"18", "GetFormula move1 error"},
      {"18 99 00 00 00 00", "unknown Ptg 0x18"},
      {"19 80 00 00", "unknown Ptg 0x19"},
      {"00", "can't recognize formula block: unknown ptg"},
      {"1A", "can't recognize formula block: unknown ptg"},
      {"2E 00 00 00 00", "can't recognize formula block: unknown ptg"},
      {"9C 1D", "can't recognize formula block: unknown ptg"},
  };
  for (const auto& f : failures) {
    const Bytes b = unhex(f.first);
    std::string message = "(accepted)";
    try {
      ptgSize(b.data(), b.size());
    } catch (const kverror& e) {
      message = e.what();
    }
    EXPECT_EQ(message, f.second) << f.first;
  }
  const NameRemoval removal = removeRate();
  // Names before the damage follow; bytes from the damage on are left alone.
  EXPECT_EQ(renumbered("23 03 00 00 00 00 23 03 00 00 00", removal), "23 02 00 00 00 00 23 03 00 00 00");
  EXPECT_EQ(renumbered("23 04 00 00 00 23 03 00", removal), "23 03 00 00 00 23 03 00");

  // Every cut of a formula and random bytes: the walk stays inside the bytes.
  FakeBook book;
  const ParsedBytes full = compileFormula(L"CHOOSE(A1,MYDEF,Rate,\"x\")+IF(Tax,{1,2},Tax2019)", book);
  for (size_t n = 0; n <= full.rgce.size(); ++n) {
    Bytes cut(full.rgce.begin(), full.rgce.begin() + long(n));
    removal.apply(cut);
    EXPECT_EQ(cut.size(), n);
  }
  std::mt19937 rng(777);
  for (int i = 0; i < 20000; ++i) {
    Bytes bytes(rng() % 20);
    for (uint8_t& b : bytes) b = uint8_t(rng() % 3 == 0 ? 0x23 : rng());
    Bytes copy = bytes;
    removal.apply(copy);
    ASSERT_EQ(copy.size(), bytes.size());
  }
}
