// The committed generated classes are exactly what the generator makes from the schemas: nobody
// has edited them by hand, and nobody has changed the generator without running it.
#include <gtest/gtest.h>

#include "TestUtil.h"

namespace fs = std::filesystem;
using namespace korvo_test;

TEST(XmlGeneratedFiles, MatchTheGeneratorOutput) {
  const fs::path schemas = schemasDir();
  fs::path generated = fs::path(KORVO_TEST_SOURCE_DIR) / ".." / "source" / "xml" / "generated";
  fs::path out = scratchDir("xml_core_generated");
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + shellQuote((generated / "gen_schema.py").string()) +
                               " " + shellQuote(schemas.string()) + " " + shellQuote(out.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(out)) {
    ++files;
    fs::path committed = generated / entry.path().filename();
    ASSERT_TRUE(fs::exists(committed)) << committed;
    EXPECT_TRUE(readFile(entry.path()) == readFile(committed)) << entry.path().filename() << " differs";
  }
  EXPECT_EQ(files, 13);
}
