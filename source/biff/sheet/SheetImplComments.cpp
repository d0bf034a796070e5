// Cell comments of an .xls sheet. A comment is three things: a Note record in the sheet's note
// list naming the cell, the author and the object id; the Obj record (object type 25) with that
// id; and in the drawing, the comment's text box shape followed by that Obj, and the shape's
// client text box followed by the TxO record holding the text.
#include "core/Guard.h"
#include "core/TextConv.h"
#include "core/BiffText.h"
#include "biff/sheet/HLink.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

constexpr const char* kDefaultAuthor = "korvo";
constexpr size_t kMaxCommentUnits = 32767;
// The GUID a comment's FtNts carries.
constexpr unsigned char kNoteGuid[16] = {0xFC, 0x53, 0x24, 0xBA, 0x0A, 0xC7, 0x3E, 0x43,
                                         0xB3, 0x4B, 0xA4, 0xE0, 0xCB, 0xE0, 0xAC, 0x98};

template <class C>
std::wstring wideText(const C* text) {
  if (!text) return std::wstring();
  if constexpr (std::is_same_v<C, char>) return toWide(std::string(text));
  else return std::wstring(text);
}

// The Obj of a comment: a note object with its FtNts.
Obj noteObj(u16 id) {
  Obj obj(id);
  obj.ot = Obj::kNote;
  obj.flags = 0x4011;
  std::string nts(4, '\0');
  le::put<u16>(&nts[0], Obj::kFtNts);
  le::put<u16>(&nts[2], Obj::kFtNtsSize);
  nts.append(reinterpret_cast<const char*>(kNoteGuid), sizeof kNoteGuid);
  nts.append(2, '\0');  // fSharedNote
  char unused[4];
  le::put<u32>(unused, 16);
  nts.append(unused, 4);
  obj.fixedParts = nts;
  return obj;
}

}  // namespace

template <class C>
std::string SheetImplT<C>::noteAuthor(const std::wstring& author) {
  const std::u16string units = hlink::unitsOf(author);
  const bool wide = std::any_of(units.begin(), units.end(), [](char16_t c) { return c > 0xFF; });
  // The Note record is not continued: row, column, flags, object id, the author and a byte.
  if (9 + 3 + units.size() * (wide ? 2 : 1) > kMaxRecordData) throw kverror("string is too long");
  std::string s(3, '\0');
  le::put<u16>(&s[0], u16(units.size()));
  s[2] = wide ? '\x01' : '\0';
  for (char16_t c : units) {
    s.push_back(char(c & 0xFF));
    if (wide) s.push_back(char(c >> 8));
  }
  return s;
}

template <class C>
void SheetImplT<C>::writeComment(int row, int col, const C* value, const C* author, int width, int height) {
  guardedVoid(message(), [&] {
    checkRanges(row, col);
    checkDrawingEditable();
    const std::u16string text = hlink::unitsOf(wideText(value));
    if (text.size() > kMaxCommentUnits) throw kverror("string is too long");
    const std::string stAuthor = noteAuthor(author ? wideText(author) : toWide(kDefaultAuthor));
    addComment(u16(row), u16(col), text, stAuthor, width, height);
  });
}

template <class C>
void SheetImplT<C>::addComment(u16 row, u16 col, const std::u16string& text, const std::string& stAuthor,
                               int width, int height) {
  // Everything that can fail comes before the first change.
  if (text.size() > kMaxCommentUnits) throw kverror("string is too long");
  const OfficeArtCoord anchor = calcCoord(row, col, width, height, 0, 0);
  const u16 objectId = newObjectId();

  // A second comment on a cell replaces the first.
  const auto old = std::find_if(notes_.begin(), notes_.end(),
                                [&](const NoteSh& n) { return n.row == row && n.col == col; });
  const bool replacing = old != notes_.end() && !old->biff5;
  const u16 oldId = replacing ? old->idObj : 0;
  const u32 spid = newShapeId();
  if (replacing) removeCommentObjects(oldId);
  book_->initMsoDrawingGroup();

  // The text box, with the length that counts its client text box in the next fragment too.
  auto* shape = new OfficeArtSpContainer();
  shape->absent = false;
  shape->recomputeLength = false;
  shape->header.setLen(120);
  shape->initForComment(spid, anchor);
  addShape(shape).objects.emplace_back(new Obj(noteObj(objectId)));

  MsoDrawingWithObjects& textPart = addFragment();
  textPart.drawing.container.shape.clientTextbox.absent = false;
  textPart.drawing.container.shape.clientTextbox.recomputeLength = false;
  auto* txo = new TextObject(0);
  if (!text.empty()) txo->setText(text);
  textPart.objects.emplace_back(txo);

  NoteSh note;
  note.row = row;
  note.col = col;
  note.idObj = objectId;
  note.author = stAuthor;
  if (old != notes_.end()) *old = note;
  else notes_.push_back(note);
  cellWritten(row, col);
}

template <class C>
const C* SheetImplT<C>::readComment(int row, int col) const {
  return guarded<const C*>(message(), nullptr, [&]() -> const C* {
    checkRanges(row, col);
    const auto note = std::find_if(notes_.begin(), notes_.end(),
                                   [&](const NoteSh& n) { return n.row == row && n.col == col; });
    if (note == notes_.end()) return nullptr;
    const CommentObjects c = const_cast<SheetImplT*>(this)->findComment(note->idObj);
    if (!c.text) return nullptr;
    return keep(bifftext::toPool(c.text->text, pool()));
  });
}

template <class C>
void SheetImplT<C>::removeComment(int row, int col) {
  guardedVoid(message(), [&] {
    checkRanges(row, col);
    checkDrawingEditable();
    relocateNotes([&](unsigned& r, unsigned& c) { return !(r == unsigned(row) && c == unsigned(col)); });
  });
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
