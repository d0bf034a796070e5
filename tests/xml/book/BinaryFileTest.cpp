// Parts held as bytes: built from memory or a file, saved into memory or a file unchanged.
#include <gtest/gtest.h>

#include <memory>

#include "TestUtil.h"
#include "core/kverror.h"
#include "xml/book/BinaryFile.h"
#include "xml/book/XMLChartSheet.h"

using korvo::BinaryFile;
using namespace korvo_test;

TEST(BinaryFile, SavesExactlyItsBytesIntoMemoryAndFiles) {
  // The explicit length of 12 keeps the bytes after the zero; built from the literal alone, the
  // string would end at "PK".
  std::string bytes("PK\0\1binary\xff\xfe", 12);
  auto dir = scratchDir("binary_file_save");
  std::unique_ptr<korvo::XFile> parts[] = {
      std::make_unique<BinaryFile>(bytes.data(), bytes.size()),
      std::make_unique<korvo::XMLChartSheet>(bytes.data(), bytes.size()),
  };
  for (auto& part : parts) {
    std::string target;
    part->save(target);
    EXPECT_EQ(target, bytes);
    std::string file = (dir / "part.bin").string();
    // The target already holds 27 characters against the 12 to be written, so a save that did not
    // truncate would leave a tail behind.
    writeFile(file, "an older and longer content");
    part->save(file);
    EXPECT_EQ(readFile(file), bytes);
  }
}

TEST(BinaryFile, ReadsAWholeFile) {
  auto dir = scratchDir("binary_file_read");
  std::string bytes(200000, '\0');
  // 31 is odd, so the pattern runs through the 256 byte values before it repeats, zero and
  // line-end bytes included.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
  writeFile(dir / "image.png", bytes);
  BinaryFile part((dir / "image.png").wstring(), true);
  EXPECT_EQ(std::string(part.data().begin(), part.data().end()), bytes);
  writeFile(dir / "empty.bin", "");
  EXPECT_TRUE(BinaryFile((dir / "empty.bin").wstring(), true).data().empty());
}

TEST(BinaryFile, EmptyPartWritesNothing) {
  BinaryFile part(nullptr, 0);
  std::string target;
  part.save(target);
  EXPECT_EQ(target, "");
  auto dir = scratchDir("binary_file_empty");
  std::string file = (dir / "never.bin").string();
  // With no bytes to write, saving to a path returns without an error and without creating the
  // file.
  part.save(file);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(BinaryFile, UnreadableSourceAndUnwritableTargetAreErrors) {
  auto dir = scratchDir("binary_file_errors");
  // The second path is the scratch folder itself: it exists but cannot be read as a file, and must
  // give the same message as a missing one.
  for (auto path : {dir / "missing.bin", dir}) {
    try {
      BinaryFile part(path.wstring(), true);
      FAIL() << path << " was read";
    } catch (const korvo::kverror& e) {
      EXPECT_STREQ(e.what(), "can't open temporary file for reading");
    }
  }
  BinaryFile part("abc", 3);
  std::string target = (dir / "no" / "such" / "folder.bin").string();
  EXPECT_THROW(part.save(target), korvo::kverror);
}
