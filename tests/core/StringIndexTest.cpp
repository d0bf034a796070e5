// The string index both books' string tables use: texts found again at their positions through
// many doublings of the table and past 2^16 positions, texts whose hashes collide kept apart by
// the owner's equality, and positions erased or re-pointed as an owner replaces an entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/StringIndex.h"

using namespace korvo;

namespace {

// An owner of texts: its store, and the index over it with a hash the case chooses.
struct Owner {
  std::function<uint32_t(const std::string&)> hash;
  std::vector<std::string> texts;
  StringIndex<> index;

  auto equalTo(const std::string& key) const {
    return [this, &key](uint32_t pos) { return texts.at(pos) == key; };
  }
  // The position of an equal text, else the text appended and indexed at its new position.
  uint32_t add(const std::string& key) {
    const auto spot = index.seek(hash(key), equalTo(key));
    if (spot.found) return index.position(spot);
    texts.push_back(key);
    index.put(spot, hash(key), uint32_t(texts.size() - 1));
    return uint32_t(texts.size() - 1);
  }
  uint32_t find(const std::string& key) const { return index.find(hash(key), equalTo(key)); }
};

std::string text(size_t i) { return "text " + std::to_string(i); }

TEST(StringIndexTest, FindsEveryTextAtItsPositionWhateverTheHashes) {
  struct Case {
    const char* name;
    std::function<uint32_t(const std::string&)> hash;
    size_t count;
  };
  const std::vector<Case> cases = {
      // Past 2^16 positions, the table doubling from 16 slots to 2^17.
      {"spread", [](const std::string& s) { return uint32_t(std::hash<std::string>()(s)); }, 70000},
      // Only the high bits differ: the table must still spread them.
      {"high bits", [](const std::string& s) { return uint32_t(std::hash<std::string>()(s)) & 0xFFFF0000u; }, 20000},
      // Every text collides: the owner's equality alone tells them apart.
      {"one hash", [](const std::string&) { return 7u; }, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owner owner{c.hash, {}, {}};
    EXPECT_EQ(owner.find(text(0)), owner.index.npos);  // an empty index finds nothing
    owner.index.prefetch(1);
    for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(owner.add(text(i)), i);
    ASSERT_EQ(owner.texts.size(), c.count);
    // Equal texts are found at their first positions, and add nothing.
    for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(owner.add(text(i)), i);
    EXPECT_EQ(owner.texts.size(), c.count);
    for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(owner.find(text(i)), i);
    EXPECT_EQ(owner.find(text(c.count)), owner.index.npos);
    EXPECT_EQ(owner.find(""), owner.index.npos);
  }
}

TEST(StringIndexTest, ErasedAndRepointedPositions) {
  for (auto hash : {std::function<uint32_t(const std::string&)>([](const std::string& s) {
                      return uint32_t(std::hash<std::string>()(s));
                    }),
                    std::function<uint32_t(const std::string&)>([](const std::string&) { return 3u; })}) {
    Owner owner{hash, {}, {}};
    const size_t n = 1000;
    for (size_t i = 0; i < n; ++i) owner.add(text(i));
    // Every third text is erased, as an owner replacing an entry's text unpoints the old one.
    for (size_t i = 0; i < n; i += 3) owner.index.erase(hash(text(i)), uint32_t(i));
    owner.index.erase(hash("absent"), 5000);  // naming no slot: nothing happens
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(owner.find(text(i)), i % 3 == 0 ? owner.index.npos : i) << i;
    // Texts added again take new positions; the erased slots and growth keep every other text.
    for (size_t i = 0; i < n; i += 3) ASSERT_EQ(owner.add(text(i)), n + i / 3);
    for (size_t i = 0; i < 2 * n; ++i) owner.add(text(n + i));
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(owner.find(text(i)), i % 3 == 0 ? n + i / 3 : i) << i;
    // A later copy of a text, stored and pointed at through its equal's slot, is the one found.
    const auto spot = owner.index.seek(hash(text(1)), owner.equalTo(text(1)));
    ASSERT_TRUE(spot.found);
    owner.texts.push_back(text(1));
    owner.index.put(spot, hash(text(1)), uint32_t(owner.texts.size() - 1));
    EXPECT_EQ(owner.find(text(1)), owner.texts.size() - 1);
    owner.index.clear();
    EXPECT_EQ(owner.find(text(2)), owner.index.npos);
  }
}

}  // namespace
