// A book written through the sheet interface that uses every sheet feature an independent .xls
// reader reports: print setup, header and footer, margins, protection, breaks, print titles and
// area, row and column sizes, hidden rows and columns, outline groups, merged ranges, links of
// every kind, panes, zoom and sheet visibility. The reader tests compare what each reader finds
// with what was set here.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../book/BookTestUtil.h"

namespace korvo_test {

// The password the "Print" sheet is protected with.
constexpr const char* kFeaturePassword = "secret";

// The link texts of the "Print" sheet, one a row from row 40 down, in column B.
constexpr const char* kFeatureLinks[] = {
    "http://example.com/a",       "http://example.com/a#frag", "book.xls#Sheet2!B3", "Target!B3",
    "#Target!C4",                 "mailto:someone@example.com", "notes.txt",         "",
};
constexpr int kFeatureLinkRow = 40;

// Gives sheet `a` of `book` the print, view, size, group, merge, link and protection settings
// of the "Print" sheet (its cells aside); the links go over column B from row kFeatureLinkRow
// down. Returns what the refused operations said, empty when every one succeeded (a loaded
// file may already hold a break or a merge that one of them adds).
inline std::vector<std::string> applyPrintFeatures(korvo::IBookT<char>* book, korvo::ISheetT<char>* a) {
  std::vector<std::string> refused;
  auto check = [&](bool done, const char* what) {
    if (!done) refused.push_back(std::string(what) + ": " + book->errorMessage());
  };
  for (int i = 0; i < int(std::size(kFeatureLinks)); ++i) {
    a->addHyperlink(kFeatureLinks[i], kFeatureLinkRow + i, kFeatureLinkRow + i, 1, 1);
    check(std::string(book->errorMessage()) == "ok", kFeatureLinks[i]);
  }
  a->setPaper(korvo::Paper(9));  // A4
  a->setLandscape(true);
  a->setPrintZoom(80);
  check(a->setHeader("&LLeft&CHeader text&RPage &P", 0.2), "setHeader");
  check(a->setFooter("&CFooter text", 0.25), "setFooter");
  a->setMarginLeft(0.3);
  a->setMarginRight(0.4);
  a->setMarginTop(1.1);
  a->setMarginBottom(0.9);
  a->setPrintGridlines(true);
  a->setPrintRowCol(true);
  a->setProtect(true, kFeaturePassword, korvo::ENHANCEDPROTECTION_DEFAULT);
  check(a->setHorPageBreak(20), "setHorPageBreak(20)");
  check(a->setHorPageBreak(10), "setHorPageBreak(10)");
  check(a->setVerPageBreak(3), "setVerPageBreak");
  a->setPrintRepeatRows(0, 1);
  a->setPrintRepeatCols(0, 0);
  a->setPrintArea(0, 29, 0, 5);
  check(a->setRow(1, 30), "setRow");
  check(a->setRowHidden(2, true), "setRowHidden");
  check(a->groupRows(4, 6, false), "groupRows(4, 6)");
  check(a->groupRows(5, 5, false), "groupRows(5, 5)");
  check(a->setCol(1, 1, 20), "setCol");
  check(a->setColHidden(2, true), "setColHidden");
  check(a->groupCols(3, 4, false), "groupCols");
  check(a->setMerge(10, 11, 0, 2), "setMerge(A11:C12)");
  check(a->setMerge(13, 13, 3, 5), "setMerge(D14:F14)");
  a->split(2, 1);
  a->setDisplayGridlines(false);
  a->setZoom(80);
  return refused;
}

// Sheets: "Print" (everything but fitting, numbers in A1:A30 and a text in each link's cell),
// "Fit" (fit to pages, centred, enhanced protection without a password, a right-to-left view
// scrolled to D11), "Target" (plain, hidden) and "Secret" (very hidden).
inline void writeFeatureBook(const std::string& path) {
  auto book = newBook();
  korvo::ISheetT<char>* a = book->addSheet("Print");
  korvo::ISheetT<char>* f = book->addSheet("Fit");
  korvo::ISheetT<char>* t = book->addSheet("Target");
  korvo::ISheetT<char>* v = book->addSheet("Secret");
  ASSERT_TRUE(a && f && t && v) << book->errorMessage();
  for (int r = 0; r < 30; ++r) ASSERT_TRUE(a->writeNum(r, 0, r));
  for (int i = 0; i < int(std::size(kFeatureLinks)); ++i) ASSERT_TRUE(a->writeStr(kFeatureLinkRow + i, 1, "link"));
  EXPECT_EQ(applyPrintFeatures(book.get(), a), std::vector<std::string>());

  ASSERT_TRUE(f->writeStr(0, 0, "fit"));
  f->setPrintFit(2, 3);
  f->setHCenter(true);
  f->setVCenter(true);
  f->setProtect(true, nullptr,
                korvo::EnhancedProtection(korvo::ENHANCEDPROTECTION_OBJECTS | korvo::ENHANCEDPROTECTION_FORMATCELLS));
  f->setRightToLeft(true);
  f->setTopLeftView(10, 3);

  ASSERT_TRUE(t->writeStr(2, 1, "here"));
  ASSERT_TRUE(t->setHidden(korvo::SHEETSTATE_HIDDEN));
  ASSERT_TRUE(v->writeStr(0, 0, "secret"));
  ASSERT_TRUE(v->setHidden(korvo::SHEETSTATE_VERYHIDDEN));
  ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
}

}  // namespace korvo_test
