// The text side of drawing objects: the TxO record (0x01B6) with the text and its formatting runs
// in the Continue records after it, and the Note record (0x001C) that ties a cell to its
// comment's object (or, in a BIFF5 file, holds the comment text itself).
//
// Records read from a file keep their bytes and are written back from them while unchanged.
#pragma once

#include <string>
#include <vector>

#include "biff/stream/Biff.h"
#include "biff/drawing/Obj.h"

namespace korvo {

class TextObject : public ObjBase {
public:
  static constexpr u16 kId = 0x01B6;
  // One formatting run: the first character it formats and its font.
  struct Run {
    u16 ich = 0, ifnt = 0, unused1 = 0, unused2 = 0;
  };

  // A new text object (grbit 0x0212) behind an object of type `ownerType`.
  explicit TextObject(u16 ownerType = 0) : ownerType(ownerType) {}

  // Reads the TxO body, then, when it has text, exactly the Continue records of its text and of
  // its runs (runs may span records). A field past the body, or a record other than Continue
  // where text or runs go on: "error in record TextObject". Returns the body's bytes.
  u64 read(Xls& xls, u16 len) override;
  u64 write(Xls& xls) override;
  ObjBase* clone() const override { return new TextObject(*this); }

  // Makes `text` (UTF-16 units, a character beyond 16 bits as its surrogate pair) the object's
  // text, two-byte characters, with one run in font 5. Over 32,767 units:
  // "error in record TextObject", nothing changed.
  void setText(const std::u16string& text);

  u16 ownerType = 0;
  u16 grbit = 0x0212, rot = 0;
  // The reserved words, or behind a form control (owner types 0, 5, 7, 11, 12, 14) its control
  // settings: six bytes either way, kept as they are.
  char controlInfo[6] = {};
  u16 cchText = 0, cbRuns = 0, ifntEmpty = 0;
  std::string fmla;          // cbFmla and the formula bytes
  std::u16string text;
  bool wide = true;          // written with two-byte characters (else one byte where all fit)
  std::vector<Run> runs;     // the last run (the text's length) included

  std::vector<Biff> raw;     // the TxO record and its Continue records as read
  bool changed = true;
};

// The Note record of a cell comment.
class NoteSh {
public:
  static constexpr u16 kId = 0x001C;
  // Reads the body of a Note record whose header the caller read. `biff5` selects the BIFF5
  // form (row, col, then the text); a body that ends inside a field fails with "error in
  // record NoteSh".
  void read(Xls& xls, u16 size, bool biff5);
  // The BIFF8 form: the bytes as read while unchanged, else from the fields.
  u64 write(Xls& xls) const;

  u16 row = 0, col = 0, grbit = 0, idObj = 0;
  std::string author;     // stAuthor as in the file: cch, option byte, characters
  u8 trailing = 0;
  bool biff5 = false;
  std::string biff5Text;  // the BIFF5 form's text, 8-bit characters

  std::string raw;        // the BIFF8 body as read
  bool changed = true;
};

}  // namespace korvo
