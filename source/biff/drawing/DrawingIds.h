// The identifiers that tie a book's drawings to its drawing group: each sheet drawing's id (the
// instance of its FDG), the shape ids of its shapes, the shape-id clusters and counts of the
// drawing-group block, and the reference count of every picture store entry.
//
// A drawing read from a file comes with ids its writer chose; shapes the library adds, sheets
// it copies and drawings it starts bring ids that may collide with them or fall outside the
// clusters the block records. Before a book whose drawings changed is saved, the ids are made
// consistent here: ids that are already sound are kept, only the others are given anew.
#pragma once

#include <vector>

#include "biff/drawing/Objects.h"
#include "biff/drawing/OfficeArtDggContainer.h"

namespace korvo {

// Makes the ids of `drawings` (the drawing layers of the book's worksheets, in sheet order) and
// the drawing group agree:
//  - every drawing id is at least 1 and unique in the book: the first drawing holding an id
//    keeps it, later ones (a copied sheet, a new drawing) take the smallest free id;
//  - every shape id is unique in the book and lies in a cluster of 1024 ids owned by its
//    drawing: ids that satisfy this are kept, the others are given the next free id of one of
//    the drawing's clusters, a drawing taking a further cluster when its own hold 1023 shapes;
//    the rules and the selection of a drawing follow its shapes' new ids;
//  - each FDG counts its shapes and names the largest shape id;
//  - the block's FDGG and clusters describe exactly that (next shape id, clusters, shapes and
//    drawings saved);
//  - each store entry counts the shape properties that name its picture.
// With `othersHidden` the book holds drawings kept as bytes (chart sheets, header and footer
// pictures) that are not among `drawings`: the block's clusters of drawing ids none of
// `drawings` has are then kept as they are and reserved, and no reference count is lowered.
// Fragments whose ids change are written from the model afterwards. Returns whether anything
// changed; a drawing group without its block is left alone.
bool renumberDrawings(OfficeArtDggContainer& group, const std::vector<Objects*>& drawings, bool othersHidden);

}  // namespace korvo
