// A book written through the sheet interface that uses every sheet feature an independent .xls
// reader reports: print setup, header and footer, margins, protection, breaks, print titles and
// area, row and column sizes, hidden rows and columns, outline groups, merged ranges, links of
// every kind, panes, zoom and sheet visibility. The reader tests compare what each reader finds
// with what was set here.
#pragma once

#include <gtest/gtest.h>

#include <string>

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

// Sheets: "Print" (everything but fitting), "Fit" (fit to pages, centred, enhanced protection
// without a password, a right-to-left view scrolled to D11), "Target" (plain, hidden) and
// "Secret" (very hidden).
inline void writeFeatureBook(const std::string& path) {
  auto book = newBook();
  korvo::ISheetT<char>* a = book->addSheet("Print");
  korvo::ISheetT<char>* f = book->addSheet("Fit");
  korvo::ISheetT<char>* t = book->addSheet("Target");
  korvo::ISheetT<char>* v = book->addSheet("Secret");
  ASSERT_TRUE(a && f && t && v) << book->errorMessage();
  for (int r = 0; r < 30; ++r) ASSERT_TRUE(a->writeNum(r, 0, r));
  for (int i = 0; i < int(std::size(kFeatureLinks)); ++i) {
    ASSERT_TRUE(a->writeStr(kFeatureLinkRow + i, 1, "link"));
    a->addHyperlink(kFeatureLinks[i], kFeatureLinkRow + i, kFeatureLinkRow + i, 1, 1);
    ASSERT_STREQ(book->errorMessage(), "ok") << kFeatureLinks[i];
  }
  a->setPaper(korvo::Paper(9));  // A4
  a->setLandscape(true);
  a->setPrintZoom(80);
  ASSERT_TRUE(a->setHeader("&LLeft&CHeader text&RPage &P", 0.2));
  ASSERT_TRUE(a->setFooter("&CFooter text", 0.25));
  a->setMarginLeft(0.3);
  a->setMarginRight(0.4);
  a->setMarginTop(1.1);
  a->setMarginBottom(0.9);
  a->setPrintGridlines(true);
  a->setPrintRowCol(true);
  a->setProtect(true, kFeaturePassword, korvo::ENHANCEDPROTECTION_DEFAULT);
  ASSERT_TRUE(a->setHorPageBreak(20));
  ASSERT_TRUE(a->setHorPageBreak(10));
  ASSERT_TRUE(a->setVerPageBreak(3));
  a->setPrintRepeatRows(0, 1);
  a->setPrintRepeatCols(0, 0);
  a->setPrintArea(0, 29, 0, 5);
  ASSERT_TRUE(a->setRow(1, 30));
  ASSERT_TRUE(a->setRowHidden(2, true));
  ASSERT_TRUE(a->groupRows(4, 6, false));
  ASSERT_TRUE(a->groupRows(5, 5, false));
  ASSERT_TRUE(a->setCol(1, 1, 20));
  ASSERT_TRUE(a->setColHidden(2, true));
  ASSERT_TRUE(a->groupCols(3, 4, false));
  ASSERT_TRUE(a->setMerge(10, 11, 0, 2));
  ASSERT_TRUE(a->setMerge(13, 13, 3, 5));
  a->split(2, 1);
  a->setDisplayGridlines(false);
  a->setZoom(80);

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
