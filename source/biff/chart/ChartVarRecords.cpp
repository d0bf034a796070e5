/*
 * Turns variable-length chart records into fields and back. Reading takes a record's body into
 * memory, picks the fields out in file order through a BodyIn and, where the layout has a definite
 * end, calls finish() to reject leftover bytes; writing builds the body in a BodyOut in the same
 * order. Read methods that take the header themselves add its 4 bytes to the result, while those
 * given a size return the body's share alone and leave the 4 to their caller. Stored counts, form
 * flags and continuation layouts are written as they stand, so code that edits a list or string
 * must keep them in step.
 */
#include "biff/chart/ChartVarRecords.h"

#include "core/BiffText.h"
#include "formula/PtgIds.h"

namespace korvo {
namespace chart {

namespace {

// Header of `id` ("<Name>: unexpected record" for another), then the body of one record.
std::string readOwnBody(Xls& xls, u16 id, const char* name) {
  return readBody(xls, readHeader(xls, id, name));
}

// The long body's data with the continuation layout of `shape` (its ContinueFrt12 heads).
long writeLong(Xls& xls, u16 id, LongBody shape, const std::string& data) {
  // The shape comes in by value, so a const writer can put new data into the copy while the
  // record's own body stays as read.
  shape.data = data;
  return shape.write(xls, id);
}

}  // namespace

// ---- ChartString ----

void ChartString::read(BodyIn& in, size_t cch, bool noOption, u16 codePage) {
  // Each field is reset first, so a string object that is read twice keeps nothing of its earlier
  // form.
  noOptionByte = noOption;
  option = 0;
  text.clear();
  codePageBytes.clear();
  if (noOption) {
    // Here cch counts bytes, not characters: three bytes holding one two-byte character and one
    // single-byte character decode to two characters, yet count() must still give 3.
    codePageBytes = in.bytes(cch);
    std::u16string units;
    bifftext::appendCodePage(codePageBytes.data(), codePageBytes.size(), codePage, units);
    text.assign(units.begin(), units.end());
    return;
  }
  option = in.get8();
  // Only bit 0 of the option byte is interpreted; the others stay in option and are written back
  // with it.
  for (size_t i = 0; i < cch; ++i) text.push_back(wchar_t((option & 1) ? in.get16() : in.get8()));
}

// In the BIFF5 form the kept bytes are written and text is ignored, so assigning text directly
// changes nothing in the output; set() has to be used. With bit 0 of option clear, only the low
// byte of each character is written.
void ChartString::write(BodyOut& out) const {
  if (noOptionByte) {
    out.bytes(codePageBytes);
    return;
  }
  out.put8(option);
  for (wchar_t c : text) {
    if (option & 1) {
      out.put16(u16(c));
    } else {
      out.put8(u8(c));
    }
  }
}

// Must agree with what write() puts out, since HeaderFooter::size() adds it up: two 16-bit
// characters give 1 + 2 * 2 = 5 bytes.
size_t ChartString::size() const {
  if (noOptionByte) return codePageBytes.size();
  return 1 + text.size() * ((option & 1) ? 2 : 1);
}

// Leaving the BIFF5 form and dropping its bytes makes count(), size() and write() follow the new
// text; 16-bit width lets it hold characters above 0xFF.
void ChartString::set(const std::wstring& value) {
  text = value;
  option = 1;
  noOptionByte = false;
  codePageBytes.clear();
}

// ---- CatLab ----

long CatLab::read(Xls& xls) {
  std::string body = readOwnBody(xls, kId, "CatLab");
  BodyIn in(body, "CatLab");
  frtHeaderOld.rt = in.get16();
  frtHeaderOld.grbitFrt = in.get16();
  wOffset = in.get16();
  at = in.get16();
  flags = in.get16();
  // The five words before this take 10 bytes, so anything left means the 12-byte form. A body of
  // 11 bytes fails in the next get16(), and one above 12 in finish().
  longForm = in.left() > 0;
  if (longForm) reserved = in.get16();
  in.finish();
  return 4 + long(body.size());
}

long CatLab::write(Xls& xls) const {
  BodyOut out;
  out.put16(frtHeaderOld.rt);
  out.put16(frtHeaderOld.grbitFrt);
  out.put16(wOffset);
  out.put16(at);
  out.put16(flags);
  if (longForm) out.put16(reserved);
  return writeRecord(xls, kId, out.body(), "CatLab");
}

// ---- BopPopCustom ----

long BopPopCustom::read(Xls& xls) {
  std::string body = readOwnBody(xls, kId, "BopPopCustom");
  BodyIn in(body, "BopPopCustom");
  cxi = in.get16();
  // The rest of the body is taken whatever its length, so there is nothing for finish() to check;
  // cxi is not used as a length.
  rggrbit = in.rest();
  return 4 + long(body.size());
}

long BopPopCustom::write(Xls& xls) const {
  BodyOut out;
  out.put16(cxi);
  out.bytes(rggrbit);
  return writeRecord(xls, kId, out.body(), "BopPopCustom");
}

// ---- SeriesList ----

long SeriesList::read(Xls& xls) {
  std::string body = readOwnBody(xls, kId, "SeriesList");
  BodyIn in(body, "SeriesList");
  cser = in.get16();
  rgiser.clear();
  for (u16 i = 0; i < cser; ++i) rgiser.push_back(in.get16());
  in.finish();
  return 4 + long(body.size());
}

long SeriesList::write(Xls& xls) const {
  BodyOut out;
  // The count written is cser, not the size of rgiser, so both must change together. Three series
  // make a body of 2 + 3 * 2 = 8 bytes. AlRuns, ClrtClient and FrtFontList follow the same rule
  // with cRuns, ccv and cFont.
  out.put16(cser);
  for (u16 v : rgiser) out.put16(v);
  return writeRecord(xls, kId, out.body(), "SeriesList");
}

// ---- AlRuns ----

long AlRuns::read(Xls& xls) {
  std::string body = readOwnBody(xls, kId, "AlRuns");
  BodyIn in(body, "AlRuns");
  cRuns = in.get16();
  runs.clear();
  for (u16 i = 0; i < cRuns; ++i) {
    FormatRun run;
    run.ich = in.get16();
    run.ifnt = in.get16();
    runs.push_back(run);
  }
  in.finish();
  return 4 + long(body.size());
}

long AlRuns::write(Xls& xls) const {
  BodyOut out;
  out.put16(cRuns);
  for (const FormatRun& run : runs) {
    out.put16(run.ich);
    out.put16(run.ifnt);
  }
  return writeRecord(xls, kId, out.body(), "AlRuns");
}

// ---- ClrtClient ----

long ClrtClient::read(Xls& xls) {
  std::string body = readOwnBody(xls, kId, "ClrtClient");
  BodyIn in(body, "ClrtClient");
  ccv = in.get16();
  colors.clear();
  for (u16 i = 0; i < ccv; ++i) colors.push_back(in.get32());
  in.finish();
  return 4 + long(body.size());
}

long ClrtClient::write(Xls& xls) const {
  BodyOut out;
  out.put16(ccv);
  for (u32 c : colors) out.put32(c);
  return writeRecord(xls, kId, out.body(), "ClrtClient");
}

// ---- PivotChartBits ----

long PivotChartBits::read(Xls& xls) {
  std::string body = readOwnBody(xls, kId, "PivotChartBits");
  BodyIn in(body, "PivotChartBits");
  rt = in.get16();
  grbitFrt = in.get16();
  flags = in.get16();
  // One to three reserved words may follow the 6 fixed bytes, or none. Words the record lacks keep
  // their earlier value here, but write() stops at size and never puts them out.
  for (int i = 0; i < 3 && in.left() > 0; ++i) reserved[i] = in.get16();
  in.finish();
  size = u16(body.size());
  return 4 + long(body.size());
}

long PivotChartBits::write(Xls& xls) const {
  BodyOut out;
  out.put16(rt);
  out.put16(grbitFrt);
  out.put16(flags);
  // The body's growing length is compared with the size read: with size 8 the first word takes it
  // from 6 to 8 and the loop ends.
  for (int i = 0; i < 3 && out.body().size() < size; ++i) out.put16(reserved[i]);
  return writeRecord(xls, kId, out.body(), "PivotChartBits");
}

// ---- FrtFontList ----

long FrtFontList::read(Xls& xls) {
  std::string body = readOwnBody(xls, kId, "FrtFontList");
  BodyIn in(body, "FrtFontList");
  frtHeaderOld.rt = in.get16();
  frtHeaderOld.grbitFrt = in.get16();
  verExcel = in.get8();
  reserved = in.get8();
  cFont = in.get16();
  fonts.clear();
  for (u16 i = 0; i < cFont; ++i) {
    FontInfo info;
    info.fScaled = in.get16();
    info.unused = in.get16();
    fonts.push_back(info);
  }
  in.finish();
  return 4 + long(body.size());
}

long FrtFontList::write(Xls& xls) const {
  BodyOut out;
  out.put16(frtHeaderOld.rt);
  out.put16(frtHeaderOld.grbitFrt);
  out.put8(verExcel);
  out.put8(reserved);
  out.put16(cFont);
  for (const FontInfo& info : fonts) {
    out.put16(info.fScaled);
    out.put16(info.unused);
  }
  return writeRecord(xls, kId, out.body(), "FrtFontList");
}

// ---- ChartParsedFormula and BRAI ----

void ChartParsedFormula::setArea(u16 rowFirst, u16 rowLast, u16 colFirstWord, u16 colLastWord) {
  // Builds the token's 11 bytes: one for the identifier, two for the sheet reference and eight for
  // the four words, both rows before both columns. cce is taken from the result, so it always
  // matches rgce here.
  BodyOut out;
  out.put8(ptg::kArea3d);
  out.put16(0);    // ixti 0: the first sheet reference
  out.put16(rowFirst);
  out.put16(rowLast);
  out.put16(colFirstWord);
  out.put16(colLastWord);
  rgce = out.body();
  cce = u16(rgce.size());
}

void ChartParsedFormula::read(BodyIn& in) {
  cce = in.get16();
  rgce = in.bytes(cce);
}

void ChartParsedFormula::write(BodyOut& out) const {
  out.put16(cce);
  out.bytes(rgce);
}

// The caller has already read the header and passes its size, so the result leaves out those 4
// bytes. With a formula from setArea() the body is 6 + 2 + 11 = 19 bytes.
long BRAI::read(Xls& xls, u16 size) {
  std::string body = readBody(xls, size);
  BodyIn in(body, "BRAI");
  id = in.get8();
  rt = in.get8();
  flags = in.get16();
  ifmt = in.get16();
  formula.read(in);
  in.finish();
  return long(body.size());
}

long BRAI::write(Xls& xls) const {
  BodyOut out;
  out.put8(id);
  out.put8(rt);
  out.put16(flags);
  out.put16(ifmt);
  formula.write(out);
  return writeRecord(xls, kId, out.body(), "BRAI");
}

// ---- SeriesText ----

long SeriesText::read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, "SeriesText")); }

long SeriesText::read(Xls& xls, u16 size) {
  std::string body = readBody(xls, size);
  BodyIn in(body, "SeriesText");
  reserved = in.get16();
  const u8 cch = in.get8();
  // The form comes from the biff5 member, not from the record, so it has to be set before reading.
  string.read(in, cch, biff5, xls.codePage());
  in.finish();
  return long(body.size());
}

long SeriesText::write(Xls& xls) const {
  BodyOut out;
  out.put16(reserved);
  out.put8(u8(string.count()));
  string.write(out);
  return writeRecord(xls, kId, out.body(), "SeriesText");
}

void SeriesText::setText(const std::wstring& text) {
  // The count is written in 8 bits, where 256 would become 0. Checking before set() leaves the old
  // text in place when this throws.
  if (text.size() > 255) throw kverror("string is too long");
  string.set(text);
}

// ---- CodeName ----

long CodeName::read(Xls& xls) {
  std::string body = readOwnBody(xls, kId, "CodeName");
  BodyIn in(body, "CodeName");
  const u16 cch = in.get16();
  name.read(in, cch, biff5, xls.codePage());
  in.finish();
  return 4 + long(body.size());
}

long CodeName::write(Xls& xls) const {
  BodyOut out;
  out.put16(u16(name.count()));
  name.write(out);
  return writeRecord(xls, kId, out.body(), "CodeName");
}

// ---- HeaderFooter ----

long HeaderFooter::read(Xls& xls) {
  std::string body = readOwnBody(xls, kId, "HeaderFooter");
  // Only a body too short for the 12-byte header and the 16-byte identifier gets this message; one
  // of 28 to 37 bytes passes here and fails later with the size message.
  if (body.size() < 12 + 16) throw kverror("error in HeaderFooter record");
  BodyIn in(body, "HeaderFooter");
  readFrtHeader(in, frtHeader);
  guidSView = in.bytes(16);
  flags = in.get16();
  for (u16& c : cch) c = in.get16();
  for (int i = 0; i < 4; ++i) {
    strings[i] = ChartString();
    // A zero in cch means that nothing of the string is there, not even its own count. A nonzero
    // value only marks it present; the length comes from the count read next.
    if (cch[i] == 0) continue;
    const u16 count = in.get16();
    strings[i].read(in, count, biff5, xls.codePage());
  }
  in.finish();
  return 4 + long(body.size());
}

long HeaderFooter::write(Xls& xls) const {
  BodyOut out;
  writeFrtHeader(out, frtHeader);
  out.bytes(guidSView);
  out.put16(flags);
  for (u16 c : cch) out.put16(c);
  for (int i = 0; i < 4; ++i) {
    // Presence is decided by cch alone, so a string given a text is left out until its cch entry
    // is nonzero.
    if (cch[i] == 0) continue;
    out.put16(u16(strings[i].count()));
    strings[i].write(out);
  }
  return writeRecord(xls, kId, out.body(), "HeaderFooter");
}

long HeaderFooter::size() const {
  // The fixed part is 12 + 16 + 2 + 4 * 2 = 38 bytes. A present string adds its 2-byte count and
  // its own size: five 16-bit characters add 2 + 11 = 13, giving 51.
  long n = 38;
  for (int i = 0; i < 4; ++i)
    if (cch[i] != 0) n += 2 + long(strings[i].size());
  return n;
}

// ---- property streams ----

const char* PropsStream::name() const {
  switch (id) {
    case kShapeId: return "ShapePropsStream";
    case kRichTextId: return "RichTextStream";
    default: return "TextPropsStream";
  }
}

long PropsStream::read(Xls& xls, u16 size) {
  // The body is joined with its continuations before parsing, so fields and rgb may run across
  // record borders. It stays in the member because write() needs its layout.
  long n = body.read(xls, size);
  BodyIn in(body.data, name());
  readFrtHeader(in, frtHeader);
  if (isShape()) {
    wObjContext = in.get16();
    unused = in.get16();
  }
  dwChecksum = in.get32();
  cb = in.get32();
  // The count is checked against the bytes there before any is copied.
  if (cb != in.left()) throw sizeError(name());
  rgb = in.rest();
  return n;
}

long PropsStream::write(Xls& xls) const {
  BodyOut out;
  writeFrtHeader(out, frtHeader);
  if (isShape()) {
    out.put16(wObjContext);
    out.put16(unused);
  }
  out.put32(dwChecksum);
  // The count goes out as stored; after changing rgb, cb must be set to its new size or read()
  // will refuse the stream.
  out.put32(cb);
  out.bytes(rgb);
  return writeLong(xls, id, body, out.body());
}

long ShapeProps::read(Xls& xls) { return 4 + stream.read(xls, readHeader(xls, kId, "ShapeProps")); }

long TextPropsStream::read(Xls& xls) {
  return 4 + stream.read(xls, readHeader(xls, kId, "TextPropsStream"));
}

long TextProps::read(Xls& xls) {
  u16 id = 0, size = 0;
  xls.readInt16(&id);
  if (!checkBegin(id)) throw kverror("TextProps: unexpected record");
  xls.readInt16(&size);
  // The stream is rebuilt with the identifier found, which clears earlier contents and must come
  // before the read, as name() and the later write depend on it.
  stream = PropsStream(id);
  return 4 + stream.read(xls, size);
}

// ---- DataLabExtContents, SxViewLink, WebPub ----

long DataLabExtContents::read(Xls& xls) {
  long n = 4 + body_.read(xls, readHeader(xls, kId, "DataLabExtContents"));
  BodyIn in(body_.data, "DataLabExtContents");
  readFrtHeader(in, frtHeader);
  flags = in.get16();
  rgchSep = in.rest();
  // The separator starts with a two-byte count, so fewer bytes than that cannot be one; its
  // characters are not checked against the count.
  if (rgchSep.size() < 2) throw sizeError("DataLabExtContents");
  return n;
}

long DataLabExtContents::write(Xls& xls) const {
  BodyOut out;
  writeFrtHeader(out, frtHeader);
  out.put16(flags);
  out.bytes(rgchSep);
  return writeLong(xls, kId, body_, out.body());
}

long SxViewLink::read(Xls& xls) {
  // The body is local, so the continuation layout is not kept and write() starts from a default
  // LongBody. The name is whatever follows cch, without a comparison of the two.
  LongBody body;
  long n = 4 + body.read(xls, readHeader(xls, kId, "SxViewLink"));
  BodyIn in(body.data, "SxViewLink");
  rt = in.get16();
  grbitFrt = in.get16();
  reserved = in.get16();
  cch = in.get8();
  stPivotTable = in.rest();
  return n;
}

long SxViewLink::write(Xls& xls) const {
  BodyOut out;
  out.put16(rt);
  out.put16(grbitFrt);
  out.put16(reserved);
  out.put8(cch);
  out.bytes(stPivotTable);
  return writeLong(xls, kId, LongBody(), out.body());
}

long WebPub::read(Xls& xls) { return 4 + body.read(xls, readHeader(xls, kId, "WebPub")); }

}  // namespace chart
}  // namespace korvo
