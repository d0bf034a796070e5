// What comments and pictures add to a sheet's drawing layer, and take from it: the drawing begun
// when the sheet has none, shape ids and Obj ids that no other shape or object carries, the
// fragments new shapes go into, and the objects of a comment found, moved with its cell or
// removed.
#include <algorithm>
#include <set>

#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

// Shape ids come in clusters of 1024, each owned by one drawing; ids past this one are not
// valid in a drawing group.
constexpr u64 kClusterBits = 10;
constexpr u64 kMaxShapeId = 0x03FFD7FE;
constexpr u16 kMaxObjectId = 0xFFFE;

u32 shapeIdOf(const OfficeArtSpContainer& shape) { return shape.fsp.absent ? 0 : shape.fsp.spid(); }

// The drawing container of a fragment holds nothing but a piece of one shape whose own header
// is elsewhere, or nothing at all; nor does its record hold bytes after the drawing.
bool isEmpty(const MsoDrawingWithObjects& f) {
  return f.drawing.container.size() == 0 && f.objects.empty() && f.drawing.trailing.empty();
}

}  // namespace

template <class C>
void SheetImplT<C>::checkDrawingEditable() const {
  if (!objects_.editable()) throw kverror("can't get access to existing drawing object");
}

template <class C>
void SheetImplT<C>::markDrawingChanged() {
  drawingChanged();
  objects_.absent = false;
  MsoDrawing& first = objects_.fragments.front().drawing;
  first.container.recomputeLength = true;
  first.changed = true;
}

template <class C>
u32 SheetImplT<C>::newShapeId() {
  drawingChanged();
  // The clusters other sheets' drawings use, and the largest id of the book.
  std::set<u32> taken;
  u32 largest = 0;
  for (const SheetImplT<C>* sheet : book_->sheetList()) {
    if (!sheet) continue;
    for (const OfficeArtSpContainer* shape : sheet->objects_.shapes()) {
      const u32 spid = shapeIdOf(*shape);
      // An id past the valid ones (a damaged file) is given anew on save: it sets no bound.
      if (spid <= kMaxShapeId) largest = std::max(largest, spid);
      if (sheet != this) taken.insert(u32(spid >> kClusterBits));
    }
  }
  const bool begun = !objects_.fragments.empty();
  const OfficeArtFDG* fdg = begun ? &objects_.fragments.front().drawing.container.fdg : nullptr;
  if (begun && fdg->absent) throw kverror(recordError("OfficeArtFDG"));
  u64 candidate = 0;
  if (begun) {
    u32 own = fdg->spidCur();
    for (const OfficeArtSpContainer* shape : objects_.shapes()) own = std::max(own, shapeIdOf(*shape));
    candidate = u64(own) + 1;
  }
  // A new drawing, a drawing whose next id runs into another drawing's cluster, and a damaged
  // counter all go on in the first cluster after every id of the book. A new drawing needs two
  // ids: its patriarch's and the shape's.
  if (!begun || candidate > kMaxShapeId || taken.count(u32(candidate >> kClusterBits)))
    candidate = ((u64(largest) >> kClusterBits) + 1) << kClusterBits;
  if (candidate + (begun ? 0 : 1) > kMaxShapeId) throw kverror(recordError("OfficeArtFDG"));

  if (!begun) {
    // The drawing id is one no other sheet's drawing has.
    u16 dgid = 0;
    for (const SheetImplT<C>* sheet : book_->sheetList())
      if (sheet && sheet != this && !sheet->objects_.fragments.empty())
        dgid = std::max<u16>(dgid, sheet->objects_.fragments.front().drawing.container.fdg.header.instance());
    objects_.fragments.emplace_back();
    MsoDrawing& first = objects_.fragments.front().drawing;
    OfficeArtDgContainer& dg = first.container;
    dg.absent = false;
    dg.fdg.make();
    dg.fdg.header.setInstance(u16(std::min<u32>(dgid + 1u, 0xFFF)));
    dg.fdg.setCsp(1);
    dg.fdg.setSpidCur(u32(candidate));
    dg.group.absent = false;
    auto* patriarch = new OfficeArtSpContainer(u32(candidate));
    patriarch->recomputeLength = true;
    dg.group.addShape(patriarch);
    ++candidate;
  }
  OfficeArtFDG& counter = objects_.fragments.front().drawing.container.fdg;
  counter.setSpidCur(u32(candidate));
  counter.setCsp(counter.csp() + 1);
  markDrawingChanged();
  return u32(candidate);
}

template <class C>
u16 SheetImplT<C>::newObjectId() {
  std::set<u16> used;
  for (const MsoDrawingWithObjects& f : objects_.fragments)
    for (const auto& o : f.objects)
      if (auto obj = dynamic_cast<const Obj*>(o.get())) used.insert(obj->id);
  u32 id = u32(objectIdCounter_) + 1;
  while (id <= kMaxObjectId && used.count(u16(id))) ++id;
  if (id > kMaxObjectId) {
    // The counter reached the end: the first id no object carries.
    for (id = 1; id <= kMaxObjectId && used.count(u16(id)); ++id) {
    }
    if (id > kMaxObjectId) throw kverror(recordError("Obj"));
  }
  objectIdCounter_ = u16(id);
  return u16(id);
}

template <class C>
MsoDrawingWithObjects& SheetImplT<C>::addFragment() {
  drawingChanged();
  auto& list = objects_.fragments;
  // New shapes go before the rules, which close the drawing: a fragment holding the rules and
  // more gives them up to a fragment of their own at the end.
  auto at = list.end();
  if (!list.empty() && !list.back().drawing.container.solver.absent) {
    MsoDrawingWithObjects& last = list.back();
    OfficeArtDgContainer& dg = last.drawing.container;
    if (dg.size() > dg.sizeAfterShapes() || !last.objects.empty()) {
      MsoDrawingWithObjects rules;
      dg.moveRulesTo(rules.drawing.container);
      last.drawing.changed = true;
      list.push_back(std::move(rules));
    }
    at = std::prev(list.end());
  }
  return *list.emplace(at);
}

template <class C>
MsoDrawingWithObjects& SheetImplT<C>::addShape(OfficeArtSpContainer* shape) {
  drawingChanged();
  MsoDrawingWithObjects& first = objects_.fragments.front();
  OfficeArtDgContainer& dg = first.drawing.container;
  // A drawing just begun holds only its patriarch: the first shape joins it in the top group.
  if (objects_.fragments.size() == 1 && first.objects.empty() && dg.group.children.size() == 1 &&
      dg.shapes.empty() && dg.shape.size() == 0 && dg.solver.absent) {
    dg.group.addShape(shape);
    markDrawingChanged();
    return first;
  }
  MsoDrawingWithObjects& f = addFragment();
  f.drawing.container.shape = *shape;
  delete shape;
  markDrawingChanged();
  return f;
}

template <class C>
typename SheetImplT<C>::CommentObjects SheetImplT<C>::findComment(u16 idObj) {
  drawingChanged();
  CommentObjects found;
  for (auto f = objects_.fragments.begin(); f != objects_.fragments.end(); ++f) {
    for (size_t i = 0; i < f->objects.size(); ++i) {
      if (!found.obj) {
        auto obj = dynamic_cast<Obj*>(f->objects[i].get());
        if (obj && obj->ot == Obj::kNote && obj->id == idObj) {
          found.objFragment = f;
          found.obj = obj;
        }
        continue;
      }
      // The text is the first text object after the note's Obj, before any other Obj.
      if (dynamic_cast<Obj*>(f->objects[i].get())) return found;
      if (auto text = dynamic_cast<TextObject*>(f->objects[i].get())) {
        found.textFragment = f;
        found.text = text;
        return found;
      }
    }
  }
  return found;
}

template <class C>
OfficeArtSpContainer* SheetImplT<C>::shapeBefore(MsoDrawingWithObjects& f) {
  OfficeArtDgContainer& dg = f.drawing.container;
  // The shape an object record follows is the last one of its fragment.
  for (auto r = dg.shapes.rbegin(); r != dg.shapes.rend(); ++r)
    if (auto shape = dynamic_cast<OfficeArtSpContainer*>(r->get())) return shape;
  if (dg.shape.size() > 0) return &dg.shape;
  // Records kept after it in the group are not shapes of their own.
  auto& children = dg.group.children;
  auto last = std::find_if(children.rbegin(), children.rend(),
                           [](const auto& r) { return !dynamic_cast<OfficeArtUnknownRecord*>(r.get()); });
  return last == children.rend() ? nullptr : dynamic_cast<OfficeArtSpContainer*>(last->get());
}

template <class C>
void SheetImplT<C>::removeCommentObjects(u16 idObj) {
  drawingChanged();
  CommentObjects c = findComment(idObj);
  if (!c.obj) return;
  // The comment's shape, its Obj, the piece of its shape that holds the text box, its TxO.
  OfficeArtDgContainer& dg = c.objFragment->drawing.container;
  const OfficeArtSpContainer* shape = shapeBefore(*c.objFragment);
  // Only a shape of its own goes; never the group's patriarch.
  if (shape && (shape->fsp.absent || (shape->fsp.flags() & 0x0004) != 0)) shape = nullptr;
  if (shape == &dg.shape) {
    dg.shape = OfficeArtSpContainer();
  } else if (shape) {
    for (OfficeArtShapeList* list : {&dg.shapes, &dg.group.children}) {
      auto it = std::find_if(list->begin(), list->end(), [&](const auto& r) { return r.get() == shape; });
      if (it != list->end()) {
        list->erase(it);
        break;
      }
    }
  }
  auto& objs = c.objFragment->objects;
  objs.erase(std::find_if(objs.begin(), objs.end(), [&](const auto& o) { return o.get() == c.obj; }));
  c.objFragment->drawing.changed = true;
  if (c.text) {
    auto& texts = c.textFragment->objects;
    texts.erase(std::find_if(texts.begin(), texts.end(), [&](const auto& o) { return o.get() == c.text; }));
    OfficeArtSpContainer& piece = c.textFragment->drawing.container.shape;
    if (piece.absent && !piece.clientTextbox.absent) piece = OfficeArtSpContainer();
    c.textFragment->drawing.changed = true;
  }
  for (auto f = std::next(objects_.fragments.begin()); f != objects_.fragments.end();)
    f = isEmpty(*f) ? objects_.fragments.erase(f) : std::next(f);
  if (shape) {
    OfficeArtFDG& fdg = objects_.fragments.front().drawing.container.fdg;
    if (!fdg.absent && fdg.csp() > 0) fdg.setCsp(fdg.csp() - 1);
  }
  markDrawingChanged();
}

template <class C>
void SheetImplT<C>::moveCommentObjects(u16 idObj, int rows, int cols) {
  drawingChanged();
  CommentObjects c = findComment(idObj);
  OfficeArtSpContainer* shape = c.obj ? shapeBefore(*c.objFragment) : nullptr;
  if (!shape || shape->clientAnchor.absent) return;
  // The box keeps its place beside the cell, inside the sheet.
  OfficeArtCoord a = shape->clientAnchor.coord();
  auto shift = [](u16& v, int by, unsigned limit) { v = u16(std::clamp<long>(long(v) + by, 0, long(limit) - 1)); };
  shift(a.rwT, rows, SheetIndex::kRows);
  shift(a.rwB, rows, SheetIndex::kRows);
  shift(a.colL, cols, SheetIndex::kCols);
  shift(a.colR, cols, SheetIndex::kCols);
  const u16 flags = shape->clientAnchor.flags();
  shape->clientAnchor.init(a);
  shape->clientAnchor.set16(0, flags);
  c.objFragment->drawing.changed = true;
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
