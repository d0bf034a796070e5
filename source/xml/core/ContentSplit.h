// Cutting the content of one large element (a worksheet's sheetData) into pieces that separate
// parsers can read side by side.
//
// Each piece becomes a document of its own: the original document up to the root's start tag,
// the element's start tag, the piece, and the two end tags, so a piece is read with the same
// root, the same namespace declarations in scope and at the same depth as in the whole
// document. The rest of the document is read once more without the element's content.
//
// The plan is found by a look at the bytes, not by a full parse: a cut lands where the given
// child start tag is written ("<row r=\"" for rows that carry their number). A cut that lands
// inside a comment, a CDATA section or deeper than the element's own children leaves some piece
// malformed, so a caller that reads the pieces must fall back to reading the whole document in
// one piece whenever any piece fails: only then are its results the same as the whole read.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "xml/core/Status.h"

namespace korvo {
namespace xml {

// Parts of at least twice this many bytes are read in pieces of at least this size, one per
// hardware thread at most (tests lower it to reach that path with small parts).
inline size_t pieceBytes = size_t(4) << 20;
// No part is cut into more pieces than this.
constexpr size_t maxPieces = 16;

struct ContentSplit {
  // The document without the element's content: up to and including its start tag, and from
  // its end tag on.
  std::string_view before, after;
  // What a piece is wrapped in: the document up to the end of the root's start tag and the
  // element's start tag ahead (nothing more when the element is the root), the end tags of the
  // element and of the root behind.
  std::string_view head, open;
  std::string close;
  // The content, cut before child start tags; empty when no plan was found.
  std::vector<std::string_view> pieces;

  // The document that reads piece `i` alone.
  std::vector<std::string_view> document(size_t i) const { return {head, open, pieces[i], close}; }
};

// Plans up to `count` pieces of the content of the root, when it is named {`uri`}`local`, or
// else of the first element of that name that is a child of the root. `child` is the text a cut starts with after "<" and the element's prefix
// (for instance "row r=\""). Returns false, and no pieces, when the document declares a DTD, has
// no such element, the element is empty or the content has fewer than two places to cut.
bool splitContent(const char* data, size_t size, std::string_view uri, std::string_view local,
                  std::string_view child, size_t count, ContentSplit& split);

// Plans the pieces of a part of `size` bytes (at most one per hardware thread, pieceBytes each at
// least, maxPieces in all) and reads them side by side: readPiece(i, document) reads
// piece i as the document given, readRest(document) the part without the content. True when
// every read returned ok and none threw; false when there was no plan or anything failed, and
// then the caller reads the part as a whole.
bool readInPieces(const char* data, size_t size, std::string_view uri, std::string_view local,
                  std::string_view child, const std::function<Status(const std::vector<std::string_view>&)>& readRest,
                  const std::function<Status(size_t, const std::vector<std::string_view>&)>& readPiece);

}  // namespace xml
}  // namespace korvo
