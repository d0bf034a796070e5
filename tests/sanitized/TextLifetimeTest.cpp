// The lifetime of returned texts: a text a sheet returns stays valid until the next call on that
// sheet that returns a text of the same kind, so a program may print a sheet's name and a cell's
// text in one statement. Run under AddressSanitizer, reading through the first pointer after the
// second call reports a use-after-free when a call frees or moves the buffer of another.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BookPtr.h"
#include "korvo.hpp"

using namespace korvo;
using namespace korvo_test;

namespace {

struct Factory {
  const char* format;
  IBookT<char>* (*create)();
};

const Factory kFactories[] = {{"xls", &kvCreateBookA}, {"xlsx", &kvCreateXMLBookA}};

TEST(TextLifetime, SheetNameSurvivesReadingCellsAndFormulas) {
  for (const Factory& f : kFactories) {
    SCOPED_TRACE(f.format);
    BookPtr<char> book(f.create());
    ISheetT<char>* sheet = book->addSheet("Inventory");
    ASSERT_NE(sheet, nullptr) << book->errorMessage();
    // Texts far longer than the name, so that a shared buffer has to grow (and free the old
    // storage) on the second call.
    const std::string longText(5000, 'x');
    ASSERT_TRUE(sheet->writeStr(0, 0, longText.c_str()));
    ASSERT_TRUE(sheet->writeFormula(1, 0, ("LEN(\"" + std::string(200, 'y') + "\")").c_str()));

    const char* name = sheet->name();
    ASSERT_NE(name, nullptr);
    const char* cell = sheet->readStr(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(std::strlen(cell), longText.size());
    EXPECT_STREQ(name, "Inventory") << "name() after readStr";

    const char* formula = sheet->readFormula(1, 0);
    ASSERT_NE(formula, nullptr);
    const char* cellAgain = sheet->readStr(0, 0);
    ASSERT_NE(cellAgain, nullptr);
    EXPECT_EQ(std::strncmp(formula, "LEN(", 4), 0) << "readFormula after readStr";
    EXPECT_STREQ(name, "Inventory") << "name() after readFormula and readStr";
  }
}

}  // namespace
