// A small, independent compound-file writer for the tests: it lays out streams the way other
// writers do (tables first, small streams in the mini stream, big ones in regular sectors) and
// reports where everything went, so that a test can damage one structure precisely.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "XlsTestSupport.h"
#include "biff/stream/Xls.h"

namespace korvo_test {

struct BuiltFile {
  std::string image;
  u32 fatSector = 0;       // the one FAT sector
  u32 dirSector = 0;       // first directory sector
  u32 miniFatSector = korvo::ENDOFCHAIN;
  u32 miniStreamSector = korvo::ENDOFCHAIN;
  std::vector<u32> starts;  // starting (mini) sector of each stream, in the order given
  std::vector<u32> sectors; // sector count of each stream (mini sectors for small ones)

  u32 sectorSize = 512;

  size_t sectorOffset(u32 s) const { return sectorSize * (size_t(s) + 1); }
  size_t fatEntry(u32 s) const { return sectorOffset(fatSector) + 4 * size_t(s); }
  size_t miniFatEntry(u32 m) const { return sectorOffset(miniFatSector) + 4 * size_t(m); }
  // Offset of directory entry i (entry 0 is the root).
  size_t dirEntry(u32 i) const { return sectorOffset(dirSector) + 128 * size_t(i); }
};

// Streams below 4096 bytes go into the mini stream. Everything fits one FAT sector. Sector shift
// 9 makes a version 3 file, 12 a version 4 file with 4096-byte sectors.
inline BuiltFile buildCompoundFile(const std::vector<std::pair<std::wstring, std::string>>& streams,
                                   u16 sectorShift = 9) {
  using namespace korvo;
  BuiltFile f;
  const u32 ss = 1u << sectorShift;
  f.sectorSize = ss;
  auto sectorsFor = [](size_t bytes, size_t unit) { return u32((bytes + unit - 1) / unit); };

  std::string miniStream;
  std::vector<u32> miniFat;
  std::vector<std::string> big;
  for (const auto& [name, bytes] : streams) {
    if (bytes.size() < 4096) {
      u32 n = sectorsFor(bytes.size(), 64);
      f.starts.push_back(n ? u32(miniFat.size()) : ENDOFCHAIN);
      f.sectors.push_back(n);
      for (u32 i = 0; i < n; ++i) miniFat.push_back(i + 1 < n ? u32(miniFat.size() + 1) : ENDOFCHAIN);
      std::string padded = bytes;
      padded.resize(size_t(n) * 64, '\0');
      miniStream += padded;
    } else {
      f.starts.push_back(0);  // fixed below
      f.sectors.push_back(sectorsFor(bytes.size(), ss));
    }
  }
  // The directory: the root, then each stream in order; a name "S/x" puts stream x into the
  // storage S (made when first named). Members of one parent are chained by right siblings.
  std::vector<DirEntry> dirEntries{DirEntry(L"Root Entry", 5, NOSTREAM)};
  std::vector<u32> streamEntry;
  {
    std::map<std::wstring, u32> storages;
    std::map<u32, u32> lastChild;
    auto attach = [&](u32 parent, u32 child) {
      if (lastChild.count(parent)) dirEntries[lastChild[parent]].rightSiblingID = child;
      else dirEntries[parent].childID = child;
      lastChild[parent] = child;
    };
    for (const auto& item : streams) {
      u32 parent = 0;
      std::wstring name = item.first;
      size_t slash = name.find(L'/');
      if (slash != std::wstring::npos) {
        std::wstring storage = name.substr(0, slash);
        name = name.substr(slash + 1);
        if (!storages.count(storage)) {
          storages[storage] = u32(dirEntries.size());
          dirEntries.emplace_back(storage.c_str(), 1, NOSTREAM);
          attach(0, storages[storage]);
        }
        parent = storages[storage];
      }
      streamEntry.push_back(u32(dirEntries.size()));
      dirEntries.emplace_back(name.c_str(), 2, NOSTREAM);
      attach(parent, streamEntry.back());
    }
  }
  const u32 entries = u32(dirEntries.size());
  const u32 dirSectors = sectorsFor(entries * 128, ss);
  const u32 miniFatSectors = sectorsFor(miniFat.size() * 4, ss);
  const u32 miniStreamSectors = sectorsFor(miniStream.size(), ss);

  std::vector<u32> fat(ss / 4, FREESECT);
  u32 next = 0;
  auto chain = [&](u32 count) {
    u32 first = next;
    for (u32 i = 0; i < count; ++i, ++next) fat.at(next) = i + 1 < count ? next + 1 : ENDOFCHAIN;
    return count ? first : ENDOFCHAIN;
  };
  f.fatSector = next;
  fat.at(next++) = FATSECT;
  f.dirSector = chain(dirSectors);
  f.miniFatSector = chain(miniFatSectors);
  f.miniStreamSector = chain(miniStreamSectors);
  for (size_t i = 0; i < streams.size(); ++i)
    if (streams[i].second.size() >= 4096) f.starts[i] = chain(f.sectors[i]);

  CompoundFileHeader h;
  if (sectorShift == 12) h.majorVersion = 4;
  h.sectorShift = sectorShift;
  h.numDirSectors = sectorShift == 12 ? dirSectors : 0;
  h.numFatSectors = 1;
  h.difat[0] = f.fatSector;
  h.firstDirSectorLocation = f.dirSector;
  h.miniFatSectorLocation = f.miniFatSector;
  h.numMiniFatSectors = miniFatSectors;

  std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
  h.write(out);
  std::string image = out.str();
  image.resize(size_t(ss) * (size_t(next) + 1), '\0');
  auto put = [&](u32 sector, const std::string& bytes) { image.replace(f.sectorOffset(sector), bytes.size(), bytes); };
  std::string table;
  for (u32 v : fat) table.append(reinterpret_cast<const char*>(&v), 4);
  put(f.fatSector, table);
  std::stringstream dir(std::ios::in | std::ios::out | std::ios::binary);
  dirEntries[0].startingSectorLocation = miniStream.empty() ? ENDOFCHAIN : f.miniStreamSector;
  dirEntries[0].streamSize = miniStream.size();
  for (size_t i = 0; i < streams.size(); ++i) {
    DirEntry& e = dirEntries[streamEntry[i]];
    e.startingSectorLocation = f.starts[i];
    e.streamSize = streams[i].second.size();
  }
  for (const DirEntry& e : dirEntries) e.write(dir);
  put(f.dirSector, dir.str());
  if (miniFatSectors) {
    table.clear();
    for (u32 v : miniFat) table.append(reinterpret_cast<const char*>(&v), 4);
    table.resize(size_t(miniFatSectors) * ss, '\xFF');
    put(f.miniFatSector, table);
    put(f.miniStreamSector, miniStream);
  }
  for (size_t i = 0; i < streams.size(); ++i)
    if (streams[i].second.size() >= 4096) put(f.starts[i], streams[i].second);
  f.image = image;
  return f;
}

// Workbook-like bytes: a pattern that shows any misplaced sector.
inline std::string patternBytes(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
  return s;
}

}  // namespace korvo_test
