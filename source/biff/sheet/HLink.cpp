/*
 * Converts hyperlink records between their byte form and nested objects: a link holds a cell
 * range, a class id and a HyperlinkObj, which in turn holds strings and a moniker. Reading joins
 * the record and its continuations into one buffer, and a Cursor walks it once, each part taking
 * its own bytes in file order and throwing its own message when they run out. Writing appends the
 * same parts in the same order to a string, so each read and write pair must change together. The
 * flags in HyperlinkObj decide which parts exist in both directions.
 */
#include "biff/sheet/HLink.h"

#include <algorithm>

#include "core/TextConv.h"
#include "biff/stream/RecordIo.h"

namespace korvo {

using recordio::put16;
using recordio::put32;

namespace {

constexpr const char* kHLinkError = "error reading HLink";
constexpr const char* kObjError = "error in reading HyperlinkObj";
constexpr const char* kMonikerError = "error in reading HyperlinkMoniker";
constexpr const char* kUrlError = "error reading URLMoniker";
constexpr const char* kStringError = "error reading HyperlinkString";
constexpr const char* kFileError = "error reading FileMoniker";

void putUnits(std::string& out, const std::u16string& units) {
  for (char16_t u : units) put16(out, u16(u));
}

void putGuid(std::string& out, const GUID& g) {
  unsigned char b[16];
  g.toBytes(b);
  out.append(reinterpret_cast<const char*>(b), 16);
}

}  // namespace

// ---- reading from memory ----

namespace hlink {

// The check comes before the read, so the position does not move on failure. The caller passes the
// message, which lets the error name the structure that was being read.
u16 Cursor::get16(const char* failure) {
  if (left() < 2) throw kverror(failure);
  const u16 v = le::get<u16>(bytes_.data() + at_);
  at_ += 2;
  return v;
}

u32 Cursor::get32(const char* failure) {
  if (left() < 4) throw kverror(failure);
  const u32 v = le::get<u32>(bytes_.data() + at_);
  at_ += 4;
  return v;
}

std::string Cursor::take(size_t n, const char* failure) {
  if (left() < n) throw kverror(failure);
  std::string out = bytes_.substr(at_, n);
  at_ += n;
  return out;
}

GUID Cursor::guid(const char* failure) {
  const std::string b = take(16, failure);
  return GUID::fromBytes(reinterpret_cast<const unsigned char*>(b.data()));
}

std::u16string Cursor::units(size_t n, const char* failure) {
  // Dividing left() instead of doubling n avoids overflow for a huge count, and the check stops
  // such a count before memory is allocated for it. With 7 bytes left, 3 units pass and 4 throw.
  if (n > left() / 2) throw kverror(failure);
  std::u16string out(n, u'\0');
  for (char16_t& u : out) u = char16_t(get16(failure));
  return out;
}

// Stops at the first zero unit, so a stored terminator and whatever follows it do not reach the
// text.
std::wstring textOf(const std::u16string& units) {
  std::wstring out;
  for (size_t i = 0; i < units.size() && units[i] != 0; ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      // For the pair D83D DE00 this gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i
      // then skips the second half.
      out += wchar_t(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      out += wchar_t(0xFFFD);  // a lone surrogate has no code point
    } else {
      out += wchar_t(u);
    }
  }
  return out;
}

// Adds no terminator; callers whose format needs one append it themselves.
std::u16string unitsOf(const std::wstring& text) {
  std::u16string out;
  for (wchar_t ch : text) {
    const u32 c = u32(ch);
    if (c > 0xFFFF) {
      // For 0x1F600 the offset is 0xF600: its upper bits 0x3D give D83D and its low ten bits 0x200
      // give DE00.
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

}  // namespace hlink

// ---- HyperlinkString ----

void HyperlinkString::read(hlink::Cursor& in) {
  // The count is in 16-bit units, not bytes, and the units are kept exactly as read, so write()
  // gives back the same count and any characters after a terminator.
  const u32 count = in.get32(kStringError);
  units_ = in.units(count, kStringError);
}

void HyperlinkString::write(std::string& out) const {
  put32(out, u32(units_.size()));
  putUnits(out, units_);
}

void HyperlinkString::setValue(const std::wstring& text) {
  units_ = hlink::unitsOf(text);
  // The terminator is part of the stored count: "ab" is written with a count of 3.
  units_ += u'\0';
}

// ---- URLMoniker ----

void URLMoniker::read(hlink::Cursor& in) {
  const u32 length = in.get32(kUrlError);
  // Once the whole length is known to fit in the buffer, the 24-byte tail below cannot run out
  // halfway.
  if (length > in.left()) throw kverror(kUrlError);
  // The URL runs to its terminator; the length tells the form.
  std::u16string url;
  for (;;) {
    const char16_t u = char16_t(in.get16(kUrlError));
    url += u;
    if (u == 0) break;
    // A URL that fills its length without a terminator is refused here; otherwise the loop would
    // run on into the fields behind it. With length 6, a third nonzero unit throws.
    if (2 * url.size() >= length) throw kverror(kUrlError);
  }
  const u32 urlBytes = u32(2 * url.size());
  // For "ab" the URL takes 6 bytes with its terminator. A length of 6 is the short form, 30 is the
  // form with a GUID and two 32-bit fields (16 + 4 + 4), and any other length is an error.
  if (length == urlBytes) {
    extended_ = false;
  } else if (length == urlBytes + 24) {
    extended_ = true;
    serial_ = in.guid(kUrlError);
    serialVersion_ = in.get32(kUrlError);
    uriFlags_ = in.get32(kUrlError);
  } else {
    throw kverror(kUrlError);
  }
  url_.swap(url);
}

void URLMoniker::write(std::string& out) const {
  put32(out, u32(2 * url_.size() + (extended_ ? 24 : 0)));
  putUnits(out, url_);
  if (!extended_) return;
  putGuid(out, serial_);
  put32(out, serialVersion_);
  put32(out, uriFlags_);
}

// Only the URL changes here; extended_ and the tail fields stay, and write() derives the new
// length from the new URL.
void URLMoniker::setUrl(const std::wstring& url) {
  url_ = hlink::unitsOf(url);
  url_ += u'\0';
}

// ---- FileMoniker ----

void FileMoniker::read(hlink::Cursor& in) {
  cAnti_ = in.get16(kFileError);
  const u32 ansiLength = in.get32(kFileError);
  ansiPath_ = in.take(ansiLength, kFileError);
  endServer_ = in.get16(kFileError);
  versionNumber_ = in.get16(kFileError);
  reserved_ = in.take(20, kFileError);
  const u32 unicodeSize = in.get32(kFileError);
  // A size of zero means that no Unicode path follows, and the ANSI path is then the only one.
  hasUnicode_ = unicodeSize != 0;
  unicodePath_.clear();
  if (!hasUnicode_) return;
  // The 6 bytes are the inner byte count (4) and the key value (2). A path of 10 units has an
  // inner count of 20 and an outer size of 26; the two must agree, since write() computes both
  // from the path alone.
  if (unicodeSize < 6 || unicodeSize > in.left()) throw kverror(kFileError);
  const u32 bytes = in.get32(kFileError);
  keyValue_ = in.get16(kFileError);
  if (bytes != unicodeSize - 6 || (bytes & 1)) throw kverror(kFileError);
  unicodePath_ = in.units(bytes / 2, kFileError);
}

void FileMoniker::write(std::string& out) const {
  put16(out, cAnti_);
  put32(out, u32(ansiPath_.size()));
  out += ansiPath_;
  put16(out, endServer_);
  put16(out, versionNumber_);
  out += reserved_;
  if (!hasUnicode_) {
    put32(out, 0);
    return;
  }
  put32(out, u32(6 + 2 * unicodePath_.size()));
  put32(out, u32(2 * unicodePath_.size()));
  put16(out, keyValue_);
  putUnits(out, unicodePath_);
}

size_t FileMoniker::size() const {
  // The terms follow the order of write(), with 20 for the reserved bytes, so a field added there
  // needs its term here.
  return 2 + 4 + ansiPath_.size() + 2 + 2 + 20 + 4 + (hasUnicode_ ? 6 + 2 * unicodePath_.size() : 0);
}

std::wstring FileMoniker::path() const {
  if (hasUnicode_) return hlink::textOf(unicodePath_);
  // Without a zero byte find() returns npos and the whole string is kept.
  const std::string ansi = ansiPath_.substr(0, ansiPath_.find('\0'));
  try {
    return toWide(ansi);
  } catch (...) {
    // A path in the writer's code page: each byte one character.
    return std::wstring(ansi.begin(), ansi.end());
  }
}

void FileMoniker::setPath(const std::wstring& path) {
  // The ANSI path becomes a lone terminator, and the Unicode path, which path() prefers, carries
  // the text. It gets no terminator, because its length is stored: "a.xls" has a byte count of 10.
  ansiPath_.assign(1, '\0');
  hasUnicode_ = true;
  unicodePath_ = hlink::unitsOf(path);
}

// ---- HyperlinkMoniker ----

const GUID HyperlinkMoniker::kUrlClass{0x79EAC9E0, 0xBAF9, 0x11CE, 0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
const GUID HyperlinkMoniker::kFileClass{0x00000303, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

void HyperlinkMoniker::read(hlink::Cursor& in) {
  // The class id comes first because it alone selects the form of the bytes behind it. An unknown
  // class has no known length, so it takes everything left in the buffer.
  clsid_ = in.guid(kMonikerError);
  if (isUrlMoniker()) urlMoniker_.read(in);
  else if (isFileMoniker()) fileMoniker_.read(in);
  else raw_ = in.take(in.left(), kMonikerError);
}

void HyperlinkMoniker::write(std::string& out) const {
  putGuid(out, clsid_);
  if (isUrlMoniker()) urlMoniker_.write(out);
  else if (isFileMoniker()) fileMoniker_.write(out);
  else out += raw_;
}

size_t HyperlinkMoniker::size() const {
  return 16 + (isUrlMoniker() ? urlMoniker_.size() : isFileMoniker() ? fileMoniker_.size() : raw_.size());
}

std::wstring HyperlinkMoniker::url() const {
  if (isUrlMoniker()) return urlMoniker_.url();
  if (isFileMoniker()) return fileMoniker_.path();
  return std::wstring();
}

void HyperlinkMoniker::setUrl(const std::wstring& text) {
  // Text with a '#' becomes a file path cut at that sign, and other text becomes a URL.
  // HyperlinkObj::setUrl() has already removed any '#', so its targets take the URL branch.
  const size_t hash = text.find(L'#');
  if (hash != std::wstring::npos) {
    setFileMoniker();
    fileMoniker_.setPath(text.substr(0, hash));
  } else {
    setUrlMoniker();
    urlMoniker_.setUrl(text);
  }
}

// ---- HyperlinkObj ----

void HyperlinkObj::read(hlink::Cursor& in) {
  streamVersion_ = in.get32(kObjError);
  // The flags must be read before anything else, since each test below depends on them.
  flags_ = in.get32(kObjError);
  if (hasDisplayName()) displayName_.read(in);
  if (hasFrameName()) frameName_.read(in);
  if (hasMoniker()) {
    if (monikerSavedAsStr()) monikerString_.read(in);
    else moniker_.read(in);
  }
  // A moniker of unknown class has already swallowed the rest of the body, including any location,
  // GUID or time, so those cannot be read separately. write() stops at the same test, and the raw
  // bytes carry them back.
  if (!tailParsed()) return;
  if (hasLocationStr()) location_.read(in);
  if (hasGUID()) guid_ = in.guid(kObjError);
  if (hasCreationTime()) {
    timeLow_ = in.get32(kObjError);
    timeHigh_ = in.get32(kObjError);
  }
}

void HyperlinkObj::write(std::string& out) const {
  put32(out, streamVersion_);
  put32(out, flags_);
  if (hasDisplayName()) displayName_.write(out);
  if (hasFrameName()) frameName_.write(out);
  if (hasMoniker()) {
    if (monikerSavedAsStr()) monikerString_.write(out);
    else moniker_.write(out);
  }
  if (!tailParsed()) return;
  if (hasLocationStr()) location_.write(out);
  if (hasGUID()) putGuid(out, guid_);
  if (hasCreationTime()) {
    put32(out, timeLow_);
    put32(out, timeHigh_);
  }
}

// Measures a real write, so the size cannot drift from the format, at the cost of building the
// bytes on each call.
size_t HyperlinkObj::size() const {
  std::string out;
  write(out);
  return out.size();
}

std::wstring HyperlinkObj::url() const {
  std::wstring text;
  if (hasMoniker()) text = monikerSavedAsStr() ? monikerString_.value() : moniker_.url();
  if (hasLocationStr() && tailParsed()) {
    const std::wstring location = location_.value();
    if (!location.empty()) {
      // The '#' only joins two parts: "book.xls" with "Sheet2!B3" gives "book.xls#Sheet2!B3",
      // while a location alone comes back without the sign.
      if (!text.empty()) text += L'#';
      text += location;
    }
  }
  return text;
}

void HyperlinkObj::setUrl(const std::wstring& text) {
  std::wstring target = text;
  // The first '#' splits the text, so "a#b#c" gives target "a" and location "b#c". Without one,
  // "Sheet2!B3" becomes a location only, while a '!' in text that contains "://" stays part of the
  // target.
  const size_t hash = text.find(L'#');
  if (hash != std::wstring::npos) {
    // A web address keeps its fragment as the location, as a file keeps its place in a book.
    target = text.substr(0, hash);
    location_.setValue(text.substr(hash + 1));
    setLocationStr(true);
  } else if (text.find(L'!') != std::wstring::npos && text.find(L"://") == std::wstring::npos) {
    target.clear();
    location_.setValue(text);
    setLocationStr(true);
  }
  setMoniker(!target.empty());
  if (!target.empty()) moniker_.setUrl(target);
  // The target was stored in moniker_; with this flag still set, write() and url() would use
  // monikerString_ instead.
  setMonikerSavedAsStr(false);
  // "Absolute" describes a moniker's target: a link to a place in the book carries none, and
  // readers take a link without a moniker but with that flag for a file link.
  setFlag(kAbsolute, !target.empty());
}

// ---- HLink ----

const GUID HLink::kStdHlink{0x79EAC9D0, 0xBAF9, 0x11CE, 0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};

long HLink::read(Xls& xls, u16 size) {
  ContinueReader gathered(xls, kHLinkError);
  gathered.take(size);
  // Continuations are joined before parsing, so a string or number split between two records reads
  // as one piece.
  gathered.takeContinues();
  const long n = gathered.bytesRead();
  hlink::Cursor in(gathered.body());
  // Parsing fills a local link, so damaged input leaves this object unchanged. On success the
  // whole object is replaced, tooltip included, so a tooltip has to be set after the read.
  HLink link;
  link.ref_.rwFirst = in.get16(kHLinkError);
  link.ref_.rwLast = in.get16(kHLinkError);
  link.ref_.colFirst = in.get16(kHLinkError);
  link.ref_.colLast = in.get16(kHLinkError);
  link.clsid_ = in.guid(kHLinkError);
  link.obj_.read(in);
  *this = link;
  return n;
}

long HLink::write(Xls& xls) const {
  std::string body;
  put16(body, ref_.rwFirst);
  put16(body, ref_.rwLast);
  put16(body, ref_.colFirst);
  put16(body, ref_.colLast);
  putGuid(body, clsid_);
  obj_.write(body);
  // A link a file continued over several records goes back continued as well; new links are
  // refused above one record before they get here.
  ContinueWriter out(xls, kId, kMaxRecordData);
  // A unit of 1 lets the body break at any byte, and the null pointer means that no option byte
  // opens each Continue record, unlike those of a String record.
  out.putSplit(body.data(), body.size(), 1, kMaxRecordData, nullptr);
  long n = out.close();
  // The tooltip body carries its own copy of the cell range in bytes 2 to 9, so one shorter than
  // 10 bytes has no room for it and is not written. The copy is replaced with the link's current
  // range, which keeps the tooltip on the same cells after the link has moved.
  if (tooltip_.size() >= 10) {
    std::string tip = tooltip_;
    std::string cells;
    put16(cells, ref_.rwFirst);
    put16(cells, ref_.rwLast);
    put16(cells, ref_.colFirst);
    put16(cells, ref_.colLast);
    tip.replace(2, 8, cells);
    n += writeHeader(xls, kTooltipId, long(tip.size()), "HLinkTooltip");
    n += recordio::writeBytes(xls, tip);
  }
  return n;
}

}  // namespace korvo
