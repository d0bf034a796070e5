// The shared string table of an .xls book: the SST record with its Continue records, and the
// ExtSST index that follows it. Cells refer to strings by their index in the table; equal texts
// added through insert share one entry, found through a sparse hash map.
#pragma once

#include <cstdint>
#include <vector>

#include <google/sparse_hash_map>

#include "api/MemPool.h"
#include "biff/book/BookContext.h"
#include "biff/book/ExtString.h"

namespace korvo {

template <class C> class Xls;

// FNV-1 over the code points of the text (32-bit basis and prime carried in 64 bits).
template <class C>
struct ExtStringHash {
  size_t operator()(const ExtString<C>& s) const;
};

// Entries equal when text, the fExtSt and fRichSt bits and the runs agree; a string with a
// phonetic block equals nothing, not even itself, so it is never shared.
template <class C>
struct ExtStringEqual {
  bool operator()(const ExtString<C>& a, const ExtString<C>& b) const;
};

template <class C>
class StrMap {
public:
  StrMap();
  // Returns the stored index of an equal string unless force; otherwise appends the string,
  // points the map at the new index and sets added.
  uint32_t insert(const ExtString<C>& s, bool force, bool& added);
  // The index of an equal string, or false.
  bool find(const ExtString<C>& s, uint32_t& index);
  // Replaces the entry at index and re-points the map; "SST index is out of range" beyond the
  // table.
  void insert(uint32_t index, const ExtString<C>& s);
  // The entry at index; an index a file or caller got wrong throws "SST index is out of range"
  // rather than reading past the table.
  const ExtString<C>& extract(uint32_t index) const;
  uint32_t count() const { return static_cast<uint32_t>(entries_.size()); }
  // Gives back the spare capacity of a table that is complete (a loaded one).
  void compact();
  void reset();

private:
  // Makes the lookup map from the entries, the later of equal strings winning as when they
  // were inserted one by one. A loaded table is only read until a text is written, so the map
  // (about as large again as the entries) is made at the first lookup, not while loading.
  void buildIndex();

  std::vector<ExtString<C>> entries_;
  google::sparse_hash_map<ExtString<C>, uint32_t, ExtStringHash<C>, ExtStringEqual<C>> index_;
  bool indexed_ = false;  // index_ covers entries_
};

template <class C>
class SST {
public:
  SST() = default;
  void setBook(BookContextT<C>* book) { book_ = book; }
  void reset();

  // Adds the caller's text (null is the empty text) and counts one more reference; force makes a
  // new entry even when an equal string is stored. Returns the string's index.
  uint32_t insert(const C* text, bool force);
  // Puts a new text at an existing index; the counts do not change.
  void insert(uint32_t index, const C* text);
  // The text at index; "SST index is out of range" beyond the table.
  const wchar_t* extract(uint32_t index) const { return strings_.extract(index); }
  uint32_t count() const { return strings_.count(); }
  const ExtString<C>& entry(uint32_t index) const { return strings_.extract(index); }
  int32_t cstTotal() const { return cstTotal_; }
  int32_t cstUnique() const { return cstUnique_; }

  // Reads the body of an SST record of the given length and its Continue records; every string
  // keeps its file position as index. "SST size is incorrect" below 8 bytes, "SST: file is
  // corrupt" when the table ends before the count of strings it claims.
  void read(Xls<C>& xls, uint16_t length, MemPool* pool);
  // Writes the SST record and its Continue records in one pass, then patches their lengths.
  void write(Xls<C>& xls);
  void dump() const;

private:
  int32_t cstTotal_ = 0;
  int32_t cstUnique_ = 0;
  StrMap<C> strings_;
  BookContextT<C>* book_ = nullptr;
};

template <class C>
struct ISSTInf {
  uint32_t ib = 0;        // stream position of the bucket's first string
  uint16_t cbOffset = 0;  // its offset within its record
  uint16_t reserved = 0;

  long read(Xls<C>& xls, uint16_t& remaining);
  long write(Xls<C>& xls) const;
};

template <class C>
class ExtSST {
public:
  void reset() { entries_.clear(); }
  // Reads the body; entries run to the end of the record (the last may be cut short).
  void read(Xls<C>& xls, uint16_t length);
  // Writes the entries exactly as read (a new book: dsst 8, no entries).
  long write(Xls<C>& xls) const;
  void dump() const;

  uint16_t dsst() const { return dsst_; }
  const std::vector<ISSTInf<C>>& entries() const { return entries_; }

private:
  uint16_t dsst_ = 8;
  std::vector<ISSTInf<C>> entries_;
};

}  // namespace korvo
