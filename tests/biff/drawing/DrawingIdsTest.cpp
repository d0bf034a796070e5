// Drawing ids, shape ids, the drawing group's clusters and counts, and the store's reference
// counts made consistent over a book's drawings: sound ids kept, colliding ones given anew, the
// references to renumbered shapes following them, and an unchanged book left as it is.
#include <gtest/gtest.h>

#include <set>

#include "DrawingTestUtil.h"
#include "biff/drawing/DrawingIds.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// A sheet drawing as read from a file: the patriarch `spids[0]` in the first fragment's group,
// each further shape a picture frame of its own fragment showing picture `pib`.
Objects drawingOf(u16 dgid, const std::vector<u32>& spids, int pib = 1) {
  Objects objects;
  OfficeArtDgContainer& dg = newDrawingLayer(objects);
  dg.fdg.header.setInstance(dgid);
  dg.fdg.setCsp(u32(spids.size()));
  dg.fdg.setSpidCur(spids.back());
  dg.group.absent = false;
  auto patriarch = new OfficeArtSpContainer(spids[0]);
  patriarch->recomputeLength = true;
  dg.group.addShape(patriarch);
  for (size_t i = 1; i < spids.size(); ++i) {
    objects.fragments.emplace_back();
    OfficeArtSpContainer& shape = objects.fragments.back().drawing.container.shape;
    shape = OfficeArtSpContainer(spids[i], pib, OfficeArtCoord{1, 0, 1, 0, 2, 0, 2, 0});
    shape.recomputeLength = true;
    objects.fragments.back().objects.emplace_back(new Obj(u16(i)));
  }
  // Written once so the lengths are settled, then taken as read.
  StreamWriter w;
  objects.write(w.xls);
  for (MsoDrawingWithObjects& f : objects.fragments) f.drawing.changed = false;
  return objects;
}

std::vector<u32> spidsOf(Objects& objects) {
  std::vector<u32> out;
  for (const OfficeArtSpContainer* s : objects.shapes())
    if (!s->fsp.absent) out.push_back(s->fsp.spid());
  return out;
}

std::vector<u32> range(u32 first, u32 count) {
  std::vector<u32> v;
  for (u32 i = 0; i < count; ++i) v.push_back(first + i);
  return v;
}

// A drawing group with its block, clusters as given, and `pictures` pictures in the store.
OfficeArtDggContainer groupOf(const OfficeArtFDGG& fdgg, const std::vector<OfficeArtIDCL>& clusters,
                                    int pictures = 1) {
  OfficeArtDggContainer group;
  group.block.init();
  group.block.fdgg = fdgg;
  group.block.clusters = clusters;
  group.block.recomputeLength = false;
  for (int i = 0; i < pictures; ++i) group.store.addPicture2(fakePng(2, 2, 10).data(), unsigned(fakePng(2, 2, 10).size()));
  group.recomputeLength = false;
  return group;
}

std::vector<std::pair<u32, u32>> clustersOf(const OfficeArtFDGGBlock& block) {
  std::vector<std::pair<u32, u32>> out;
  for (const OfficeArtIDCL& c : block.clusters) out.emplace_back(c.dgid, c.cspidCur);
  return out;
}

u32 cRef(const OfficeArtDggContainer& group, int pib) {
  int seen = 0;
  for (OfficeArtRecordBase* r : group.store.records)
    if (auto e = dynamic_cast<OfficeArtFBSE*>(r))
      if (++seen == pib) return e->cRef;
  return 0xFFFFFFFF;
}

bool anyChanged(const Objects& objects) {
  for (const MsoDrawingWithObjects& f : objects.fragments)
    if (f.drawing.changed) return true;
  return false;
}

}  // namespace

// A book whose ids already agree is left exactly as it is.
TEST(DrawingIdsTest, ConsistentIdsChangeNothing) {
  Objects one = drawingOf(1, range(1024, 3)), two = drawingOf(2, range(2048, 2));
  OfficeArtFDGG fdgg{2050, 3, 5, 2};
  auto group = groupOf(fdgg, {{1, 3}, {2, 2}});
  dynamic_cast<OfficeArtFBSE*>(group.store.records[0])->cRef = 3;
  EXPECT_FALSE(renumberDrawings(group, {&one, &two}, false));
  EXPECT_FALSE(anyChanged(one));
  EXPECT_FALSE(anyChanged(two));
  EXPECT_FALSE(group.recomputeLength);
  EXPECT_EQ(group.block.fdgg.spidMax, 2050u);
}

// A copied sheet brings its source's drawing id and shape ids: the copy takes a new drawing id
// and a cluster of its own, the source keeps its ids, and the block describes both.
TEST(DrawingIdsTest, ACopiedDrawingGetsIdsOfItsOwn) {
  Objects source = drawingOf(1, range(1024, 3)), copy = drawingOf(1, range(1024, 3));
  auto group = groupOf(OfficeArtFDGG{1027, 2, 3, 1}, {{1, 3}});
  dynamic_cast<OfficeArtFBSE*>(group.store.records[0])->cRef = 2;
  EXPECT_TRUE(renumberDrawings(group, {&source, &copy}, false));
  EXPECT_EQ(spidsOf(source), range(1024, 3));
  EXPECT_FALSE(anyChanged(source));
  EXPECT_EQ(spidsOf(copy), range(2048, 3));
  const OfficeArtFDG& fdg = copy.fragments.front().drawing.container.fdg;
  EXPECT_EQ(fdg.header.instance(), 2);
  EXPECT_EQ(fdg.csp(), 3u);
  EXPECT_EQ(fdg.spidCur(), 2050u);
  EXPECT_EQ(group.block.fdgg.spidMax, 2051u);
  EXPECT_EQ(group.block.fdgg.cidcl, 3u);
  EXPECT_EQ(group.block.fdgg.cspSaved, 6u);
  EXPECT_EQ(group.block.fdgg.cdgSaved, 2u);
  EXPECT_EQ(clustersOf(group.block), (std::vector<std::pair<u32, u32>>{{1, 3}, {2, 3}}));
  EXPECT_TRUE(group.recomputeLength);
  EXPECT_EQ(cRef(group, 1), 4u);

  // The renumbered drawing is written from its model and read back with the new ids.
  StreamWriter w;
  copy.write(w.xls);
  StreamReader r(w.bytes() + biff(0x000A, ""));
  Objects back;
  back.read(r.xls(), r.begin(0x00EC));
  EXPECT_EQ(spidsOf(back), range(2048, 3));
  EXPECT_EQ(back.fragments.front().drawing.container.fdg.header.instance(), 2);

  // Done again, nothing more changes.
  EXPECT_FALSE(renumberDrawings(group, {&source, &copy}, false));
}

// Shapes the library adds with ids that collide, lie in another drawing's cluster or outside
// any cluster are given the next ids of their drawing's clusters; new drawings without an id
// get the smallest free one; more than 1023 shapes take a further cluster.
TEST(DrawingIdsTest, CollidingAndMissingIdsAreGivenAnew) {
  struct Case {
    const char* name;
    std::vector<u32> first, second;
    u16 secondDgid;
    std::vector<u32> firstAfter, secondAfter;
    std::vector<std::pair<u32, u32>> clusters;
  };
  // A patriarch and 1,099 shapes that came without ids.
  std::vector<u32> big(1100, 0);
  big[0] = 1024;
  std::vector<u32> bigAfter = range(1024, 1023), rest = range(3072, 77);
  bigAfter.insert(bigAfter.end(), rest.begin(), rest.end());
  const Case cases[] = {
      {"a shape id used twice in one drawing", {1024, 1025, 1025}, {2048, 2049}, 2, {1024, 1025, 1026}, {2048, 2049},
       {{1, 3}, {2, 2}}},
      // The first drawing to use a cluster owns it; the later one takes a cluster of its own.
      {"a shape in another drawing's cluster", {1024, 2049}, {2048}, 2, {1024, 2049}, {3072},
       {{1, 1}, {1, 2}, {2, 1}}},
      {"shape ids below 1024 and past the limit", {5, 0xFFFFFFFF}, {2048}, 2, {1024, 1025}, {2048}, {{1, 2}, {2, 1}}},
      {"a new drawing without an id", {1024, 1025}, {1024, 1025}, 0, {1024, 1025}, {2048, 2049}, {{1, 2}, {2, 2}}},
      {"1,100 shapes", big, {2048}, 2, bigAfter, {2048}, {{1, 1023}, {2, 1}, {1, 77}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Objects one = drawingOf(1, c.first), two = drawingOf(c.secondDgid, c.second);
    auto group = groupOf(OfficeArtFDGG{1027, 2, 3, 1}, {{1, 3}});
    renumberDrawings(group, {&one, &two}, false);
    EXPECT_EQ(spidsOf(one), c.firstAfter);
    EXPECT_EQ(spidsOf(two), c.secondAfter);
    EXPECT_EQ(two.fragments.front().drawing.container.fdg.header.instance(), 2);
    EXPECT_EQ(clustersOf(group.block), c.clusters);
    EXPECT_EQ(group.block.fdgg.cidcl, u32(c.clusters.size() + 1));
    EXPECT_EQ(group.block.fdgg.cspSaved, u32(c.first.size() + c.second.size()));
    u32 last = 0;
    std::set<u32> all;
    for (u32 s : c.firstAfter) all.insert(s), last = std::max(last, s);
    for (u32 s : c.secondAfter) all.insert(s), last = std::max(last, s);
    EXPECT_EQ(all.size(), c.first.size() + c.second.size());
    EXPECT_EQ(group.block.fdgg.spidMax, last + 1);
    EXPECT_EQ(one.fragments.front().drawing.container.fdg.csp(), u32(c.first.size()));
  }
}

// The rules and the selection of a drawing name its renumbered shapes by their new ids.
TEST(DrawingIdsTest, RulesAndSelectionFollowTheirShapes) {
  Objects one = drawingOf(1, {1024, 1025}), two = drawingOf(1, {1024, 1025, 1026});
  OfficeArtDgContainer& last = two.fragments.back().drawing.container;
  last.solver.absent = false;
  last.solver.recomputeLength = true;
  auto connector = new OfficeArtFConnectorRule();
  connector->make();
  for (size_t at = 0; at < 24; at += 4) connector->set32(at, u32(7 + at));
  connector->set32(4, 1025);
  connector->set32(8, 1026);
  connector->set32(12, 1024);
  last.solver.children.emplace_back(connector);
  auto arc = new OfficeArtFArcRule();
  arc->make();
  arc->set32(0, 3);
  arc->set32(4, 1026);
  last.solver.children.emplace_back(arc);
  last.solver.header.setInstance(2);
  two.selection.absent = false;
  std::string selection = oaHeader(0, 0, 0xF119, 16);
  for (u32 v : {1u, 0u, 1026u, 1025u, 1026u}) add32(selection, v);
  two.selection.raw.data().assign(selection.begin(), selection.end());
  two.selection.selection.spidFocus = 1026;
  two.selection.selection.shapes = {1025, 1026};

  auto group = groupOf(OfficeArtFDGG{1027, 2, 3, 1}, {{1, 3}});
  renumberDrawings(group, {&one, &two}, false);
  EXPECT_EQ(spidsOf(two), range(2048, 3));
  EXPECT_EQ(connector->get32(0), 7u);
  EXPECT_EQ(connector->get32(4), 2049u);
  EXPECT_EQ(connector->get32(8), 2050u);
  EXPECT_EQ(connector->get32(12), 2048u);
  EXPECT_EQ(connector->get32(16), 23u);
  EXPECT_EQ(arc->get32(4), 2050u);
  EXPECT_TRUE(two.fragments.back().drawing.changed);
  EXPECT_EQ(two.selection.selection.spidFocus, 2050u);
  EXPECT_EQ(two.selection.selection.shapes, (std::vector<u32>{2049, 2050}));
  std::string want = oaHeader(0, 0, 0xF119, 16);
  for (u32 v : {1u, 0u, 2050u, 2049u, 2050u}) add32(want, v);
  EXPECT_EQ(std::string(two.selection.raw.data().begin(), two.selection.raw.data().end()), want);
}

// Shape properties that name another shape (the master shape, the next shape of a text chain)
// follow it when it is renumbered, in every property table; values that name no shape of the
// drawing, complex properties and properties of other meanings stay as they are.
TEST(DrawingIdsTest, ShapePropertiesFollowTheShapesTheyName) {
  Objects one = drawingOf(1, {1024, 1025}), two = drawingOf(1, {1024, 1025, 1026});
  OfficeArtSpContainer& shape = std::next(two.fragments.begin())->drawing.container.shape;
  const struct {
    u16 opid;
    bool complex;
    u32 value, after;
  } properties[] = {
      {0x008A, false, 1026, 2050},  // hspNext
      {0x0301, false, 1024, 2048},  // hspMaster
      {0x0301, false, 5000, 5000},  // a shape the drawing does not hold
      {0x0080, false, 1026, 1026},  // a text id, no shape id
      {0x008A, true, 0, 0},         // a complex entry (its byte count)
  };
  for (const auto& p : properties)
    shape.fopt.addProperty(OfficeArtFOPTE(OfficeArtFOPTEOPID(p.opid, false, p.complex), int32_t(p.value)), {});
  shape.tertiaryFopt.addProperty(OfficeArtFOPTE(OfficeArtFOPTEOPID(0x008A, false, false), 1025), {});
  shape.recomputeLength = true;
  for (MsoDrawingWithObjects& f : two.fragments) f.drawing.changed = false;

  auto group = groupOf(OfficeArtFDGG{1027, 2, 3, 1}, {{1, 3}});
  ASSERT_TRUE(renumberDrawings(group, {&one, &two}, false));
  EXPECT_EQ(spidsOf(two), range(2048, 3));
  EXPECT_TRUE(std::next(two.fragments.begin())->drawing.changed);
  // Read back from what is written.
  StreamWriter w;
  two.write(w.xls);
  StreamReader r(w.bytes() + biff(0x000A, ""));
  Objects back;
  back.read(r.xls(), r.begin(0x00EC));
  const OfficeArtSpContainer& read = std::next(back.fragments.begin())->drawing.container.shape;
  const auto& entries = read.fopt.list.entries;
  ASSERT_EQ(entries.size(), 2 + std::size(properties));
  for (size_t i = 0; i < std::size(properties); ++i)
    EXPECT_EQ(u32(entries[2 + i].op()), properties[i].after) << i;
  ASSERT_EQ(read.tertiaryFopt.list.entries.size(), 1u);
  EXPECT_EQ(read.tertiaryFopt.list.entries[0].op(), 2049);
}

// Each store entry counts the shapes that show its picture; drawings and clusters the book holds
// only as bytes keep theirs, and their entries' counts are not lowered.
TEST(DrawingIdsTest, ReferenceCountsAndHiddenDrawings) {
  Objects one = drawingOf(1, {1024, 1025, 1026}, 2), two = drawingOf(3, {3072, 3073}, 2);
  auto group = groupOf(OfficeArtFDGG{4000, 4, 9, 3}, {{1, 3}, {2, 4}, {3, 2}}, 3);
  dynamic_cast<OfficeArtFBSE*>(group.store.records[0])->cRef = 5;

  auto visible = group;
  Objects a = one, b = two;
  EXPECT_TRUE(renumberDrawings(visible, {&a, &b}, false));
  EXPECT_EQ(cRef(visible, 1), 0u);
  EXPECT_EQ(cRef(visible, 2), 3u);
  EXPECT_EQ(cRef(visible, 3), 0u);
  EXPECT_EQ(clustersOf(visible.block), (std::vector<std::pair<u32, u32>>{{1, 3}, {0, 0}, {3, 2}}));
  EXPECT_EQ(visible.block.fdgg.cdgSaved, 2u);
  EXPECT_EQ(visible.block.fdgg.spidMax, 3074u);

  // With drawings kept as bytes, the cluster of drawing 2 stays theirs and a new drawing does
  // not take it.
  Objects fresh = drawingOf(0, {1024, 1025}, 3);
  EXPECT_TRUE(renumberDrawings(group, {&one, &two, &fresh}, true));
  EXPECT_EQ(clustersOf(group.block), (std::vector<std::pair<u32, u32>>{{1, 3}, {2, 4}, {3, 2}, {4, 2}}));
  EXPECT_EQ(spidsOf(fresh), range(4096, 2));
  EXPECT_EQ(fresh.fragments.front().drawing.container.fdg.header.instance(), 4);
  EXPECT_EQ(group.block.fdgg.cdgSaved, 4u);
  EXPECT_EQ(group.block.fdgg.cspSaved, 3u + 4 + 2 + 2);
  EXPECT_EQ(cRef(group, 1), 5u);
  EXPECT_EQ(cRef(group, 2), 3u);
  EXPECT_EQ(cRef(group, 3), 1u);
}

// A drawing group that has no block yet (no picture and no comment ever made one) is left alone.
TEST(DrawingIdsTest, AGroupWithoutItsBlockIsLeftAlone) {
  Objects one = drawingOf(0, {5, 5});
  OfficeArtDggContainer group;
  EXPECT_FALSE(renumberDrawings(group, {&one}, false));
  EXPECT_EQ(spidsOf(one), (std::vector<u32>{5, 5}));
}
