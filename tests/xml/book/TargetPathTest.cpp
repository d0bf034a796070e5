// Relationship targets become package paths by one rule: resolved against the part that holds
// the relationship, with %-escapes decoded.
#include <gtest/gtest.h>

#include "xml/book/TargetPath.h"

using namespace korvo;

namespace {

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
    EXPECT_EQ(resolveTarget(c.source, c.target), c.path)
        << std::string(c.target, c.target + wcslen(c.target));
  }
}

}  // namespace
