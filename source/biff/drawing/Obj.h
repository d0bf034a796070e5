// The object records kept after each fragment of a sheet drawing (`ObjBase`), and the Obj record
// (0x005D): the object's type and id, then the sub-records its type calls for.
//
// A record read from a file keeps its bytes and is written back from them as long as nothing
// changed it: trailing bytes, short bodies and sub-records the model does not hold all come back
// as they were. A record built or changed by the library is written from its fields.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "biff/stream/Xls.h"


namespace korvo {

class ObjBase {
public:
  virtual ~ObjBase() = default;
  // Reads the body of a record whose header the caller read (`len` its data size), with any
  // records that belong to it; returns the bytes of the body taken.
  virtual u64 read(Xls& xls, u16 len) = 0;
  // Writes the record(s); returns the bytes written, headers included.
  virtual u64 write(Xls& xls) = 0;
  virtual ObjBase* clone() const = 0;
};

// A formula of an object, cbFmla then its bytes, never parsed.
struct ObjFmla {
  std::string bytes;
};

// The Obj record. The fields are those of the sub-records the library reads or sets; `raw` is
// the record's body as read, written back while `changed` is false.
class Obj : public ObjBase {
public:
  static constexpr u16 kId = 0x005D;
  // Object types.
  enum : u16 { kGroup = 0, kChart = 5, kButton = 7, kPicture = 8, kCheckBox = 11, kRadioButton = 12,
               kEditBox = 13, kLabel = 14, kSpinner = 16, kScrollBar = 17, kListBox = 18, kGroupBox = 19,
               kDropDown = 20, kNote = 25 };
  // The sub-record a note's object carries (FtNts): its type and its size after ft and cb.
  static constexpr u16 kFtNts = 0x000D;
  static constexpr u16 kFtNtsSize = 22;

  // A new picture object with the given id (body of 38 bytes).
  explicit Obj(u16 id = 0);

  // Parses the body; a sub-record that does not fit in it fails with "error in record Obj" or
  // the sub-record's own message ("error in record FtLbsData", "error in record ObjFmla", ...).
  u64 read(Xls& xls, u16 len) override;
  u64 write(Xls& xls) override;
  ObjBase* clone() const override { return new Obj(*this); }
  // Body bytes that `write` produces.
  u64 size() const;
  // Parses a body held in memory (what `read` does after taking the bytes).
  void parse(const std::string& body);

  // FtCmo.
  u16 ot = kPicture, id = 0, flags = 0x6011;
  // The sub-records after FtCmo as the model holds them, each kept as its bytes (ft and cb
  // included): group, picture format and flags, check box, radio button, scroll settings, note.
  std::string cmoRest;        // unused8-10 of FtCmo (12 bytes)
  std::string fixedParts;     // FtGmo / FtCf + FtPioGrbit / FtCbls + FtRbo / FtSbs / FtNts
  std::string macro;          // FtMacro with its formula, when there is one
  std::string pictFmla;       // FtPictFmla, when there is one
  std::string linkFmla;       // ObjLinkFmla, when there is one
  std::string controlData;    // FtCblsData, FtRboData, FtEdoData, FtLbsData
  std::string gbo;            // FtGboData
  bool endsAfterFmla = false, endsAfterData = false, ntsAbsent = false;
  u32 reserved = 0;

  std::string raw;  // the body as read
  bool changed = true;
};

}  // namespace korvo
