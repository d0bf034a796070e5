// Memory a loaded .xlsx package holds for elements the library does not model and keeps to write
// back, against the inflated XML of the package.
//
//   korvo_bench_xlsx_kept [COUNT]
//
// For each place (the worksheet, workbook.xml, an extLst of styles.xml) and each shape (COUNT
// empty elements `<x14:a/>`, COUNT small ones `<x14:b k="v">text</x14:b>`, default 1,000,000),
// a package is built in memory (stored entries), loaded with loadRaw in a fresh process, and the
// heap bytes in use after the load minus those before it (glibc mallinfo2: malloc's own headers
// and the blocks it maps on their own included) are set against the package's XML bytes. A line per case, "key value" pairs.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "korvo.h"

using namespace korvo;

namespace {

const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kKept = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";

uint32_t crc32Of(const std::string& s) {
  static uint32_t table[256];
  static bool made = false;
  if (!made) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    made = true;
  }
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : s) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void le(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// A zip of stored entries: enough for the library's reader, no compression to pay for.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out, dir;
  for (const auto& e : entries) {
    const uint32_t offset = uint32_t(out.size()), crc = crc32Of(e.second), size = uint32_t(e.second.size());
    le(out, 0x04034b50, 4), le(out, 20, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 4);
    le(out, crc, 4), le(out, size, 4), le(out, size, 4), le(out, uint32_t(e.first.size()), 2), le(out, 0, 2);
    out += e.first;
    out += e.second;
    le(dir, 0x02014b50, 4), le(dir, 20, 2), le(dir, 20, 2), le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 4);
    le(dir, crc, 4), le(dir, size, 4), le(dir, size, 4), le(dir, uint32_t(e.first.size()), 2);
    le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 4), le(dir, offset, 4);
    dir += e.first;
  }
  const uint32_t dirAt = uint32_t(out.size());
  out += dir;
  le(out, 0x06054b50, 4), le(out, 0, 2), le(out, 0, 2), le(out, uint32_t(entries.size()), 2);
  le(out, uint32_t(entries.size()), 2), le(out, uint32_t(dir.size()), 4), le(out, dirAt, 4), le(out, 0, 2);
  return out;
}

enum Place { kSheet, kWorkbook, kStyles };
const char* const kPlaceName[] = {"worksheet", "workbook", "styles-extLst"};

std::string repeated(const std::string& one, long count) {
  std::string s;
  s.reserve(one.size() * size_t(count));
  for (long i = 0; i < count; ++i) s += one;
  return s;
}

std::vector<std::pair<std::string, std::string>> package(Place place, const std::string& kept) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const std::string ns = std::string(" xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelNs + "\" xmlns:x14=\"" + kKept + "\"";
  std::string types = decl +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>";
  std::string rels = decl +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  std::string bookRels = decl +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "styles\" Target=\"styles.xml\"/></Relationships>";
  std::string workbook = decl + "<workbook" + ns + "><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                         "</sheets>" + (place == kWorkbook ? kept : "") + "</workbook>";
  std::string sheet = decl + "<worksheet" + ns + "><sheetData/>" + (place == kSheet ? kept : "") + "</worksheet>";
  std::string styles = decl + "<styleSheet" + ns + ">" +
                       (place == kStyles ? "<extLst><ext uri=\"{B0A1C2D3-0000-4000-8000-000000000001}\">" + kept +
                                               "</ext></extLst>"
                                         : "") +
                       "</styleSheet>";
  return {{"[Content_Types].xml", types},       {"_rels/.rels", rels}, {"xl/workbook.xml", workbook},
          {"xl/_rels/workbook.xml.rels", bookRels}, {"xl/worksheets/sheet1.xml", sheet}, {"xl/styles.xml", styles}};
}

// Bytes of malloc chunks in use, those malloc maps on their own (large blocks) included.
size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// One case, in the calling process (run in a fresh child).
int measure(Place place, const char* shape, const std::string& one, long count) {
  const auto parts = package(place, repeated(one, count));
  size_t xml = 0;
  for (const auto& p : parts) xml += p.second.size();
  const std::string zip = zipOf(parts);
  IBookT<char>* book = kvCreateXMLBookA();
  const size_t before = heapInUse();
  const auto t0 = std::chrono::steady_clock::now();
  const bool ok = book->loadRaw(zip.data(), unsigned(zip.size()));
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const size_t after = heapInUse();
  if (!ok) {
    std::fprintf(stderr, "%s %s: load failed: %s\n", kPlaceName[place], shape, book->errorMessage());
    return 1;
  }
  const double held = double(after) - double(before);
  std::printf("place %s shape %s count %ld xml_bytes %zu held_bytes %.0f times_xml %.2f bytes_per_element %.1f "
              "load_s %.3f\n",
              kPlaceName[place], shape, count, xml, held, held / double(xml), held / double(count), secs);
  std::fflush(stdout);
  book->release();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
  if (count < 0) return 2;
  const struct {
    const char* name;
    std::string one;
  } shapes[] = {{"empty", "<x14:a/>"}, {"small", "<x14:b k=\"v\">text</x14:b>"}};
  int failures = 0;
  for (Place place : {kSheet, kWorkbook, kStyles})
    for (const auto& shape : shapes) {
      const pid_t child = fork();
      if (child == 0) _exit(measure(place, shape.name, shape.one, count));
      int status = 0;
      waitpid(child, &status, 0);
      failures += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  return failures ? 1 : 0;
}
