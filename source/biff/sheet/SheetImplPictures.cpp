// Pictures on an .xls sheet: picture-frame shapes of the sheet's drawing, each anchored to cells
// and showing one picture of the book's picture store, each followed by an Obj record of its own.
// The picture bytes live once in the book; a shape names its picture by the number of the store
// entry (pib, from 1), and the operations here number pictures as the book does (the index
// getPicture takes).
#include <algorithm>
#include <memory>

#include "core/Guard.h"
#include "biff/drawing/MsoDrawingGroup.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

// A shape that shows a picture: it is anchored to cells and names a picture.
const OfficeArtSpContainer* asPicture(const OfficeArtRecordBase* r) {
  auto shape = dynamic_cast<const OfficeArtSpContainer*>(r);
  if (!shape || !shape->haveAnchor() || shape->clientAnchor.absent) return nullptr;
  return int32_t(shape->pib()) >= 0 ? shape : nullptr;
}

// Calls `f` with each picture of the drawing in drawing order: fragment by fragment, the shapes
// its top group holds, its own shape, its further shapes. Shapes inside nested groups are placed
// relative to their group rather than to cells and are not counted.
template <class F>
void forEachPicture(const Objects& drawing, F&& f) {
  for (const MsoDrawingWithObjects& fragment : drawing.fragments) {
    const OfficeArtDgContainer& dg = fragment.drawing.container;
    for (const auto& r : dg.group.children)
      if (auto p = asPicture(r.get())) f(*p);
    if (auto p = asPicture(&dg.shape)) f(*p);
    for (const auto& r : dg.shapes)
      if (auto p = asPicture(r.get())) f(*p);
  }
}

// A new shape whose length is computed when it is written.
std::unique_ptr<OfficeArtSpContainer> newShape(OfficeArtSpContainer shape) {
  std::unique_ptr<OfficeArtSpContainer> made(new OfficeArtSpContainer(std::move(shape)));
  made->recomputeLength = true;
  return made;
}

}  // namespace

template <class C>
const std::vector<const OfficeArtSpContainer*>& SheetImplT<C>::picturesHere() const {
  PicturesHere& kept = picturesHere_;
  // The fragment count guards against an edit that failed to say so.
  if (kept.built && kept.fragments == objects_.fragments.size()) return kept.shapes;
  kept.shapes.clear();
  forEachPicture(objects_, [&](const OfficeArtSpContainer& p) { kept.shapes.push_back(&p); });
  kept.fragments = objects_.fragments.size();
  kept.built = true;
  return kept.shapes;
}

template <class C>
int SheetImplT<C>::pictureSize() const {
  return guarded(message(), -1, [&] { return int(picturesHere().size()); });
}

template <class C>
int SheetImplT<C>::getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight, int* width,
                              int* height, int* offsetX, int* offsetY) const {
  return guarded(message(), -1, [&] {
    const std::vector<const OfficeArtSpContainer*>& pictures = picturesHere();
    if (index < 0 || size_t(index) >= pictures.size()) throw kverror("picture not found");
    const OfficeArtSpContainer* found = pictures[size_t(index)];
    extractPictureCoordAndSize(found->clientAnchor.coord(), rowTop, colLeft, rowBottom, colRight, width, height,
                               offsetX, offsetY);
    return book_->msoDrawingGroup().container.store.pibToIndex(int(found->pib()));
  });
}

template <class C>
void SheetImplT<C>::setPicture(int row, int col, int pictureId, double scale, int offsetX, int offsetY,
                               Position position) {
  guardedVoid(message(), [&] {
    checkRanges(row, col);
    const OfficeArtBStoreContainer& store = book_->msoDrawingGroup().container.store;
    const OfficeArtRecordBase* picture = store.records[size_t(store.picIdx(pibOf(pictureId)))];
    const unsigned width = scaledSize(picture->width(), scale), height = scaledSize(picture->height(), scale);
    placePicture(row, col, pictureId, int(width), int(height), offsetX, offsetY, position);
  });
}

template <class C>
void SheetImplT<C>::setPicture2(int row, int col, int pictureId, int width, int height, int offsetX, int offsetY,
                                Position position) {
  guardedVoid(message(), [&] { placePicture(row, col, pictureId, width, height, offsetX, offsetY, position); });
}

template <class C>
int SheetImplT<C>::pibOf(int pictureId) const {
  try {
    return book_->msoDrawingGroup().container.store.indexToPib(pictureId);
  } catch (const kverror&) {
    throw kverror("pictureId is out of range");
  }
}

template <class C>
void SheetImplT<C>::placePicture(int row, int col, int pictureId, int width, int height, int offsetX, int offsetY,
                                 Position position) {
  // Everything that can be refused is settled before the drawing changes.
  checkRanges(row, col);
  checkDrawingEditable();
  const int pib = pibOf(pictureId);
  drawingChanged();
  const u16 flags = anchorFlags(position);
  std::string warning;
  const OfficeArtCoord anchor =
      pictureAnchor(row, col, width, height, offsetX, offsetY, warning);
  const u16 objectId = objects_.nextObjectId();

  Objects& d = objects_;
  MsoDrawingWithObjects* fragment = nullptr;
  u32 spid = 1025;
  if (d.fragments.empty()) {
    // A new drawing: its header, its drawing record and its group, which holds the group
    // patriarch and then the picture.
    d.fragments.emplace_back();
    fragment = &d.fragments.back();
    OfficeArtDgContainer& dg = fragment->drawing.container;
    dg.absent = false;
    dg.recomputeLength = true;
    dg.fdg.make();
    dg.fdg.setCsp(2);
    dg.fdg.setSpidCur(spid);
    dg.group.absent = false;
    dg.group.recomputeLength = true;
    dg.group.addShape(newShape(OfficeArtSpContainer(1024)).release());
  } else {
    // A fragment of its own, before the one that holds the drawing's rules, which follow the
    // group's shapes. The shape id follows the drawing's last one; ids that collide with
    // another drawing's are settled when the book is saved.
    OfficeArtDgContainer& first = d.fragments.front().drawing.container;
    if (!first.solver.absent) {
      // Rules read with the first fragment go on in a fragment of their own after it.
      d.fragments.emplace_back();
      first.moveRulesTo(d.fragments.back().drawing.container);
    }
    spid = first.fdg.spidCur() + 1;
    first.fdg.setCsp(first.fdg.csp() + 1);
    first.fdg.setSpidCur(spid);
    // The first fragment's lengths now count one more fragment.
    first.recomputeLength = true;
    const auto rules = std::find_if(std::next(d.fragments.begin()), d.fragments.end(),
                                    [](const MsoDrawingWithObjects& f) { return !f.drawing.container.solver.absent; });
    fragment = &*d.fragments.emplace(rules);
  }
  std::unique_ptr<OfficeArtSpContainer> shape = newShape(OfficeArtSpContainer(spid, pib, anchor));
  if (flags & 1) shape->clientAnchor.setMove();
  if (flags & 2) shape->clientAnchor.setSize();
  OfficeArtDgContainer& dg = fragment->drawing.container;
  if (dg.group.absent) {
    dg.shape = *shape;
  } else {
    dg.group.addShape(shape.release());
  }
  fragment->objects.emplace_back(new Obj(objectId));
  d.absent = false;
  book_->msoDrawingGroup().container.store.addPicRef(pib);
  message() = warning;
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
