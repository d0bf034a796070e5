// The notes of a sheet as read: BIFF8 Note records, and BIFF5 notes made comments.
#include "core/BiffText.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

template <class C>
void SheetImplT<C>::readNote(Xls& xls, u16 size) {
  Biff record(NoteSh::kId);
  if (record.read(xls, size) != size) {
    raw_.push_back(RawRecord{PlaceNotes, std::move(record)});
    return;
  }
  std::string bytes(record.data().begin(), record.data().end());
  bytes += std::string("\x0A\0\0\0", 4);  // an EOF header keeps the parse inside the body
  Xls in;
  in.readFrom(bytes, xls.fileSize());
  NoteSh note;
  try {
    note.read(in, size, false);
  } catch (const kverror&) {
    raw_.push_back(RawRecord{PlaceNotes, std::move(record)});
    return;
  }
  notes_.push_back(std::move(note));
}

template <class C>
void SheetImplT<C>::readBiff5Note(Xls& xls, u16 size, std::vector<Biff5Note>& notes) {
  Biff record(NoteSh::kId);
  const bool whole = record.read(xls, size) == size;
  const std::vector<char>& d = record.data();
  if (!whole || d.size() < 6) {
    loadWarning_ = "warning: a BIFF5 note that does not parse is not kept";
    return;
  }
  const u16 row = le::get<u16>(d.data());
  // The first record counts the whole text, a continuing one its own part; either holds at
  // most the bytes that follow.
  const size_t n = std::min<size_t>(le::get<u16>(d.data() + 4), d.size() - 6);
  if (row == 0xFFFF) {
    if (notes.empty()) return;
    notes.back().bytes.append(d.data() + 6, n);
    return;
  }
  notes.push_back(Biff5Note{row, le::get<u16>(d.data() + 2), std::string(d.data() + 6, n)});
}

template <class C>
void SheetImplT<C>::biff5NotesToComments(const std::vector<Biff5Note>& notes, u16 codePage) {
  // A box of about two columns by four rows, as spreadsheet programs open a new comment.
  constexpr int kBoxWidth = 128, kBoxHeight = 74;
  for (const Biff5Note& note : notes) {
    std::u16string text;
    bifftext::appendCodePage(note.bytes.data(), note.bytes.size(), codePage, text);
    try {
      addComment(note.row, note.col, text, noteAuthor(std::wstring()), kBoxWidth, kBoxHeight);
    } catch (const kverror&) {
      loadWarning_ = "warning: a BIFF5 note that has no BIFF8 form is not kept";
    }
  }
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
