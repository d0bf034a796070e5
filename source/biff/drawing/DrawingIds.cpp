#include "biff/drawing/DrawingIds.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/kverror.h"

namespace korvo {

namespace {

constexpr u32 kClusterIds = 1024;
// Shapes a cluster gives out: its ids 0-1022, so that a cluster's count of used ids stays below
// 0x400, the value that marks a cluster as full.
constexpr u32 kClusterShapes = 1023;
// Shape ids from here on are beyond what a drawing group can describe.
constexpr u32 kSpidLimit = 0x03FFD7FF;
// Drawing ids are the FDG's 12-bit instance.
constexpr u32 kMaxDgid = 0xFFF;

// A shape record and the fragment that writes it.
struct ShapeRef {
  OfficeArtFSP* fsp;
  MsoDrawing* fragment;
};

// One sheet drawing as this renumbering sees it.
struct Drawing {
  Objects* objects = nullptr;
  MsoDrawing* first = nullptr;  // holds the FDG
  std::vector<ShapeRef> shapes;
  u32 dgid = 0;
  std::vector<u32> newSpids;  // per shape; 0 while undecided
};

// Calls `visit` with every shape container among `list`, those of nested groups too.
template <class List, class Visit>
void forEachShape(List& list, const Visit& visit) {
  for (auto& r : list) {
    if (auto shape = dynamic_cast<OfficeArtSpContainer*>(r.get())) visit(*shape);
    if (auto group = dynamic_cast<OfficeArtSpgrContainer*>(r.get())) forEachShape(group->children, visit);
  }
}

// Calls `visit` with every shape container of a fragment, pieces without their header included.
template <class Visit>
void forEachShape(OfficeArtDgContainer& dg, const Visit& visit) {
  forEachShape(dg.group.children, visit);
  visit(dg.shape);
  forEachShape(dg.shapes, visit);
}

// Shapes in the order of the drawing: each fragment's group, its own shape, its further shapes.
std::vector<ShapeRef> shapesOf(Objects& objects) {
  std::vector<ShapeRef> out;
  for (MsoDrawingWithObjects& f : objects.fragments)
    forEachShape(f.drawing.container, [&](OfficeArtSpContainer& shape) {
      if (!shape.fsp.absent) out.push_back(ShapeRef{&shape.fsp, &f.drawing});
    });
  return out;
}

// Counts the picture references of the property tables of a shape.
void countPibs(const OfficeArtSpContainer& shape, std::map<u32, u32>& refs) {
  for (const OfficeArtRGFOPTE* table : shape.propertyLists())
    for (const OfficeArtFOPTE& e : table->entries)
      if (e.opid().fBid() && !e.opid().fComplex() && e.op() > 0) ++refs[u32(e.op())];
}

// Replaces the shape ids that a shape's properties name: its master shape (hspMaster) and the
// next shape of its text chain (hspNext). An id naming no moved shape stays as it is.
bool remapProperties(OfficeArtSpContainer& shape, const std::unordered_map<u32, u32>& moved) {
  constexpr u16 kHspMaster = 0x0301, kHspNext = 0x008A;
  bool changed = false;
  for (OfficeArtRGFOPTE* table : shape.propertyLists())
    for (OfficeArtFOPTE& e : table->entries) {
      const OfficeArtFOPTEOPID id = e.opid();
      if (id.fComplex() || id.fBid() || (id.opid() != kHspMaster && id.opid() != kHspNext)) continue;
      const auto it = moved.find(u32(e.op()));
      if (it == moved.end()) continue;
      e.setOp(static_cast<int32_t>(it->second));
      changed = true;
    }
  return changed;
}

// Replaces the shape ids a drawing's rules name (connector: three shapes after the rule id; arc
// and callout: one).
bool remapRules(OfficeArtSolverContainer& solver, const std::unordered_map<u32, u32>& moved) {
  bool changed = false;
  auto remap = [&](auto& rule, size_t at) {
    const auto it = moved.find(rule.get32(at));
    if (it == moved.end()) return;
    rule.set32(at, it->second);
    changed = true;
  };
  for (auto& r : solver.children) {
    if (auto c = dynamic_cast<OfficeArtFConnectorRule*>(r.get())) {
      for (size_t at : {4, 8, 12}) remap(*c, at);
    } else if (auto a = dynamic_cast<OfficeArtFArcRule*>(r.get())) {
      remap(*a, 4);
    } else if (auto k = dynamic_cast<OfficeArtFCalloutRule*>(r.get())) {
      remap(*k, 4);
    }
  }
  return changed;
}

// The selection is written from its bytes: the focus (at 16 of the record's data) and the
// selected ids (from 20) are changed in both.
void remapSelection(MsoDrawingSelection& selection, const std::unordered_map<u32, u32>& moved) {
  if (selection.absent) return;
  std::vector<char>& data = selection.raw.data();
  auto remap = [&](u32& spid, size_t at) {
    const auto it = moved.find(spid);
    if (it == moved.end()) return;
    spid = it->second;
    if (at + 4 <= data.size()) le::put<u32>(data.data() + at, spid);
  };
  remap(selection.selection.spidFocus, 16);
  for (size_t i = 0; i < selection.selection.shapes.size(); ++i) remap(selection.selection.shapes[i], 20 + 4 * i);
}

// The clusters of the block: which drawing owns each (index 0 stands for ids 1024-2047) and
// the highest id offset used in it.
class Clusters {
public:
  bool owned(u32 c) const { return c < owner_.size() && owner_[c] != 0; }
  u32 owner(u32 c) const { return c < owner_.size() ? owner_[c] : 0; }
  void claim(u32 c, u32 dgid) {
    grow(c);
    owner_[c] = dgid;
  }
  // Notes that the id at `offset` of cluster c is given out.
  void use(u32 c, u32 offset) { setUsed(c, std::max(used(c), offset + 1)); }
  void setUsed(u32 c, u32 n) {
    grow(c);
    used_[c] = n;
  }
  // A cluster of `dgid` with room for another shape; a new one when none has.
  u32 roomFor(u32 dgid) {
    const auto last = current_.find(dgid);
    if (last != current_.end() && used(last->second) < kClusterShapes) return last->second;
    u32 c = 0;
    while (c < count() && !(owner(c) == dgid && used(c) < kClusterShapes)) ++c;
    if (c == count()) {
      c = firstFree();
      claim(c, dgid);
    }
    current_[dgid] = c;
    return c;
  }
  u32 used(u32 c) const { return c < used_.size() ? used_[c] : 0; }
  // The first cluster no drawing owns.
  u32 firstFree() {
    while (owned(free_)) ++free_;
    return free_;
  }
  u32 count() const { return u32(owner_.size()); }

private:
  void grow(u32 c) {
    if (c >= owner_.size()) {
      owner_.resize(c + 1, 0);
      used_.resize(c + 1, 0);
    }
  }
  std::vector<u32> owner_, used_;
  std::unordered_map<u32, u32> current_;  // the cluster each drawing took ids from last
  u32 free_ = 0;
};

}  // namespace

bool renumberDrawings(OfficeArtDggContainer& group, const std::vector<Objects*>& layers, bool othersHidden) {
  OfficeArtFDGGBlock& block = group.block;
  if (group.absent || block.absent) return false;

  std::vector<Drawing> drawings;
  for (Objects* objects : layers) {
    if (!objects || objects->absent || objects->fragments.empty()) continue;
    MsoDrawing& first = objects->fragments.front().drawing;
    // A layer without its drawing record has no id to give; it is left as it is.
    if (first.container.fdg.absent) continue;
    Drawing d;
    d.objects = objects;
    d.first = &first;
    d.shapes = shapesOf(*objects);
    d.newSpids.assign(d.shapes.size(), 0);
    drawings.push_back(std::move(d));
  }

  // Drawing ids: the first holder of an id keeps it; the others take the smallest free ones.
  std::set<u32> dgids;
  std::set<u32> visibleIds;
  for (const Drawing& d : drawings) visibleIds.insert(d.first->container.fdg.header.instance());
  Clusters clusters;
  const std::vector<OfficeArtIDCL> before = block.clusters;
  if (othersHidden) {
    for (size_t i = 0; i < before.size(); ++i) {
      const OfficeArtIDCL& c = before[i];
      if (c.dgid == 0 || visibleIds.count(c.dgid)) continue;
      clusters.claim(u32(i), c.dgid);
      clusters.setUsed(u32(i), std::min(c.cspidCur, kClusterIds));
      dgids.insert(c.dgid);
    }
  }
  const std::set<u32> reserved = dgids;
  for (Drawing& d : drawings) {
    const u32 id = d.first->container.fdg.header.instance();
    if (id >= 1 && !dgids.count(id)) {
      d.dgid = id;
      dgids.insert(id);
    }
  }
  for (Drawing& d : drawings) {
    if (d.dgid != 0) continue;
    u32 id = 1;
    while (dgids.count(id)) ++id;
    if (id > kMaxDgid) throw kverror(recordError("OfficeArtFDGGBlock"));
    d.dgid = id;
    dgids.insert(id);
  }

  // Shape ids that are unique and lie in a cluster no other drawing owns are kept, claiming
  // that cluster; drawing by drawing, so that a later drawing (a copy) yields to an earlier one.
  std::unordered_set<u32> spids;
  for (Drawing& d : drawings) {
    for (size_t i = 0; i < d.shapes.size(); ++i) {
      const u32 spid = d.shapes[i].fsp->spid();
      const u32 c = spid / kClusterIds;
      if (c == 0 || spid >= kSpidLimit || spids.count(spid)) continue;
      if (clusters.owned(c - 1) && clusters.owner(c - 1) != d.dgid) continue;
      clusters.claim(c - 1, d.dgid);
      clusters.use(c - 1, spid % kClusterIds);
      spids.insert(spid);
      d.newSpids[i] = spid;
    }
  }
  // The others take the next id of one of their drawing's clusters, or of a new one.
  for (Drawing& d : drawings) {
    for (size_t i = 0; i < d.shapes.size(); ++i) {
      if (d.newSpids[i] != 0) continue;
      const u32 c = clusters.roomFor(d.dgid);
      const u32 spid = (c + 1) * kClusterIds + clusters.used(c);
      clusters.use(c, clusters.used(c));
      spids.insert(spid);
      d.newSpids[i] = spid;
    }
  }

  bool changed = false;
  u32 shapesSaved = 0;
  u32 spidMax = kClusterIds;
  for (Drawing& d : drawings) {
    std::unordered_map<u32, u32> moved;
    std::unordered_set<u32> kept;
    for (size_t i = 0; i < d.shapes.size(); ++i)
      if (d.shapes[i].fsp->spid() == d.newSpids[i]) kept.insert(d.newSpids[i]);
    u32 last = 0;
    bool renumbered = false;
    for (size_t i = 0; i < d.shapes.size(); ++i) {
      ShapeRef& s = d.shapes[i];
      const u32 spid = d.newSpids[i];
      last = std::max(last, spid);
      if (s.fsp->spid() == spid) continue;
      // References name the shape that kept an id, when one did.
      if (!kept.count(s.fsp->spid())) moved.emplace(s.fsp->spid(), spid);
      s.fsp->setSpid(spid);
      s.fragment->changed = true;
      renumbered = true;
    }
    if (!moved.empty()) {
      for (MsoDrawingWithObjects& f : d.objects->fragments) {
        if (remapRules(f.drawing.container.solver, moved)) f.drawing.changed = true;
        forEachShape(f.drawing.container, [&](OfficeArtSpContainer& shape) {
          if (remapProperties(shape, moved)) f.drawing.changed = true;
        });
      }
      remapSelection(d.objects->selection, moved);
    }
    OfficeArtFDG& fdg = d.first->container.fdg;
    const u32 csp = u32(d.shapes.size());
    const u32 spidCur = d.shapes.empty() ? fdg.spidCur() : last;
    if (fdg.header.instance() != d.dgid || fdg.csp() != csp || fdg.spidCur() != spidCur) {
      fdg.header.setInstance(u16(d.dgid));
      fdg.setCsp(csp);
      fdg.setSpidCur(spidCur);
      d.first->changed = true;
      renumbered = true;
    }
    changed = changed || renumbered;
    shapesSaved += csp;
    if (!d.shapes.empty()) spidMax = std::max(spidMax, last + 1);
  }

  // The block: one entry per cluster up to the last one owned, reserved ones as they were.
  std::vector<OfficeArtIDCL> ids(clusters.count());
  for (u32 c = 0; c < clusters.count(); ++c) {
    ids[c] = OfficeArtIDCL{clusters.owner(c), clusters.owned(c) ? clusters.used(c) : 0};
    if (reserved.count(clusters.owner(c)) && c < before.size()) {
      ids[c] = before[c];
      shapesSaved += before[c].cspidCur;
      spidMax = std::max(spidMax, (c + 1) * kClusterIds + std::min(before[c].cspidCur, kClusterIds));
    }
  }
  OfficeArtFDGG fdgg;
  fdgg.spidMax = spidMax;
  fdgg.cidcl = u32(ids.size()) + 1;
  fdgg.cspSaved = shapesSaved;
  fdgg.cdgSaved = u32(drawings.size() + reserved.size());
  const bool sameBlock = fdgg.spidMax == block.fdgg.spidMax && fdgg.cidcl == block.fdgg.cidcl &&
                         fdgg.cspSaved == block.fdgg.cspSaved && fdgg.cdgSaved == block.fdgg.cdgSaved &&
                         std::equal(ids.begin(), ids.end(), before.begin(), before.end(),
                                    [](const OfficeArtIDCL& a, const OfficeArtIDCL& b) {
                                      return a.dgid == b.dgid && a.cspidCur == b.cspidCur;
                                    });
  if (!sameBlock) {
    block.fdgg = fdgg;
    block.clusters = std::move(ids);
    block.recomputeLength = true;
    group.recomputeLength = true;
    changed = true;
  }

  // Reference counts of the store entries, by pib (entries counted from 1).
  std::map<u32, u32> refs;
  for (Drawing& d : drawings)
    for (MsoDrawingWithObjects& f : d.objects->fragments)
      forEachShape(f.drawing.container, [&](const OfficeArtSpContainer& shape) { countPibs(shape, refs); });
  u32 pib = 0;
  for (OfficeArtRecordBase* r : group.store.records) {
    auto entry = dynamic_cast<OfficeArtFBSE*>(r);
    if (!entry) continue;
    ++pib;
    const auto it = refs.find(pib);
    u32 count = it == refs.end() ? 0 : it->second;
    if (othersHidden) count = std::max(count, entry->cRef);
    if (entry->cRef != count) {
      entry->cRef = count;
      changed = true;
    }
  }
  return changed;
}

}  // namespace korvo
