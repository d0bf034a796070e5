// The OLE2 compound file that holds an .xls workbook stream: header, DIFAT, FAT, miniFAT,
// directory and streams.
//
// Loading reads the tables and the directory, finds the workbook entry and then delivers the
// workbook stream's chain in runs of sectors to the record stream (`Xls`), which owns this
// object; every other stream is kept as bytes for writing back. Saving takes the workbook
// stream as written by the record stream right after a one-sector placeholder of the header,
// and `layOut` puts a complete compound file around it (version 3, 512-byte sectors), laid out
// afresh: nothing of the loaded file's sector placement is reused.
//
// Every count, sector number and size taken from a file is checked against the bytes the file
// really has before it is used to allocate, index or loop; damage ends in `kverror`.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "biff/stream/LargePageAllocator.h"
#include "core/LittleEndian.h"

namespace korvo {

// Special sector numbers of the compound file.
inline constexpr u32 FREESECT = 0xFFFFFFFFu;
inline constexpr u32 ENDOFCHAIN = 0xFFFFFFFEu;
inline constexpr u32 FATSECT = 0xFFFFFFFDu;
inline constexpr u32 DIFSECT = 0xFFFFFFFCu;
inline constexpr u32 NOSTREAM = 0xFFFFFFFFu;

// Workbook streams below this size live in the mini stream of a file read; a file written
// pads its workbook stream up to it.
inline constexpr u32 kMiniStreamLimit = 4096;

// The 512-byte compound-file header, field by field as it lies in the file.
class CompoundFileHeader {
public:
  static constexpr int kHeaderDifatEntries = 109;

  CompoundFileHeader() { reset(); }
  // The values of a fresh version 3 file with 512-byte sectors and no tables yet.
  void reset();
  // Reads the signature ("invalid file format" when it differs) and then every other field,
  // adding the bytes read to `counter`. Takes the other fields as read; the caller checks them.
  void read(std::iostream& stream, u32& counter);
  // Writes the 512 bytes at the stream's write position.
  void write(std::iostream& stream) const;

  u8 signature[8];
  u8 clsid[16];
  u16 minorVersion;
  u16 majorVersion;
  u16 byteOrder;
  u16 sectorShift;
  u16 miniSectorShift;
  u8 reserved[6];
  u32 numDirSectors;
  u32 numFatSectors;
  u32 firstDirSectorLocation;
  u32 transactionSignature;
  u32 miniStreamCutoff;
  u32 miniFatSectorLocation;
  u32 numMiniFatSectors;
  u32 firstDifatSectorLocation;
  u32 numDifatSectors;
  u32 difat[kHeaderDifatEntries];
};

// One 128-byte directory entry.
class DirEntry {
public:
  static constexpr int kNameUnits = 32;
  static constexpr long kSize = 128;

  // Leaves the fields uninitialised: entries are filled by reading.
  DirEntry() = default;
  // A fresh entry named `newName` (fewer than 32 characters) of the given type, black, without
  // siblings, with the given child and no data.
  DirEntry(const wchar_t* newName, u8 newType, u32 newChild);

  // Reads one entry; returns the bytes read (128 for a whole entry).
  long read(std::iostream& stream);
  // Writes the entry's 128 bytes (each name unit cut to its low 16 bits).
  void write(std::iostream& stream) const;
  // The name up to its first zero unit (all 32 units when there is none).
  std::wstring nameText() const;

  wchar_t name[kNameUnits];
  u16 length;
  u8 type;
  u8 color;
  u32 leftSiblingID;
  u32 rightSiblingID;
  u32 childID;
  u8 clsid[16];
  u32 state;
  u64 creationTime;
  u64 modifiedTime;
  u32 startingSectorLocation;
  u64 streamSize;
};

// True when the entry is named "Workbook" / "Book" (BIFF5), without regard to case.
bool isWorkbook(const DirEntry& entry);
bool isBook(const DirEntry& entry);
// Debugging print of every field, one per line.
std::wostream& operator<<(std::wostream& out, const DirEntry& entry);

class CompoundFile {
public:
  // Bytes of the workbook stream's chain as read. A chain handed off whole holds megabytes of
  // records read once: large pages make filling it a few page faults instead of one per 4 KiB.
  using Window = std::basic_string<char, std::char_traits<char>, LargePageAllocator<char>>;

  CompoundFile();
  CompoundFile(const CompoundFile&) = delete;
  CompoundFile& operator=(const CompoundFile&) = delete;

  // Starts over. With `newFile` the directory becomes "Root Entry" + "Workbook" and nothing is
  // kept; without it (saving a loaded book again) the directory and kept streams stay.
  void reset(bool newFile);
  // The byte stream worked on; not owned.
  void setStream(std::iostream* stream) { stream_ = stream; }
  std::iostream* stream() const { return stream_; }
  // Measures the input: seeks to its end, notes the position as the file size, seeks to 0.
  void calcFileSize();
  u32 fileSize() const { return fileSize_; }
  // A stream handed off keeps the size of the file it came from, which bounds its lengths.
  void setFileSize(u32 size) { fileSize_ = size; }

  // ---- loading ----

  // Opens the file: header, DIFAT, FAT, miniFAT, directory and workbook entry, and puts the
  // chain cursor on the workbook stream's first sector. `counter` adds up the table bytes read.
  void open(u32& counter);
  // Appends the next runs of the workbook stream's chain (whole sectors, at least `want` bytes
  // unless the chain ends first) to `in` at `end`, advancing `end` over what was read. A chain
  // that breaks throws, with `end` past the bytes read before the break; a file that ends inside
  // the chain ends it quietly. Once the chain has ended, `chainDone` is true.
  void readChain(Window& in, size_t& end, size_t want);
  bool chainDone() const { return chainDone_; }
  // Copies every stream other than the workbook into the kept-stream map, for writing back:
  // big ones from their sectors, small ones out of the root's mini stream. A stream that is
  // empty or has no chain is not kept; a chain that breaks or loops throws.
  void readSections();
  // A workbook stream read from a BIFF5 file's "Book" entry is named "Workbook", as its BIFF8
  // content requires; the storage's tree of entries is rebuilt for the new name's order.
  // Nothing changes when the entry already is "Workbook" or the root holds one besides.
  void nameWorkbookStream();

  // ---- saving ----

  // Writes one sector of zero bytes, the placeholder of the header, at the start of the output;
  // the workbook stream follows it at `workbookOffset`.
  void writePlaceholder();
  u32 workbookOffset() const { return sectorSize_; }
  // Lays out the file around a workbook stream of `workbookBytes` bytes already written at
  // `workbookOffset`, with the output positioned after its last byte: pads it to whole sectors,
  // then writes a new mini stream holding the small kept streams, the big kept streams, the
  // miniFAT, DIFAT, FAT and directory, and the header at offset 0. Every chain is one new
  // contiguous run; stream entries without kept bytes are written empty.
  void layOut(u32 workbookBytes);
  // Pads the stream just written (byteCount bytes) to whole sectors; returns its sector count.
  u32 writeTail(u32 byteCount, int fill = 0);

  // Stream size of the workbook entry.
  u32 workbookSize() const;
  // Debugging print of the DIFAT, FAT and directory to the wide standard output.
  void dump() const;

  const CompoundFileHeader& header() const { return header_; }
  const std::vector<u32>& difat() const { return difat_; }
  const std::vector<u32>& fat() const { return fat_; }
  const std::vector<u32>& miniFat() const { return miniFat_; }
  const std::vector<DirEntry>& directory() const { return dir_; }
  // Index of the workbook stream's directory entry.
  u32 workbookEntry() const { return workbookEntry_; }
  // Kept streams (every stream but the workbook) by directory index.
  const std::map<u32, std::string>& keptStreams() const { return kept_; }

private:
  void loadDifat(u32& counter);
  void loadFat(u32& counter);
  void loadMiniFat(u32& counter);
  void loadDir(u32& counter);
  void setWorkbookEntry();
  void goSector(u32 sector);
  void goMiniSector(u32 miniSector);
  // One step along a FAT / miniFAT chain, checked for a number outside the table, a special
  // value and (through `steps`) a chain longer than the table, i.e. a loop.
  u32 nextSector(u32 sector, u32& steps) const;
  u32 nextMiniSector(u32 miniSector, u32& steps) const;
  // Sectors the file holds (a partial last sector counts).
  u32 sectorsInFile() const;
  bool sectorInFile(u32 sector) const;
  // Reads n bytes at the stream's read position; clears the stream's state after a short read.
  long rawRead(char* buf, long n);
  // Reads the whole chain of a kept stream, marking its sectors in `seen`.
  std::string readWholeStream(u32 start, u32 size, std::vector<bool>& seen) const;
  // Reads a small stream's miniFAT chain out of the mini stream's bytes.
  std::string readMiniStream(const std::string& miniStream, u32 start, u32 size) const;

  std::iostream* stream_ = nullptr;
  u32 fileSize_ = 0;
  CompoundFileHeader header_;
  u32 sectorSize_ = 512;
  u32 miniSectorSize_ = 64;
  std::vector<u32> difat_;
  std::vector<u32> fat_;
  std::vector<u32> miniFat_;
  std::vector<DirEntry> dir_;
  u32 workbookEntry_ = 1;
  std::map<u32, std::string> kept_;

  // The workbook stream's chain: where it lives and how far it has been read.
  bool mini_ = false;  // the workbook stream lives in the mini stream
  std::vector<u32> miniStreamSectors_;  // the root's chain, listed on first use
  u32 chainSector_ = ENDOFCHAIN;  // next sector of the chain to read
  u32 chainSteps_ = 0;
  bool chainDone_ = true;
};

}  // namespace korvo
