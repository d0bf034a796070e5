// HLink (0x01B8): one hyperlink of a sheet, a cell range and a hyperlink object (display name,
// target frame, moniker, location, object GUID, creation time). Monikers of the URL and file
// classes are parsed; a moniker of any other class goes back as its bytes.
//
// Texts are held as their UTF-16 units as read, so that a link read from a file is written
// back byte for byte; the text handed out ends at the first zero unit, with surrogate pairs
// joined.
#pragma once

#include <string>

#include "biff/stream/FixedRecord.h"
#include "biff/sheet/GUID.h"
#include "biff/stream/Ref8.h"

namespace korvo {

namespace hlink {

// Bounds-checked reading of a record body held in memory: a read past its end throws
// `failure`, so no count from the file reaches past the record.
class Cursor {
public:
  explicit Cursor(const std::string& bytes) : bytes_(bytes) {}
  size_t left() const { return bytes_.size() - at_; }
  u16 get16(const char* failure);
  u32 get32(const char* failure);
  std::string take(size_t n, const char* failure);
  GUID guid(const char* failure);
  // n 16-bit units.
  std::u16string units(size_t n, const char* failure);

private:
  const std::string& bytes_;
  size_t at_ = 0;
};

// The text of units up to the first zero unit, surrogate pairs joined.
std::wstring textOf(const std::u16string& units);
// The units of a text, characters beyond U+FFFF as surrogate pairs.
std::u16string unitsOf(const std::wstring& text);

}  // namespace hlink

// A counted, zero-terminated UTF-16 string: u32 count of units (the terminator included), the
// units.
class HyperlinkString {
public:
  // The whole count is consumed; a count beyond the record fails before anything is sized.
  void read(hlink::Cursor& in);
  void write(std::string& out) const;
  size_t size() const { return 4 + 2 * units_.size(); }
  std::wstring value() const { return hlink::textOf(units_); }
  void setValue(const std::wstring& text);

private:
  std::u16string units_ = std::u16string(1, u'\0');
};

// URLMoniker: the URL with its terminator, in the basic form or the extended form that adds a
// serial GUID, a version and URI flags.
class URLMoniker {
public:
  void read(hlink::Cursor& in);
  void write(std::string& out) const;
  size_t size() const { return 4 + 2 * url_.size() + (extended_ ? 24 : 0); }
  std::wstring url() const { return hlink::textOf(url_); }
  // Stores the URL; the form and its extended fields stay as they are.
  void setUrl(const std::wstring& url);

private:
  bool extended_ = true;
  std::u16string url_ = std::u16string(1, u'\0');
  GUID serial_{0xF4815879, 0x1D3B, 0x487F, 0xAF, 0x2C, 0x82, 0x5D, 0xC4, 0x85, 0x27, 0x63};
  u32 serialVersion_ = 0;
  u32 uriFlags_ = 0xABA5;
};

// FileMoniker: a path as 8-bit text and, optionally, as UTF-16.
class FileMoniker {
public:
  void read(hlink::Cursor& in);
  void write(std::string& out) const;
  size_t size() const;
  // The Unicode path when there is one, else the 8-bit path as UTF-8 text.
  std::wstring path() const;
  // Stores the path as the Unicode path; the 8-bit path becomes empty.
  void setPath(const std::wstring& path);

private:
  u16 cAnti_ = 0;
  std::string ansiPath_ = std::string(1, '\0');  // as read, its terminator included
  u16 endServer_ = 0xFFFF;
  u16 versionNumber_ = 0xDEAD;
  std::string reserved_ = std::string(20, '\0');
  bool hasUnicode_ = false;
  u16 keyValue_ = 3;
  std::u16string unicodePath_;
};

// HyperlinkMoniker: a class identifier and the moniker of that class.
class HyperlinkMoniker {
public:
  static const GUID kUrlClass;
  static const GUID kFileClass;

  // A moniker of another class takes every byte left in the record.
  void read(hlink::Cursor& in);
  void write(std::string& out) const;
  size_t size() const;
  bool isUrlMoniker() const { return clsid_ == kUrlClass; }
  bool isFileMoniker() const { return clsid_ == kFileClass; }
  bool isRaw() const { return !isUrlMoniker() && !isFileMoniker(); }
  void setUrlMoniker() { clsid_ = kUrlClass; }
  void setFileMoniker() { clsid_ = kFileClass; }
  // The URL or path; empty for a moniker of another class.
  std::wstring url() const;
  // A text with '#' becomes a file moniker of the part before it, any other a URL moniker.
  void setUrl(const std::wstring& text);

private:
  GUID clsid_ = kUrlClass;
  URLMoniker urlMoniker_;
  FileMoniker fileMoniker_;
  std::string raw_;
};

// The hyperlink object of an HLink record.
class HyperlinkObj {
public:
  static constexpr u32 kHasMoniker = 0x001, kAbsolute = 0x002, kSiteGaveDisplayName = 0x004,
                       kHasLocationStr = 0x008, kHasDisplayName = 0x010, kHasGUID = 0x020,
                       kHasCreationTime = 0x040, kHasFrameName = 0x080, kMonikerSavedAsStr = 0x100;

  void read(hlink::Cursor& in);
  void write(std::string& out) const;
  size_t size() const;

  u32 flags() const { return flags_; }
  bool hasMoniker() const { return flags_ & kHasMoniker; }
  bool hasLocationStr() const { return flags_ & kHasLocationStr; }
  bool hasDisplayName() const { return flags_ & kHasDisplayName; }
  bool hasGUID() const { return flags_ & kHasGUID; }
  bool hasCreationTime() const { return flags_ & kHasCreationTime; }
  bool hasFrameName() const { return flags_ & kHasFrameName; }
  bool monikerSavedAsStr() const { return flags_ & kMonikerSavedAsStr; }
  void setMoniker(bool on) { setFlag(kHasMoniker, on); }
  void setLocationStr(bool on) { setFlag(kHasLocationStr, on); }
  void setMonikerSavedAsStr(bool on) { setFlag(kMonikerSavedAsStr, on); }

  // The target as text: the moniker's URL or path (or the moniker held as a string), then
  // "#" and the location when there is one.
  std::wstring url() const;
  // The target from text: "target#location", "Sheet!A1" (a location alone) or a target alone;
  // the target is absolute when there is one.
  void setUrl(const std::wstring& text);
  const HyperlinkMoniker& moniker() const { return moniker_; }
  std::wstring location() const { return location_.value(); }

private:
  void setFlag(u32 bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
  // Whether the fields after the moniker are the file's: a moniker of an unknown class took
  // them into its bytes.
  bool tailParsed() const { return !(hasMoniker() && !monikerSavedAsStr() && moniker_.isRaw()); }

  u32 streamVersion_ = 2;
  u32 flags_ = kHasMoniker | kAbsolute | kSiteGaveDisplayName | kHasDisplayName;
  HyperlinkString displayName_;
  HyperlinkString frameName_;
  HyperlinkString monikerString_;
  HyperlinkMoniker moniker_;
  HyperlinkString location_;
  GUID guid_;
  u32 timeLow_ = 0;
  u32 timeHigh_ = 0;
};

class HLink {
public:
  static constexpr u16 kId = 0x01B8;
  static constexpr const char* kName = "HLink";
  static const GUID kStdHlink;
  static bool checkBegin(u16 id) { return id == kId; }

  // Reads a body of `size` bytes (and the Continue records right after it) whose header the
  // caller has read. Damage: "error reading HLink", "error in reading HyperlinkObj", "error in
  // reading HyperlinkMoniker", "error reading URLMoniker", and the string and file-moniker
  // messages.
  long read(Xls& xls, u16 size);
  // One record, or, for a link read from a file that continued it, the HLink record and
  // Continue records of at most 8,224 bytes each.
  long write(Xls& xls) const;
  size_t size() const { return 24 + obj_.size(); }

  std::wstring url() const { return obj_.url(); }
  void setUrl(const std::wstring& text) { obj_.setUrl(text); }
  const HyperlinkObj& object() const { return obj_; }

  u16 rowFirst() const { return ref_.rwFirst; }
  u16 rowLast() const { return ref_.rwLast; }
  u16 colFirst() const { return ref_.colFirst; }
  u16 colLast() const { return ref_.colLast; }
  void setRowFirst(u16 v) { ref_.rwFirst = v; }
  void setRowLast(u16 v) { ref_.rwLast = v; }
  void setColFirst(u16 v) { ref_.colFirst = v; }
  void setColLast(u16 v) { ref_.colLast = v; }

  // The HLinkTooltip record that followed the link in its file, kept as read (its own copy of
  // the link's cells is rewritten from the link when written) and written right after it.
  static constexpr u16 kTooltipId = 0x0800;
  void setTooltip(std::string body) { tooltip_ = std::move(body); }
  bool hasTooltip() const { return !tooltip_.empty(); }

private:
  Ref8U ref_;
  GUID clsid_ = kStdHlink;
  std::string tooltip_;
  HyperlinkObj obj_;
};

}  // namespace korvo
