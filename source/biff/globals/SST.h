// The shared string table of an .xls book: the SST record with its Continue records, and the
// ExtSST index that follows it. Cells refer to strings by their index in the table; equal texts
// added through insert share one entry, found through a hash table.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/MemPool.h"
#include "core/kverror.h"
#include "biff/globals/BookContext.h"
#include "biff/globals/StringPool.h"

namespace korvo {

class Xls;

template <class C>
class SST {
public:
  static constexpr uint16_t kId = 0x00FC;

  using Unit = typename StrMap<C>::Unit;

  SST() = default;
  void setBook(BookContextT<C>* book) { book_ = book; }
  void reset();

  // Adds the caller's text (null is the empty text) and counts one more reference; force makes a
  // new entry even when an equal string is stored. Returns the string's index. Text a char book
  // gets must be valid UTF-8; the conversion's error is thrown before anything changes.
  uint32_t insert(const C* text, bool force);
  // As insert(text, false), with formatting runs (each run's first character and font index);
  // no runs is the plain text.
  uint32_t insert(const C* text, const std::vector<FormatRun>& runs);
  // Puts a new text at an existing index; the counts do not change.
  void insert(uint32_t index, const C* text);
  // A caller's text made ready for insertion in two steps, so that a writer can hash it and
  // start loading the table memory its insertion reads (`prepare`) before its other work, and
  // still refuse bad UTF-8 (`check`, which converts only text that is not plain ASCII) after
  // its earlier checks. The text must outlive the value.
  struct Prepared {
    typename StrMap<C>::Key key;
    bool checked;
  };
  Prepared prepare(const C* text) const;
  void check(Prepared& text) const;
  uint32_t insert(const Prepared& text, bool force);
  void insert(uint32_t index, const Prepared& text);
  // The text at index in the book's form (UTF-8 or wide), valid until the book is reset;
  // "SST index is out of range" beyond the table.
  const Unit* text(uint32_t index) const { return strings_.text(strings_.at(index)); }
  // A wide copy of the text at index; "SST index is out of range" beyond the table.
  std::wstring extract(uint32_t index) const;
  uint32_t count() const { return strings_.count(); }
  // A copy of the entry at index for inspection, its text a wide copy in the book's pool.
  ExtString<C> entry(uint32_t index) const;
  int32_t cstTotal() const { return cstTotal_; }
  int32_t cstUnique() const { return cstUnique_; }

  // How many LabelSst records of the book's sheets name each entry, so that overwriting a string
  // cell knows in constant time whether another cell shares its entry. The sheets count their
  // records into a table that is not known (`referencesKnown` false) after a reset and after
  // `forgetReferences`; `addReference` and `dropReference` keep a known table up to date.
  bool referencesKnown() const { return refsKnown_; }
  // Starts a table of zero counts, to be filled by the sheets.
  void startReferences();
  void forgetReferences() { refsKnown_ = false; }
  void addReference(uint32_t index);
  void dropReference(uint32_t index);
  uint32_t references(uint32_t index) const { return index < refs_.size() ? refs_[index] : 0; }
  // The sum of all counts: the number of records counted.
  uint64_t referenceTotal() const { return refTotal_; }

  // Reads the body of an SST record of the given length and its Continue records; every string
  // keeps its file position as index. "SST size is incorrect" below 8 bytes, "SST: file is
  // corrupt" when the table ends before the count of strings it claims.
  void read(Xls& xls, uint16_t length, MemPool* pool);
  // Writes the SST record and its Continue records in one pass.
  void write(Xls& xls);
  void dump() const;

private:

  int32_t cstTotal_ = 0;
  int32_t cstUnique_ = 0;
  StrMap<C> strings_;
  BookContextT<C>* book_ = nullptr;
  std::vector<uint32_t> refs_;
  uint64_t refTotal_ = 0;
  bool refsKnown_ = false;
};

struct ISSTInf {
  uint32_t ib = 0;        // stream position of the bucket's first string
  uint16_t cbOffset = 0;  // its offset within its record
  uint16_t reserved = 0;

  long read(Xls& xls, uint16_t& remaining);
  long write(Xls& xls) const;
};

class ExtSST {
public:
  static constexpr uint16_t kId = 0x00FF;

  void reset() { entries_.clear(); }
  // Reads the body; entries run to the end of the record (the last may be cut short).
  void read(Xls& xls, uint16_t length);
  // Writes the entries exactly as read (a new book: dsst 8, no entries).
  long write(Xls& xls) const;
  void dump() const;

  uint16_t dsst() const { return dsst_; }
  const std::vector<ISSTInf>& entries() const { return entries_; }

private:
  uint16_t dsst_ = 8;
  std::vector<ISSTInf> entries_;
};

}  // namespace korvo
