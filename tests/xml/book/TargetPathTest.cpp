// Relationship targets become package paths by one rule: resolved against the part that holds
// the relationship, with %-escapes decoded.
#include <gtest/gtest.h>

#include "xml/book/TargetPath.h"

using namespace korvo;

namespace {

// A source file gives up its last segment before the target is joined on, while a source ending in
// a slash counts as the folder itself. Surplus ".." segments stop at the root: "/xl/worksheets" is
// two levels deep, so four of them still give "/x.xml". An escape that decodes to invalid UTF-8 or
// to NUL stays as written (%FF, %00). Targets with a scheme come back untouched, even their %20,
// and an empty target stays empty.
TEST(TargetPath, ResolvesAgainstTheSourcePart) {
  const struct {
    const wchar_t* source;
    const wchar_t* target;
    const wchar_t* path;
  } cases[] = {
      {L"/xl/worksheets/sheet1.xml", L"../drawings/drawing1.xml", L"/xl/drawings/drawing1.xml"},
      {L"/xl/worksheets/sheet1.xml", L"../tables/table1.xml", L"/xl/tables/table1.xml"},
      {L"/xl/worksheets/sheet1.xml", L"/xl/tables/table2.xml", L"/xl/tables/table2.xml"},
      {L"/xl/worksheets/sheet1.xml", L"tables/table2.xml", L"/xl/worksheets/tables/table2.xml"},
      {L"/xl/worksheets/sheet1.xml", L"./a/../b.xml", L"/xl/worksheets/b.xml"},
      {L"/xl/worksheets/sheet1.xml", L"../../../../x.xml", L"/x.xml"},
      {L"/xl/worksheets/sheet1.xml", L"../media/my%20image.png", L"/xl/media/my image.png"},
      {L"/xl/worksheets/sheet1.xml", L"../media/%C3%A9.png", L"/xl/media/\u00e9.png"},
      {L"/xl/worksheets/sheet1.xml", L"../media/bad%FF.png", L"/xl/media/bad%FF.png"},
      {L"/xl/worksheets/sheet1.xml", L"../media/nul%00.png", L"/xl/media/nul%00.png"},
      {L"/xl/worksheets/sheet1.xml", L"../media/a.png#frag", L"/xl/media/a.png"},
      {L"/xl/", L"worksheets/sheet1.xml", L"/xl/worksheets/sheet1.xml"},
      {L"/xl/", L"../customXml/item1.xml", L"/customXml/item1.xml"},
      {L"/", L"workbook.xml", L"/workbook.xml"},
      {L"/xl/worksheets/sheet1.xml", L"https://example.com/a%20b", L"https://example.com/a%20b"},
      {L"/xl/worksheets/sheet1.xml", L"mailto:a@b.c", L"mailto:a@b.c"},
      {L"/xl/worksheets/sheet1.xml", L"", L""},
  };
  for (const auto& c : cases) {
    // Narrowing character by character loses nothing in the failure message, because the targets
    // in the table are plain ASCII.
    EXPECT_EQ(resolveTarget(c.source, c.target), c.path)
        << std::string(c.target, c.target + wcslen(c.target));
  }
}

// An escape already present is kept, but a percent sign without two hex digits after it becomes
// %25, so "my%20file 100%.xlsx" gains one %20 and one %25. Non-ASCII characters are escaped per
// UTF-8 byte: e-acute gives %C3%A9.
TEST(TargetPath, EscapesWhatAUriCannotHold) {
  const struct {
    const wchar_t* target;
    const wchar_t* escaped;
  } cases[] = {
      {L"https://example.com/a b?q=1&r=[2]#f", L"https://example.com/a%20b?q=1&r=[2]#f"},
      {L"my%20file 100%.xlsx", L"my%20file%20100%25.xlsx"},
      {L"C:\\dir\\\"x\".xlsx", L"C:%5Cdir%5C%22x%22.xlsx"},
      {L"\u00e9t\u00e9<>{}|^`", L"%C3%A9t%C3%A9%3C%3E%7B%7D%7C%5E%60"},
      {L"mailto:a.b-c_d~e@x.org", L"mailto:a.b-c_d~e@x.org"},
  };
  for (const auto& c : cases) EXPECT_EQ(uriEscaped(c.target), c.escaped);
}

}  // namespace
