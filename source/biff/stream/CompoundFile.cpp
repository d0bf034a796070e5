/*
 * Loads and saves the sector structure of an OLE compound file whose main content is one workbook
 * stream. To load, `open` reads the header, DIFAT, FAT, miniFAT and directory in that order, since
 * the later tables are located through the earlier ones, and `calcFileSize` must run first because
 * the bounds checks rest on its result. `readChain` then hands out the workbook bytes on demand,
 * while `readSections` copies the other streams into `kept_`, which needs the loaded tables and
 * the attached stream. To save, `reset` returns to 512-byte sectors and detaches the stream; on a
 * new one, `writePlaceholder` reserves the header's place and `layOut` appends the rest behind the
 * workbook bytes. The members share one stream position, so reads seek before they use it.
 */
#include "biff/stream/CompoundFile.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <iomanip>
#include <iostream>
#include <string>
#include <type_traits>

#include "core/TextConv.h"
#include "core/kverror.h"

namespace korvo {

namespace {

// Also thrown by `layOut` when no stream is attached or when the finished file would pass the
// 32-bit size limit.
const char* const kWriteError = "stream error, perhaps it's too small writing buffer";
// A sector chain that leaves the file or loops: of the workbook stream, or of a stream kept
// beside it.
const char* const kReadCorrupt = "compound file is corrupt: the workbook stream's sector chain is broken";
const char* const kSectionsCorrupt = "compound file is corrupt: the sector chain of another stream is broken";
// `layOut` computes with these sizes even when the loaded file had 4096-byte sectors. One FAT
// sector then holds 512 / 4 = 128 entries and describes 128 * 512 = 65536 bytes of the file.
constexpr u32 kWriteSectorSize = 512;
constexpr u32 kWriteEntriesPerSector = kWriteSectorSize / 4;
constexpr u32 kWriteMiniSectorSize = 64;

// Writes bytes and fails with the write error when the stream is no longer good.
void checkedWrite(std::iostream& stream, const char* data, size_t n) {
  // With n = 0 nothing is written, but the stream state is still tested, so a failure left by an
  // earlier write surfaces here too.
  if (n > 0) stream.write(data, static_cast<std::streamsize>(n));
  if (!stream.good()) throw kverror(kWriteError);
}

// Writes one value little-endian, failing as `checkedWrite` does.
template <class T>
void writeLE(std::iostream& stream, T value) {
  char b[sizeof(T)];
  le::put<T>(b, value);
  checkedWrite(stream, b, sizeof b);
}

std::string number(u64 n) { return std::to_string(n); }

// Rounds the quotient up: 513 bytes in 512-byte units give 2, and 0 bytes give 0. b must not be
// zero. The sum is formed in 64 bits, but the result is cut to 32.
u32 ceilDiv(u64 a, u64 b) { return static_cast<u32>((a + b - 1) / b); }

}  // namespace

// ---------------------------------------------------------------- XlsHeader

void CompoundFileHeader::reset() {
  // `read` compares the file with the `signature` member, not with this array, so the member must
  // already hold these bytes when reading starts.
  static const u8 kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(signature, kSignature, 8);
  std::memset(clsid, 0, sizeof clsid);
  minorVersion = 0x003E;
  majorVersion = 3;
  byteOrder = 0xFFFE;
  // The sizes are stored as powers of two: 1 << 9 = 512 bytes for a sector and 1 << 6 = 64 bytes
  // for a mini sector.
  sectorShift = 9;
  miniSectorShift = 6;
  std::memset(reserved, 0, sizeof reserved);
  // Version 3 files keep this count at zero. `loadDir` therefore finds the directory's length by
  // walking its chain in the FAT.
  numDirSectors = 0;
  numFatSectors = 0;
  firstDirSectorLocation = ENDOFCHAIN;
  transactionSignature = 0;
  miniStreamCutoff = 4096;
  miniFatSectorLocation = ENDOFCHAIN;
  numMiniFatSectors = 0;
  firstDifatSectorLocation = ENDOFCHAIN;
  numDifatSectors = 0;
  // FREESECT marks an unused slot; `loadFat` counts every other value as the location of a FAT
  // sector.
  for (u32& d : difat) d = FREESECT;
}

namespace {

// One field of the 512-byte header: its offset in the file, the width of one value (1 for
// bytes kept as they are, 2 or 4 for a little-endian number), how many values follow one
// another, and where the member sits in CompoundFileHeader. Reading and writing both walk this
// one table, so the two cannot disagree about the layout.
struct HeaderField {
  u16 offset;
  u8 width;
  u16 count;
  size_t member;
};

// Takes width and count from the member's declared type: `difat` gives its element size, 4, and
// its number of elements, 109, while a plain number gives a count of 1. Changing a member's type
// thus changes the table, and the check below stops the build if the fields no longer line up.
#define KORVO_HEADER_FIELD(at, name)                                                          \
  HeaderField {                                                                               \
    at, u8(sizeof(std::remove_all_extents_t<decltype(CompoundFileHeader::name)>)),            \
        u16(sizeof(CompoundFileHeader::name) /                                                \
            sizeof(std::remove_all_extents_t<decltype(CompoundFileHeader::name)>)),           \
        offsetof(CompoundFileHeader, name)                                                    \
  }

static_assert(std::is_standard_layout<CompoundFileHeader>::value, "header fields are found by offsetof");

constexpr HeaderField kHeaderFields[] = {
    KORVO_HEADER_FIELD(0, signature),
    KORVO_HEADER_FIELD(8, clsid),
    KORVO_HEADER_FIELD(24, minorVersion),
    KORVO_HEADER_FIELD(26, majorVersion),
    KORVO_HEADER_FIELD(28, byteOrder),
    KORVO_HEADER_FIELD(30, sectorShift),
    KORVO_HEADER_FIELD(32, miniSectorShift),
    KORVO_HEADER_FIELD(34, reserved),
    KORVO_HEADER_FIELD(40, numDirSectors),
    KORVO_HEADER_FIELD(44, numFatSectors),
    KORVO_HEADER_FIELD(48, firstDirSectorLocation),
    KORVO_HEADER_FIELD(52, transactionSignature),
    KORVO_HEADER_FIELD(56, miniStreamCutoff),
    KORVO_HEADER_FIELD(60, miniFatSectorLocation),
    KORVO_HEADER_FIELD(64, numMiniFatSectors),
    KORVO_HEADER_FIELD(68, firstDifatSectorLocation),
    KORVO_HEADER_FIELD(72, numDifatSectors),
    KORVO_HEADER_FIELD(76, difat),
};
#undef KORVO_HEADER_FIELD

// The fields follow one another without a gap and fill exactly the 512 bytes.
constexpr bool headerFieldsTile() {
  u32 at = 0;
  // For example, `clsid` must start at 8, where the 8 signature bytes end, and `difat` at 76, from
  // where its 109 * 4 = 436 bytes reach 512.
  for (const HeaderField& f : kHeaderFields) {
    if (f.offset != at) return false;
    at += u32(f.width) * f.count;
  }
  return at == 512;
}
static_assert(headerFieldsTile(), "the header fields must cover the 512 bytes in order");

}  // namespace

void CompoundFileHeader::read(std::iostream& stream, u32& counter) {
  char b[512];
  // The signature is read on its own, so a file of another kind is refused after 8 bytes and the
  // counter has not moved.
  stream.read(b, 8);
  if (stream.gcount() != 8 || std::memcmp(b, signature, 8) != 0) {
    // A short read leaves the end and fail bits set, which would block later reads; they are
    // cleared so that the stream stays usable after the exception.
    stream.clear();
    throw kverror("invalid file format");
  }
  counter += 8;
  stream.read(b + 8, 504);
  if (stream.gcount() != 504) {
    stream.clear();
    throw kverror("invalid file format");
  }
  counter += 504;
  char* base = reinterpret_cast<char*>(this);
  for (const HeaderField& f : kHeaderFields) {
    for (u16 i = 0; i < f.count; ++i) {
      const char* from = b + f.offset + size_t(i) * f.width;
      char* to = base + f.member + size_t(i) * f.width;
      // Numbers pass through a local value and `memcpy`: this converts the byte order and avoids
      // reading or writing a member through a pointer of the wrong type.
      if (f.width == 2) {
        const u16 v = le::get<u16>(from);
        std::memcpy(to, &v, 2);
      } else if (f.width == 4) {
        const u32 v = le::get<u32>(from);
        std::memcpy(to, &v, 4);
      } else {
        *to = *from;
      }
    }
  }
}

void CompoundFileHeader::write(std::iostream& stream) const {
  // Needs no initial value: the fields cover all 512 bytes, as `headerFieldsTile` proves, so each
  // byte is set before the buffer is written.
  char b[512];
  const char* base = reinterpret_cast<const char*>(this);
  for (const HeaderField& f : kHeaderFields) {
    for (u16 i = 0; i < f.count; ++i) {
      const char* from = base + f.member + size_t(i) * f.width;
      char* to = b + f.offset + size_t(i) * f.width;
      if (f.width == 2) {
        u16 v;
        std::memcpy(&v, from, 2);
        le::put<u16>(to, v);
      } else if (f.width == 4) {
        u32 v;
        std::memcpy(&v, from, 4);
        le::put<u32>(to, v);
      } else {
        *to = *from;
      }
    }
  }
  checkedWrite(stream, b, sizeof b);
}

// ---------------------------------------------------------------- DirEntry

DirEntry::DirEntry(const wchar_t* newName, u8 newType, u32 newChild) {
  if (!newName) throw kverror("DirEntry::DirEntry(): incorrect name");
  size_t n = std::wcslen(newName);
  // One unit is reserved for the terminating zero, so a name of exactly `kNameUnits` characters is
  // refused too.
  if (n >= static_cast<size_t>(kNameUnits))
    throw kverror("DirEntry::DirEntry(): newName is too big (length must be less 32)");
  std::fill(std::begin(name), std::end(name), L'\0');
  std::copy(newName, newName + n, name);
  // The length is in bytes and includes the terminating zero: "Workbook" gives (8 + 1) * 2 = 18,
  // and an empty name gives 2.
  length = static_cast<u16>((n + 1) * 2);
  type = newType;
  // Black, and without siblings below: a lone entry is a valid red-black tree. Linking it under a
  // parent is left to the caller.
  color = 1;
  leftSiblingID = NOSTREAM;
  rightSiblingID = NOSTREAM;
  childID = newChild;
  std::memset(clsid, 0, sizeof clsid);
  state = 0;
  creationTime = 0;
  modifiedTime = 0;
  startingSectorLocation = ENDOFCHAIN;
  streamSize = 0;
}

long DirEntry::read(std::iostream& stream) {
  // Zero-filled, so that after a short read the missing fields decode as zeros and not as stack
  // contents. The caller has to compare the returned count with `kSize` to notice it.
  char b[kSize] = {};
  stream.read(b, kSize);
  long got = static_cast<long>(stream.gcount());
  if (got < kSize) stream.clear();
  for (int i = 0; i < kNameUnits; ++i) name[i] = static_cast<wchar_t>(le::get<u16>(b + 2 * i));
  length = le::get<u16>(b + 64);
  type = static_cast<u8>(b[66]);
  color = static_cast<u8>(b[67]);
  leftSiblingID = le::get<u32>(b + 68);
  rightSiblingID = le::get<u32>(b + 72);
  childID = le::get<u32>(b + 76);
  std::memcpy(clsid, b + 80, 16);
  state = le::get<u32>(b + 96);
  creationTime = le::get<u64>(b + 100);
  modifiedTime = le::get<u64>(b + 108);
  startingSectorLocation = le::get<u32>(b + 116);
  // Version 3 files may hold garbage in the high half of the size.
  streamSize = le::get<u32>(b + 120);
  return got;
}

void DirEntry::write(std::iostream& stream) const {
  // `wchar_t` is 4 bytes wide on some platforms, while the file stores 2-byte units, so each
  // character is cut to its low 16 bits. The order and widths of the writes from here on must
  // match the offsets used in `read`.
  for (wchar_t c : name) writeLE(stream, static_cast<u16>(static_cast<u32>(c) & 0xFFFF));
  writeLE(stream, length);
  writeLE(stream, type);
  writeLE(stream, color);
  writeLE(stream, leftSiblingID);
  writeLE(stream, rightSiblingID);
  writeLE(stream, childID);
  checkedWrite(stream, reinterpret_cast<const char*>(clsid), 16);
  writeLE(stream, state);
  writeLE(stream, creationTime);
  writeLE(stream, modifiedTime);
  writeLE(stream, startingSectorLocation);
  writeLE(stream, streamSize);
}

std::wstring DirEntry::nameText() const {
  // The stored `length` is not consulted. The name ends at the first zero unit, or after
  // `kNameUnits` units when a damaged entry has no zero.
  int n = 0;
  while (n < kNameUnits && name[n] != L'\0') ++n;
  return std::wstring(name, name + n);
}

// Excel 97 and later name their stream Workbook, Excel 5 and 95 name theirs Book.
// `setWorkbookEntry` prefers the first when a file holds both.
bool isWorkbook(const DirEntry& entry) { return sicmp(entry.nameText(), std::wstring(L"Workbook")); }
bool isBook(const DirEntry& entry) { return sicmp(entry.nameText(), std::wstring(L"Book")); }

std::wostream& operator<<(std::wostream& out, const DirEntry& e) {
  out << L"[DirEntry]\n";
  out << L"name: " << e.nameText() << L"\n";
  out << L"length: " << e.length << L"\n";
  out << L"type: " << static_cast<unsigned>(e.type) << L"\n";
  out << L"color: " << static_cast<unsigned>(e.color) << L"\n";
  out << L"leftSiblingID: " << e.leftSiblingID << L"\n";
  out << L"rightSiblingID: " << e.rightSiblingID << L"\n";
  out << L"childID: " << e.childID << L"\n";
  out << L"clsid: ";
  // The width applies to one output only and is set again for each byte, whereas `hex` stays in
  // force until `dec` after the loop.
  for (u8 b : e.clsid) out << std::hex << std::setw(2) << std::setfill(L'0') << unsigned(b);
  out << std::dec << L"\n";
  out << L"state: " << e.state << L"\n";
  out << L"creationTime: " << e.creationTime << L"\n";
  out << L"modifiedTime: " << e.modifiedTime << L"\n";
  out << L"startingSectorLocation: " << e.startingSectorLocation << L"\n";
  out << L"streamSize: " << e.streamSize << L"\n";
  return out;
}

// ---------------------------------------------------------------- CompoundFile

CompoundFile::CompoundFile() {
  difat_.assign(CompoundFileHeader::kHeaderDifatEntries, FREESECT);
}

void CompoundFile::reset(bool newFile) {
  // Both cases return to 512-byte sectors, whatever the loaded file used. `layOut` numbers sectors
  // by 512 bytes and `writeTail` pads to `sectorSize_`, so a different value here would shift the
  // data away from the locations in the tables.
  header_.reset();
  sectorSize_ = 1u << header_.sectorShift;
  miniSectorSize_ = 1u << header_.miniSectorShift;
  difat_.assign(CompoundFileHeader::kHeaderDifatEntries, FREESECT);
  if (newFile) {
    dir_.clear();
    // The last argument is the root's child: 1 is the index that the Workbook entry gets on the
    // next line, so the order of the two must stay.
    dir_.emplace_back(L"Root Entry", u8(5), u32(1));
    dir_.emplace_back(L"Workbook", u8(2), NOSTREAM);
    workbookEntry_ = 1;
    kept_.clear();
    miniFat_.clear();
  } else {
    // A loaded directory and its kept streams survive, so that saving can write them back. The
    // entry is looked up again, and a directory without a workbook throws before the stream is
    // detached.
    setWorkbookEntry();
  }
  stream_ = nullptr;
  mini_ = false;
  miniStreamSectors_.clear();
  chainSector_ = ENDOFCHAIN;
  // Marks the chain as used up, so `readChain` delivers nothing until `open` has set a new start.
  chainDone_ = true;
}

void CompoundFile::calcFileSize() {
  fileSize_ = 0;
  if (!stream_) return;
  stream_->clear();
  stream_->seekg(0, std::ios::end);
  std::streamoff end = stream_->tellg();
  // A failed `tellg` returns -1 and leaves the size 0, which `open` refuses. Larger files are
  // capped at the 32-bit maximum instead of wrapping round to a small size.
  if (end > 0) fileSize_ = end > std::streamoff(0xFFFFFFFF) ? 0xFFFFFFFFu : static_cast<u32>(end);
  stream_->clear();
  stream_->seekg(0);
}

u32 CompoundFile::sectorsInFile() const {
  // The header occupies the place of one sector, and a partial last sector counts as one: 1600
  // bytes with 512-byte sectors leave 1088, which gives sectors 0 to 2.
  if (fileSize_ <= sectorSize_) return 0;
  return ceilDiv(u64(fileSize_) - sectorSize_, sectorSize_);
}

bool CompoundFile::sectorInFile(u32 sector) const {
  return sector < sectorsInFile();
}

long CompoundFile::rawRead(char* buf, long n) {
  stream_->read(buf, n);
  long got = static_cast<long>(stream_->gcount());
  // The shortfall is reported through the return value only; the error bits are cleared because
  // they would make the next read fail.
  if (got < n) stream_->clear();
  return got;
}

// Adds n table bytes to the counter; a total beyond the file means the tables claim more than
// the file holds.
static void addCount(u32& counter, u32 n, u32 fileSize, const char* message) {
  // Added in 64 bits, so that a sum beyond 32 bits is caught and does not wrap below the file
  // size.
  if (u64(counter) + n > fileSize) throw kverror(message);
  counter += n;
}

void CompoundFile::open(u32& counter) {
  if (!stream_) throw kverror("readHeader: file is corrupt (size < 512 bytes)");
  if (fileSize_ < 512) throw kverror("readHeader: file is corrupt (size < 512 bytes)");
  stream_->clear();
  stream_->seekg(0);
  header_.read(*stream_, counter);
  // Sector sizes beyond these make offsets and table sizes meaningless.
  if ((header_.sectorShift != 9 && header_.sectorShift != 12) || header_.miniSectorShift != 6)
    throw kverror("compound file header is corrupt: unknown sector size");
  sectorSize_ = 1u << header_.sectorShift;
  miniSectorSize_ = 1u << header_.miniSectorShift;
  kept_.clear();
  // `goMiniSector` builds this list only when it is empty, so entries from a file opened earlier
  // would be taken for this one's.
  miniStreamSectors_.clear();

  loadDifat(counter);
  loadFat(counter);
  loadMiniFat(counter);
  loadDir(counter);
  setWorkbookEntry();

  const DirEntry& wb = dir_[workbookEntry_];
  u32 sector = wb.startingSectorLocation;
  if (sector == ENDOFCHAIN) throw kverror("Xls::read(): workbook stream is empty");
  const u32 size = static_cast<u32>(wb.streamSize);
  // A stream below the limit lives in 64-byte mini sectors inside the root's stream. Its starting
  // location is then an index into the miniFAT, not a sector of the file, hence the separate way
  // to go there.
  if (size >= kMiniStreamLimit) {
    mini_ = false;
    // Skips table sectors a writer may have put ahead of the stream; a stream that fits in one
    // sector legitimately ends its chain there.
    if (size > sectorSize_) {
      for (;;) {
        if (sector >= fat_.size()) throw kverror(kReadCorrupt);
        if (fat_[sector] < FATSECT) break;
        ++sector;
      }
    }
    goSector(sector);
  } else {
    mini_ = true;
    goMiniSector(sector);
  }
  // The hand-over to `readChain`: `chainSector_` is the next sector to read, and `chainSteps_`
  // counts links across all its calls, so a loop is noticed even when the stream is read in small
  // pieces.
  chainSector_ = sector;
  chainSteps_ = 0;
  chainDone_ = false;
}

void CompoundFile::loadDifat(u32& counter) {
  // The last 4 bytes of a DIFAT sector link to the next one, so a 512-byte sector lists 127 FAT
  // sectors and not 128.
  const u32 perSector = sectorSize_ / 4 - 1;
  const u32 wanted = header_.numDifatSectors;
  // Tested before the table is resized, so a damaged header with a huge count fails here and does
  // not cause a huge allocation.
  if (u64(wanted) * sectorSize_ > fileSize_) throw kverror("loadDifat: file is corrupt [1]");
  difat_.assign(header_.difat, header_.difat + CompoundFileHeader::kHeaderDifatEntries);
  difat_.resize(difat_.size() + size_t(perSector) * wanted, FREESECT);
  std::vector<char> buf(sectorSize_);
  u32 sector = header_.firstDifatSectorLocation;
  u32 read = 0;
  size_t pos = CompoundFileHeader::kHeaderDifatEntries;
  while (sector < ENDOFCHAIN) {
    // Besides checking the count, this keeps `pos` inside `difat_`, which has room for exactly
    // `wanted` sectors, and ends a chain that loops.
    if (read == wanted)
      throw kverror("Xls::loadDifat(): difat chain contains more sectors than _header.numDifatSectors (" +
                    number(wanted) + ")");
    if (!sectorInFile(sector)) throw kverror("loadDifat: file is corrupt [1]");
    goSector(sector);
    if (rawRead(buf.data(), sectorSize_) != long(sectorSize_)) throw kverror("loadDifat: file is corrupt [1]");
    addCount(counter, perSector * 4, fileSize_, "loadDifat: file is corrupt [1]");
    for (u32 i = 0; i < perSector; ++i) difat_[pos++] = le::get<u32>(buf.data() + 4 * i);
    addCount(counter, 4, fileSize_, "loadDifat: file is corrupt [2]");
    sector = le::get<u32>(buf.data() + 4 * perSector);
    ++read;
  }
  if (read != wanted)
    throw kverror("Xls::loadDifat(): difat chain sectors (" + number(read) +
                  ") not equal _header.numDifatSectors (" + number(wanted) + ")");
}

void CompoundFile::loadFat(u32& counter) {
  u64 k = 0;
  for (u32 d : difat_)
    if (d != FREESECT) ++k;
  if (k != header_.numFatSectors)
    throw kverror("Xls::loadFat(): extract fat sectors (" + number(k) +
                  ") not equal _header.numFatSectors (" + number(header_.numFatSectors) + ")");
  if (k * sectorSize_ > fileSize_) throw kverror("loadFat: file is corrupt");
  const u32 perSector = sectorSize_ / 4;
  fat_.clear();
  fat_.reserve(size_t(k) * perSector);
  std::vector<char> buf(sectorSize_);
  // The order of the list decides what an entry means: with 512-byte sectors, the third FAT sector
  // listed describes sectors 256 to 383, wherever it lies itself. Free slots are skipped and take
  // up no range.
  for (u32 d : difat_) {
    if (d == FREESECT) continue;
    if (!sectorInFile(d)) throw kverror("loadFat: file is corrupt");
    addCount(counter, sectorSize_, fileSize_, "loadFat: file is corrupt");
    goSector(d);
    if (rawRead(buf.data(), sectorSize_) != long(sectorSize_)) throw kverror("loadFat: file is corrupt");
    for (u32 i = 0; i < perSector; ++i) fat_.push_back(le::get<u32>(buf.data() + 4 * i));
  }
}

void CompoundFile::loadMiniFat(u32& counter) {
  miniFat_.clear();
  const u32 count = header_.numMiniFatSectors;
  // Some writers mark "no miniFAT" with sector 0 instead of ENDOFCHAIN; a miniFAT that does
  // start at sector 0 still declares its sectors.
  if (header_.miniFatSectorLocation == 0 && count == 0) return;
  if (u64(count) * sectorSize_ > fileSize_) throw kverror("loadMiniFat: file is corrupt");
  const u32 perSector = sectorSize_ / 4;
  miniFat_.assign(size_t(count) * perSector, 0);
  if (miniFat_.empty()) return;
  std::vector<char> buf(sectorSize_);
  size_t filled = 0;
  u32 sector = header_.miniFatSectorLocation;
  while (sector != ENDOFCHAIN) {
    // Each round fills one sector's worth of entries, so this bound also ends a chain that loops.
    if (filled >= miniFat_.size()) throw kverror("error in loading minifat");
    if (!sectorInFile(sector)) throw kverror("loadMiniFat: file is corrupt");
    addCount(counter, sectorSize_, fileSize_, "loadMiniFat: file is corrupt");
    goSector(sector);
    if (rawRead(buf.data(), sectorSize_) != long(sectorSize_)) throw kverror("loadMiniFat: file is corrupt");
    for (u32 i = 0; i < perSector; ++i) miniFat_[filled++] = le::get<u32>(buf.data() + 4 * i);
    if (sector >= fat_.size()) throw kverror("loadMiniFat: error in fat");
    u32 next = fat_[sector];
    // A sector linked to itself is refused, and so is any marker other than the end of the chain;
    // such a value is not a sector that could be read next.
    if (next == sector || (next >= DIFSECT && next != ENDOFCHAIN)) throw kverror("loadMiniFat: error in fat");
    sector = next;
  }
}

void CompoundFile::loadDir(u32& counter) {
  u32 sectors = 0;
  // The first pass only counts, so that `dir_` can be sized once. It reads no directory data, and
  // a loop ends when the counted sectors would exceed the file.
  for (u32 s = header_.firstDirSectorLocation; s != ENDOFCHAIN;) {
    if (s >= fat_.size())
      throw kverror("Xls::loadDir(): sector #" + number(s) + " is not found in _fat");
    u32 next = fat_[s];
    if (next == s) throw kverror("loadDir: error in fat [1]");
    ++sectors;
    if (u64(sectors) * sectorSize_ > fileSize_) throw kverror("loadDir: file is corrupt [1]");
    s = next;
  }
  // An entry takes 128 bytes, so a 512-byte sector holds 4 of them and a 4096-byte sector 32.
  const u32 perSector = sectorSize_ / DirEntry::kSize;
  dir_.assign(size_t(sectors) * perSector, DirEntry(L"", 0, NOSTREAM));
  size_t index = 0;
  for (u32 s = header_.firstDirSectorLocation; s != ENDOFCHAIN;) {
    if (index >= dir_.size()) throw kverror("Xls::loadDir(): unexpected DirEntry found");
    if (!sectorInFile(s)) throw kverror("loadDir: file is corrupt [2]");
    goSector(s);
    for (u32 i = 0; i < perSector; ++i) {
      addCount(counter, DirEntry::kSize, fileSize_, "loadDir: file is corrupt [2]");
      if (dir_[index++].read(*stream_) != DirEntry::kSize) throw kverror("loadDir: file is corrupt [2]");
    }
    u32 next = fat_[s];
    if (next == s) throw kverror("loadDir: error in fat [2]");
    s = next;
  }
}

namespace {

// Order of sibling entries in a storage: shorter names first, then by upper-cased code units.
bool entryBefore(const DirEntry& a, const DirEntry& b) {
  const std::wstring x = a.nameText(), y = b.nameText();
  // Readers search the sibling tree by this order, so it must be the format's own and not plain
  // alphabetical: "Zoo" comes before "Book" because it is shorter.
  if (x.size() != y.size()) return x.size() < y.size();
  for (size_t i = 0; i < x.size(); ++i) {
    const wchar_t cx = std::towupper(x[i]), cy = std::towupper(y[i]);
    if (cx != cy) return cx < cy;
  }
  return false;
}

// Links sorted[first, last) as a balanced tree and returns its root. Nodes on the deepest
// level are red, all others black: every path then passes the same number of black nodes.
u32 linkBalanced(std::vector<DirEntry>& dir, const std::vector<u32>& sorted, size_t first, size_t last,
                 int depth, int deepest) {
  if (first >= last) return NOSTREAM;
  // Of five entries, number 2 becomes the root, 1 and 4 its children, and 0 and 3 end up on the
  // deepest level. The halves differ by at most one entry, so only the last level can have gaps.
  const size_t mid = first + (last - first) / 2;
  DirEntry& e = dir[sorted[mid]];
  e.leftSiblingID = linkBalanced(dir, sorted, first, mid, depth + 1, deepest);
  e.rightSiblingID = linkBalanced(dir, sorted, mid + 1, last, depth + 1, deepest);
  e.color = (depth == deepest && depth > 0) ? 0 : 1;
  return sorted[mid];
}

int treeDepth(size_t n) {
  // Gives the depth of the last level, counted from 0 at the root: 1 entry gives 0, both 5 and 7
  // give 2, and none gives -1.
  int depth = -1;
  while (n) {
    n /= 2;
    ++depth;
  }
  return depth;
}

}  // namespace

void CompoundFile::nameWorkbookStream() {
  // Renames a Book stream to Workbook. The longer name sorts to another place, so all of the
  // root's children are linked anew. Nothing is changed until every check has passed, so each
  // early return leaves the directory as loaded.
  if (dir_.empty() || workbookEntry_ >= dir_.size() || !isBook(dir_[workbookEntry_])) return;
  // The root's children, walked with a visit mark so that a damaged tree cannot loop.
  std::vector<u32> children, pending;
  std::vector<bool> seen(dir_.size(), false);
  if (dir_[0].childID != NOSTREAM) pending.push_back(dir_[0].childID);
  while (!pending.empty()) {
    const u32 id = pending.back();
    pending.pop_back();
    if (id >= dir_.size() || seen[id]) return;  // leave a damaged tree as it was
    seen[id] = true;
    children.push_back(id);
    // The name is already taken among the siblings, and two entries of one storage must not share
    // a name.
    if (isWorkbook(dir_[id])) return;
    if (dir_[id].leftSiblingID != NOSTREAM) pending.push_back(dir_[id].leftSiblingID);
    if (dir_[id].rightSiblingID != NOSTREAM) pending.push_back(dir_[id].rightSiblingID);
  }
  // The entry may lie in a storage below the root; it is then not one of the entries relinked here
  // and keeps its name.
  if (std::find(children.begin(), children.end(), workbookEntry_) == children.end()) return;
  DirEntry& wb = dir_[workbookEntry_];
  std::fill(std::begin(wb.name), std::end(wb.name), L'\0');
  const wchar_t* name = L"Workbook";
  std::copy(name, name + 8, wb.name);
  wb.length = 18;
  std::sort(children.begin(), children.end(), [&](u32 a, u32 b) { return entryBefore(dir_[a], dir_[b]); });
  const int deepest = treeDepth(children.size());
  // A full last level keeps its nodes black.
  const bool full = children.size() == (size_t(1) << (deepest + 1)) - 1;
  // With 3 entries `deepest` is 1 and 3 = 2 * 2 - 1, a full tree: the -1 matches no depth and all
  // nodes are black. With 5 entries `deepest` is 2, and the two nodes at that depth become red.
  dir_[0].childID = linkBalanced(dir_, children, 0, children.size(), 0, full ? -1 : deepest);
}

void CompoundFile::setWorkbookEntry() {
  // Two passes, so that a Workbook entry wins even when a Book entry stands before it. The search
  // covers the whole directory, not just the root's children.
  for (size_t i = 0; i < dir_.size(); ++i)
    if (isWorkbook(dir_[i])) {
      workbookEntry_ = static_cast<u32>(i);
      return;
    }
  for (size_t i = 0; i < dir_.size(); ++i)
    if (isBook(dir_[i])) {
      workbookEntry_ = static_cast<u32>(i);
      return;
    }
  throw kverror("Xls::read(): workbook section is not found");
}

u32 CompoundFile::nextSector(u32 sector, u32& steps) const {
  if (sector >= fat_.size()) throw kverror(kReadCorrupt);
  // A chain longer than the file has sectors loops back on itself.
  if (++steps > sectorsInFile()) throw kverror(kReadCorrupt);
  return fat_[sector];
}

u32 CompoundFile::nextMiniSector(u32 miniSector, u32& steps) const {
  if (miniSector >= miniFat_.size()) throw kverror(kReadCorrupt);
  if (++steps > miniFat_.size()) throw kverror(kReadCorrupt);
  return miniFat_[miniSector];
}

void CompoundFile::goSector(u32 sector) {
  if (!sectorInFile(sector)) throw kverror(kReadCorrupt);
  // Sector 0 starts behind the header's sector: with 512-byte sectors, sector 3 lies at 4 * 512 =
  // 2048.
  const std::streamoff pos = std::streamoff(sectorSize_) * (std::streamoff(sector) + 1);
  // Consecutive sectors need no seek, which could make a file stream drop the data it has
  // buffered.
  if (stream_->tellg() != pos) {
    stream_->clear();
    stream_->seekg(pos);
  }
}

void CompoundFile::goMiniSector(u32 miniSector) {
  if (miniSector >= miniFat_.size() || dir_.empty()) throw kverror(kReadCorrupt);
  const u32 perSector = sectorSize_ / miniSectorSize_;
  // The sectors of the mini stream (the root's chain), listed once: walking the chain from its
  // start for every mini sector would make a long hostile chain quadratic.
  if (miniStreamSectors_.empty()) {
    // As many sectors as the miniFAT can describe: 128 entries with 8 mini sectors to a sector
    // need 16. A longer root chain is not followed past that.
    const size_t needed = (miniFat_.size() + perSector - 1) / perSector;
    std::vector<bool> seen(sectorsInFile(), false);
    for (u32 s = dir_[0].startingSectorLocation; miniStreamSectors_.size() < needed;) {
      // A bad or repeated sector only cuts the list short. The error is thrown below, and only if
      // a mini sector beyond the usable part is asked for.
      if (!sectorInFile(s) || seen[s]) break;
      seen[s] = true;
      miniStreamSectors_.push_back(s);
      if (s >= fat_.size()) break;
      s = fat_[s];
    }
  }
  // With 8 mini sectors to a sector, mini sector 19 lies in the third listed sector (index 2), 3 *
  // 64 = 192 bytes from its start.
  const u32 index = miniSector / perSector;
  if (index >= miniStreamSectors_.size()) throw kverror(kReadCorrupt);
  const u32 sector = miniStreamSectors_[index];
  const std::streamoff pos = std::streamoff(sectorSize_) * (std::streamoff(sector) + 1) +
                             std::streamoff(miniSectorSize_) * (miniSector % perSector);
  if (stream_->tellg() != pos) {
    stream_->clear();
    stream_->seekg(pos);
  }
}

void CompoundFile::readChain(Window& in, size_t& end, size_t want) {
  // Runs of consecutive sectors are read in one piece, at most this many bytes at a time.
  constexpr long kRunBytes = 1 << 16;
  const u32 unit = mini_ ? miniSectorSize_ : sectorSize_;
  size_t added = 0;
  try {
    // Appends at `end` and moves it on. Whole runs are read, so more than `want` bytes may arrive;
    // fewer arrive only when the chain or the file ends. `in` is enlarged as needed and not cut
    // back, so `end`, not its size, tells where the data stops.
    while (added < want && !chainDone_) {
      u32 sector = chainSector_;
      u32 run = 1;
      u32 next = ENDOFCHAIN;
      bool failed = false;
      std::string failure;
      for (;;) {
        try {
          next = mini_ ? nextMiniSector(sector, chainSteps_) : nextSector(sector, chainSteps_);
        } catch (const kverror& e) {
          failed = true;
          failure = e.what();
          break;
        }
        // A chain 5, 6, 7, 20 becomes one read of three sectors, with `next` left at 20. Mini
        // sectors are read singly, because neighbours in the mini stream can lie in sectors far
        // apart in the file.
        if (mini_ || next != sector + 1 || !sectorInFile(next) || long(run + 1) * long(unit) > kRunBytes) break;
        sector = next;
        ++run;
      }
      if (mini_)
        goMiniSector(chainSector_);
      else
        goSector(chainSector_);
      const long wanted = long(run) * long(unit);
      if (in.size() < end + size_t(wanted)) in.resize(end + size_t(wanted));
      const long got = rawRead(&in[end], wanted);
      end += size_t(got);
      added += size_t(got);
      if (got < wanted) {
        chainDone_ = true;  // the file ends inside the chain
        break;
      }
      // The bytes before the break are delivered; the failure surfaces when they are used up.
      if (failed) throw kverror(failure);
      if (next == ENDOFCHAIN) {
        chainDone_ = true;
        break;
      }
      chainSector_ = next;
    }
  } catch (const kverror&) {
    // After a failure the chain counts as finished, so a further call returns without data and
    // does not meet the same broken link again.
    chainDone_ = true;
    throw;
  }
}

std::string CompoundFile::readWholeStream(u32 start, u32 size, std::vector<bool>& seen) const {
  // Tested first because the next line allocates the whole size at once.
  if (size > fileSize_) throw kverror(kSectionsCorrupt);
  std::string out(size, '\0');
  u32 sector = start;
  size_t done = 0;
  while (done < size) {
    if (!sectorInFile(sector) || seen[sector]) throw kverror(kSectionsCorrupt);
    // `readSections` passes the same marks for every stream, so this catches two streams sharing a
    // sector as well as a chain that loops.
    seen[sector] = true;
    // Moves the shared stream position although the method is const. `readChain` is not disturbed,
    // since it goes to its sector again before each run.
    stream_->clear();
    stream_->seekg(std::streamoff(sectorSize_) * (std::streamoff(sector) + 1));
    size_t chunk = std::min<size_t>(size - done, sectorSize_);
    stream_->read(&out[done], static_cast<std::streamsize>(chunk));
    if (static_cast<size_t>(stream_->gcount()) != chunk) {
      stream_->clear();
      throw kverror(kSectionsCorrupt);
    }
    done += chunk;
    // The size ends the stream, not the end-of-chain mark, so the link of the last sector is not
    // looked at.
    if (done < size) {
      if (sector >= fat_.size()) throw kverror(kSectionsCorrupt);
      sector = fat_[sector];
    }
  }
  return out;
}

std::string CompoundFile::readMiniStream(const std::string& miniStream, u32 start, u32 size) const {
  if (size > miniStream.size()) throw kverror(kSectionsCorrupt);
  std::string out;
  out.reserve(size);
  // The chain is followed only as far as the size needs, so a loop ends with the size.
  for (u32 m = start; out.size() < size;) {
    // The mini sector must lie entirely inside the mini stream: with 960 bytes, number 14 ends
    // exactly at 15 * 64 = 960 and is accepted, while 15 is refused. The product is formed in 64
    // bits so that a large index cannot wrap.
    if (m >= miniFat_.size() || (u64(m) + 1) * miniSectorSize_ > miniStream.size())
      throw kverror(kSectionsCorrupt);
    out.append(miniStream, size_t(m) * miniSectorSize_, std::min<size_t>(size - out.size(), miniSectorSize_));
    m = miniFat_[m];
  }
  return out;
}

void CompoundFile::readSections() {
  // The keys are directory indexes, by which `layOut` finds the entries again, so no entry may
  // move in `dir_` in between. `nameWorkbookStream` respects this: it changes links, not
  // positions.
  kept_.clear();
  u64 total = 0;
  // Streams never share a sector, nor pass one twice: a sector met again is a loop.
  std::vector<bool> seen(sectorsInFile(), false);
  // The root's mini stream, read (and so checked) whether or not a small stream needs it. It
  // is not kept: a save builds a new one from the small streams.
  std::string miniStream;
  if (!dir_.empty()) {
    const DirEntry& root = dir_[0];
    if (root.startingSectorLocation != ENDOFCHAIN && root.startingSectorLocation != FREESECT && root.streamSize > 0) {
      total += root.streamSize;
      if (total > fileSize_) throw kverror(kSectionsCorrupt);
      miniStream = readWholeStream(root.startingSectorLocation, static_cast<u32>(root.streamSize), seen);
    }
  }
  for (size_t i = 1; i < dir_.size(); ++i) {
    // The workbook's bytes go through `readChain` and are not copied here.
    if (i == workbookEntry_) continue;
    const DirEntry& e = dir_[i];
    // Type 2 is a stream, 5 the root, 1 a storage and 0 an unused entry; the last two have no data
    // of their own to keep.
    if (e.type < 2 || e.type == 5) continue;
    if (e.startingSectorLocation == ENDOFCHAIN || e.startingSectorLocation == FREESECT) continue;
    const u32 size = static_cast<u32>(e.streamSize);
    if (size == 0) continue;
    if (size < header_.miniStreamCutoff) {
      // Bounded by the mini stream, counted above.
      kept_[static_cast<u32>(i)] = readMiniStream(miniStream, e.startingSectorLocation, size);
      continue;
    }
    // Streams never share sectors, so together they cannot exceed the file.
    total += size;
    if (total > fileSize_) throw kverror(kSectionsCorrupt);
    kept_[static_cast<u32>(i)] = readWholeStream(e.startingSectorLocation, size, seen);
  }
}

// Fills up the sector after `byteCount` bytes that are already written, and returns the number of
// sectors used: 1300 bytes leave 276 in the third sector, so 236 fill bytes follow and the result
// is 3. A whole number of sectors gets no padding.
u32 CompoundFile::writeTail(u32 byteCount, int fill) {
  const u32 rest = byteCount % sectorSize_;
  if (rest == 0) return byteCount / sectorSize_;
  std::string pad(sectorSize_ - rest, static_cast<char>(fill));
  checkedWrite(*stream_, pad.data(), pad.size());
  return byteCount / sectorSize_ + 1;
}

// The header's place and `workbookBytes` bytes must already be written, with the stream standing
// at their end. Everything up to the header is appended without seeking, so the order of the
// writes is the numbering of the sectors.
void CompoundFile::layOut(u32 workbookBytes) {
  if (!stream_) throw kverror(kWriteError);
  std::iostream& out = *stream_;
  const u32 ss = kWriteSectorSize;
  const u32 ms = kWriteMiniSectorSize;
  // Every chain is allocated afresh, one contiguous run each, so that no two can share a sector
  // whatever the loaded file's layout was: (first sector, sector count).
  std::vector<std::pair<u32, u32>> chains;
  // The number of the next free sector. It must grow by exactly what has been written, or later
  // locations would point to the wrong place.
  u32 dataSectors = 0;
  auto place = [&](DirEntry& e, const std::string& bytes) {
    e.startingSectorLocation = dataSectors;
    e.streamSize = bytes.size();
    checkedWrite(out, bytes.data(), bytes.size());
    const u32 n = writeTail(static_cast<u32>(bytes.size()), 0);
    chains.emplace_back(dataSectors, n);
    dataSectors += n;
  };

  // 1. The workbook stream, never small enough for the mini stream.
  DirEntry& wb = dir_.at(workbookEntry_);
  if (workbookBytes > 0) {
    wb.startingSectorLocation = 0;
    wb.streamSize = workbookBytes;
    dataSectors = writeTail(workbookBytes, 0);
    chains.emplace_back(0, dataSectors);
  } else {
    wb.startingSectorLocation = ENDOFCHAIN;
    wb.streamSize = 0;
  }

  // 2. Small kept streams go into a new mini stream, in directory order; a stream entry
  // without kept bytes (empty, or without a chain in the file read) is written empty.
  for (size_t i = 0; i < dir_.size(); ++i) {
    DirEntry& e = dir_[i];
    if (i == 0 || i == workbookEntry_ || e.type < 2 || e.type == 5 || kept_.count(u32(i))) continue;
    e.startingSectorLocation = ENDOFCHAIN;
    e.streamSize = 0;
  }
  std::string miniStream;
  std::vector<u32> miniFat;
  for (auto& [index, bytes] : kept_) {
    if (bytes.size() >= kMiniStreamLimit) continue;
    DirEntry& e = dir_.at(index);
    const u32 first = static_cast<u32>(miniFat.size());
    const u32 n = ceilDiv(bytes.size(), ms);
    e.startingSectorLocation = first;
    e.streamSize = bytes.size();
    // A 150-byte stream takes 3 mini sectors. If two entries exist already, `first` is 2 and the
    // entries added are 3, 4 and ENDOFCHAIN.
    for (u32 k = 0; k < n; ++k) miniFat.push_back(k + 1 < n ? first + k + 1 : ENDOFCHAIN);
    miniStream += bytes;
    // Pads to a full mini sector, so that the next stream starts at the index its entry will
    // state.
    miniStream.resize(size_t(first + n) * ms, '\0');
  }
  DirEntry& root = dir_.at(0);
  if (miniStream.empty()) {
    root.startingSectorLocation = ENDOFCHAIN;
    root.streamSize = 0;
  } else {
    place(root, miniStream);
  }

  // 3. Big kept streams in directory order.
  for (auto& [index, bytes] : kept_)
    if (bytes.size() >= kMiniStreamLimit) place(dir_.at(index), bytes);

  // The miniFAT, its unused entries free.
  if (!miniFat.empty()) {
    header_.miniFatSectorLocation = dataSectors;
    for (u32 v : miniFat) writeLE(out, v);
    // Fill bytes of 0xFF turn each leftover 4-byte entry into FREESECT.
    const u32 n = writeTail(static_cast<u32>(miniFat.size() * 4), 0xFF);
    header_.numMiniFatSectors = n;
    chains.emplace_back(dataSectors, n);
    dataSectors += n;
  } else {
    header_.miniFatSectorLocation = ENDOFCHAIN;
    header_.numMiniFatSectors = 0;
  }

  // 4. Table sizes. The count below is the customary one; it is enlarged when it falls short of
  // covering every sector it must describe (its own and the DIFAT's included).
  const u32 dirSectors = ceilDiv(dir_.size(), ss / DirEntry::kSize);
  const u32 f1 = ceilDiv(u64(dirSectors) + dataSectors, kWriteEntriesPerSector);
  const u32 f2 = ceilDiv(f1, kWriteEntriesPerSector);
  // For 1000 data sectors and 1 directory sector, f1 is 8 and f2 is 1, which gives 8 + 1 + 1 = 10
  // FAT sectors. Their 1280 entries cover the 1011 sectors in use, so the loop below does not run.
  u32 numFat = f1 + f2 + ceilDiv(f2, kWriteEntriesPerSector) + (f2 > 100 ? 3 : 0);
  auto difatFor = [](u32 fatSectors) -> u32 {
    // The header itself lists 109 FAT sectors. The 110th needs the first DIFAT sector, which
    // serves up to 236; with 237 a second one is needed.
    return fatSectors >= 110 ? ceilDiv(fatSectors - 109, 127) : 0;
  };
  u32 numDifat = difatFor(numFat);
  // An added FAT sector needs an entry for itself and may call for another DIFAT sector, so both
  // counts are renewed together. Each turn gains 128 entries and uses at most 2, so the loop ends.
  while (u64(numFat) * kWriteEntriesPerSector < u64(dataSectors) + numDifat + numFat + dirSectors) {
    ++numFat;
    numDifat = difatFor(numFat);
  }
  const u64 totalSectors = u64(dataSectors) + numDifat + numFat + dirSectors;
  // The added 1 stands for the header. Offsets and sizes are 32-bit values here, so the limit is
  // tested before the tables are written.
  if ((totalSectors + 1) * ss > 0xFFFFFFFFull) throw kverror(kWriteError);
  header_.numFatSectors = numFat;
  header_.numDifatSectors = numDifat;

  // 5. The FAT.
  std::vector<u32> fat(size_t(numFat) * kWriteEntriesPerSector, FREESECT);
  for (const auto& [first, count] : chains)
    for (u32 i = 0; i < count; ++i) fat[first + i] = i + 1 < count ? first + i + 1 : ENDOFCHAIN;
  // Behind the data come the DIFAT, the FAT and the directory, and the writes below must keep this
  // order. In the example with 1000 data sectors there is no DIFAT sector, the FAT takes sectors
  // 1000 to 1009 and the directory 1010.
  for (u32 i = 0; i < numDifat; ++i) fat[dataSectors + i] = DIFSECT;
  const u32 firstFat = dataSectors + numDifat;
  for (u32 i = 0; i < numFat; ++i) fat[firstFat + i] = FATSECT;
  const u32 firstDir = firstFat + numFat;
  for (u32 i = 0; i < dirSectors; ++i) fat[firstDir + i] = i + 1 < dirSectors ? firstDir + i + 1 : ENDOFCHAIN;

  // 6, 7. Header DIFAT and DIFAT sectors, right after the data.
  for (u32 i = 0; i < u32(CompoundFileHeader::kHeaderDifatEntries); ++i)
    header_.difat[i] = i < numFat ? firstFat + i : FREESECT;
  if (numDifat > 0) {
    header_.firstDifatSectorLocation = dataSectors;
    // The header has already taken the first 109 locations, so the DIFAT sectors continue from
    // there, 127 in each, followed by a link to the next.
    u32 next = CompoundFileHeader::kHeaderDifatEntries;
    for (u32 k = 0; k < numDifat; ++k) {
      for (u32 j = 0; j < 127; ++j, ++next) writeLE(out, next < numFat ? firstFat + next : FREESECT);
      writeLE(out, k + 1 < numDifat ? dataSectors + k + 1 : ENDOFCHAIN);
    }
  }

  // 8. The FAT, in one block.
  {
    std::string bytes(fat.size() * 4, '\0');
    for (size_t i = 0; i < fat.size(); ++i)
      for (int k = 0; k < 4; ++k) bytes[4 * i + k] = static_cast<char>((fat[i] >> (8 * k)) & 0xFF);
    checkedWrite(out, bytes.data(), bytes.size());
  }

  // 9. The directory.
  header_.firstDirSectorLocation = firstDir;
  for (const DirEntry& e : dir_) e.write(out);
  {
    // Zero bytes read back as entries of type 0, which are unused: 6 entries fill 768 of the 1024
    // bytes in two sectors, and 256 bytes of padding make two unused ones.
    std::string pad(size_t(dirSectors) * ss - dir_.size() * DirEntry::kSize, '\0');
    checkedWrite(out, pad.data(), pad.size());
  }

  // 10, 11. File size and the header.
  std::streamoff end = out.good() ? std::streamoff(out.tellp()) : std::streamoff(-1);
  fileSize_ = end < 0 ? 0xFFFFFFFFu : static_cast<u32>(end);
  if (out.good()) {
    // The header comes last because its table locations and counts are only known now. It
    // overwrites the place reserved by `writePlaceholder`.
    out.seekp(0);
    header_.write(out);
  }
  out.flush();
}

void CompoundFile::writePlaceholder() {
  if (!stream_) throw kverror("stream error");
  // Reserves one sector, so that the workbook bytes written next begin where sector 0 begins.
  // `reset` must have run before, since `layOut` counts on this sector being 512 bytes long.
  std::string zeros(sectorSize_, '\0');
  stream_->write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  if (!stream_->good()) throw kverror("stream error");
}

u32 CompoundFile::workbookSize() const {
  // Without a workbook entry the size is 0. Otherwise it is the size stated in the directory,
  // which for a loaded file may differ from what its chain really delivers.
  if (workbookEntry_ >= dir_.size()) return 0;
  return static_cast<u32>(dir_[workbookEntry_].streamSize);
}

void CompoundFile::dump() const {
  auto table = [](const wchar_t* title, const std::vector<u32>& values) {
    std::wcout << title << L"\n";
    for (size_t i = 0; i < values.size(); ++i) {
      // Eight values to a line; the last value ends its line even when fewer than eight stand on
      // it.
      std::wcout << std::hex << std::setw(8) << std::setfill(L'0') << values[i] << std::dec
                 << ((i % 8 == 7 || i + 1 == values.size()) ? L"\n" : L" ");
    }
  };
  table(L"[Difat]", difat_);
  table(L"[Fat]", fat_);
  std::wcout << L"[Dir]\n";
  for (const DirEntry& e : dir_) std::wcout << e;
}

}  // namespace korvo
