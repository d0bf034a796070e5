// A comments part (the cell notes of one worksheet) parsed into its tree: reads the text of a
// cell's comment and appends new comments. The sheets of an .xlsx book do not use it: the book
// carries comments parts, with their VML drawings, as bytes and writes them back unchanged.
#pragma once

#include <cstddef>
#include <string>

#include "xml/book/XmlFile.h"
#include "xml/generated/Flavours.h"

namespace korvo {

template <class Tag>
class Comments : public XmlFile<typename Sml<Tag>::c_comments> {
public:
  using Base = XmlFile<typename Sml<Tag>::c_comments>;

  // A new part without authors and comments.
  Comments() = default;
  // The part parsed from `size` bytes; throws kverror "data is empty" for 0 bytes and kverror
  // with the XML layer's description for a part it refuses.
  Comments(const char* data, size_t size) : Base(data, size) {}

  // The text of every comment on the cell (zero-based row and column), in document order: a
  // comment's runs, or its plain `t`, joined without separators, since writers cut one text into
  // runs wherever the formatting changes. "$" markers in a comment's ref are ignored; a ref that
  // is not one cell of the grid names no cell. Empty when the cell has no comment.
  std::wstring readComment(int row, int col) const;

  // Appends a comment on the cell holding `value` as one run with empty run properties; the
  // characters XML cannot carry are stored in their "_xHHHH_" form, which readComment decodes.
  // Its authorId is 0, so a part without authors gets an empty author first. Throws kverror "row
  // must be in range 0-1048575" or "col must be in range 0-16383" (the row tested first); the
  // part is then unchanged.
  void writeComment(int row, int col, const std::wstring& value);
};

}  // namespace korvo
