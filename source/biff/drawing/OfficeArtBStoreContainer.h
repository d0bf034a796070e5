// The picture store of an .xls book (blip store container 0xF001): for each picture an entry
// (OfficeArtFBSE) followed by its picture record. It carries the book's picture operations:
// adding a picture from the bytes of an image file, counting and returning pictures, and the
// lookups through which sheets size, count and report the pictures they place.
//
// Numbering: a picture id counts entries from 0, a pib counts entries from 1 (id + 1), a
// picture index counts picture records from 0; in a store built here id and index coincide.
#pragma once

#include <vector>

#include "biff/drawing/OfficeArtFBSE.h"

namespace korvo {

class OfficeArtBStoreContainer {
public:
  OfficeArtBStoreContainer() = default;
  // Copies hold clones of every record, so each store owns records of its own.
  OfficeArtBStoreContainer(const OfficeArtBStoreContainer& other);
  OfficeArtBStoreContainer& operator=(const OfficeArtBStoreContainer& other);
  ~OfficeArtBStoreContainer() { free1(); }

  // Deletes every record.
  void free1();
  // An empty, present store with its own header (ver 15, instance 2, len 0).
  void reset();

  // Replaces the contents with the entries and picture records at the stream's position, with
  // or without the store's own header, up to the first record of another type or the end of
  // the drawing's data. More bytes than the file holds throw
  // "OfficeArtBStoreContainer: file is corrupt".
  u64 read(Xls& xls, u16& remaining);
  // The header (when the store has one) and every record; nothing when absent.
  u64 write(Xls& xls, u16& remaining);
  u64 size() const;

  // Adds a picture from the n bytes of an image file and returns its picture index (the number
  // getPicture takes). The kind comes from the checked header that pictureKind reads
  // (core/PictureHeader.h): PNG, JPEG, WMF, EMF or DIB/BMP. GIF, TIFF, anything else, or fewer
  // than 5 bytes, throws "unknown picture format" and changes nothing. Equal pictures are not
  // merged.
  int addPicture2(const char* bytes, unsigned int n);
  // Entries minus 1 (-1 for none).
  int calcId() const;
  // Number of picture records.
  int pictureSize() const;
  // The index-th picture record's bytes (valid while the store holds the record; a compressed
  // metafile inflated, at most its cbSize bytes) and its PictureType; "index is out of range" for no such record, "unknown picture format" for a
  // record of another class.
  int getPicture(int index, const char** bytes, unsigned int* n) const;
  // Position in `records` of the record after the pib-th entry; "pictureId is out of range"
  // when there is none.
  int picIdx(int pib) const;
  // One more reference on the pib-th entry (picIdx's failure for a bad pib).
  void addPicRef(int pib);
  // The pib of the entry that the index-th picture record follows (the number a picture shape
  // stores); "index is out of range" for no such picture or one without its entry.
  int indexToPib(int index) const;
  // Picture index of the picture record following the pib-th entry; -1 when there is none.
  int pibToIndex(int pib) const;

  std::vector<OfficeArtRecordBase*> records;
  bool hasHeader = true;
  bool absent = false;
  OfficeArtRecordHeader header{15, 2, OfficeArtType::kBStoreContainer, 0};

private:
  // pibToIndex's answers by pib, for records[0, scanned_): the store only grows at its end
  // between two free1 calls (which forget them), so the records past scanned_ are read once
  // each, and reading every picture of a sheet does not walk the store once per picture.
  mutable std::vector<int> indexOfPib_;
  mutable size_t scanned_ = 0;
  mutable int scanEntries_ = 0;
  mutable int scanPictures_ = 0;
  void forgetIndexes() const;
};

}  // namespace korvo
