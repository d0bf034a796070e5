// The cells of a worksheet: its rows in document order, each with the row element's attributes
// and its cells as compact records. The sheetData element of the worksheet tree stays empty:
// the XML layer's hooks stream the rows in and out of this store, so no cell ever becomes part
// of a general element tree.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ExcelUtil.h"
#include "core/TextConv.h"
#include "core/kverror.h"
#include "xml/core/ContentSplit.h"
#include "xml/core/Document.h"
#include "xml/core/Namespaces.h"
#include "xml/core/Reader.h"
#include "xml/core/ValueText.h"
#include "xml/core/Writer.h"
#include "xml/generated/Flavours.h"
#include "xml/sheet/c_CT_Cell.h"

namespace korvo {

template <class Tag>
struct SmlNamespace {
  static constexpr const char* uri = xml::ns::of<Tag>(xml::ns::spreadsheetml);
  // For comparisons with the names the reader hands over, without measuring the text each time.
  static constexpr std::string_view view{uri};
};

// The attributes (and extLst) of one `row` element. Nearly every row of a large sheet has its
// number and nothing else, which is held here in 8 bytes; a row with anything more keeps the
// full element, made when it is read with more or first given more.
template <class Tag>
class RowAttributes {
public:
  using Element = typename Sml<Tag>::c_CT_Row;

  RowAttributes() = default;
  RowAttributes(const RowAttributes& other)
      : r_(other.r_), hasR_(other.hasR_), full_(other.full_ ? new Element(*other.full_) : nullptr) {}
  RowAttributes& operator=(const RowAttributes& other) {
    RowAttributes copy(other);
    std::swap(r_, copy.r_);
    std::swap(hasR_, copy.hasR_);
    full_.swap(copy.full_);
    return *this;
  }

  bool isset_r() const { return full_ ? full_->isset_r() : hasR_; }
  uint32_t get_r() const { return full_ ? full_->get_r() : r_; }
  void set_r(uint32_t value) {
    if (full_) {
      full_->set_r(value);
    } else {
      r_ = value;
      hasR_ = true;
    }
  }

  bool isset_s() const { return full_ && full_->isset_s(); }
  uint32_t get_s() const { return view().get_s(); }
  void set_s(uint32_t value) { full().set_s(value); }
  void set_customFormat(bool value) { full().set_customFormat(value); }
  bool isset_ht() const { return full_ && full_->isset_ht(); }
  double get_ht() const { return view().get_ht(); }
  void set_ht(double value) { full().set_ht(value); }
  void set_customHeight(bool value) { full().set_customHeight(value); }
  bool isset_hidden() const { return full_ && full_->isset_hidden(); }
  bool get_hidden() const { return view().get_hidden(); }
  void set_hidden(bool value) { full().set_hidden(value); }
  void unset_hidden() { if (full_) full_->unset_hidden(); }
  bool isset_outlineLevel() const { return full_ && full_->isset_outlineLevel(); }
  uint32_t get_outlineLevel() const { return view().get_outlineLevel(); }
  void set_outlineLevel(uint32_t value) { full().set_outlineLevel(value); }
  bool isset_collapsed() const { return full_ && full_->isset_collapsed(); }
  bool get_collapsed() const { return view().get_collapsed(); }
  void set_collapsed(bool value) { full().set_collapsed(value); }
  void unset_spans() { if (full_) full_->unset_spans(); }
  bool isset_extLst() const { return full_ && full_->isset_extLst(); }
  typename Sml<Tag>::c_CT_ExtensionList& get_extLst() { return full().get_extLst(); }

  // Takes the attributes a reader bound into `element`, leaving it in an unspecified state.
  void take(Element& element) {
    bool numberOnly = element.foreignAttributes().empty() && element.bindings().empty() &&
                      element.foreignElements().empty() && element.size_c() == 0 && !element.isset_extLst();
    for (unsigned a = 1; numberOnly && a < Element::typeInfo.attrCount; ++a) numberOnly = !element.isset(a);
    if (numberOnly) {
      full_.reset();
      hasR_ = element.isset_r();
      r_ = hasR_ ? element.get_r() : 0;
    } else {
      full_.reset(new Element);
      full_->swap(element);
    }
  }
  // The element to write: the full one, or `scratch` given the row number.
  const Element& element(Element& scratch) const {
    if (full_) return *full_;
    if (hasR_) scratch.set_r(r_);
    else scratch.unset_r();
    return scratch;
  }

private:
  const Element& view() const { return full_ ? *full_ : xml::emptyOf<Element>(); }
  Element& full() {
    if (!full_) {
      std::unique_ptr<Element> made(new Element);
      if (hasR_) made->set_r(r_);
      full_ = std::move(made);
    }
    return *full_;
  }

  uint32_t r_ = 0;
  bool hasR_ = false;
  std::unique_ptr<Element> full_;
};

// One `row` element: its attributes, and its cells by value and in column order.
template <class Tag>
struct SheetRow {
  using Cell = CompactCell<Tag>;
  RowAttributes<Tag> row;
  std::vector<Cell> cells;
};

template <class Tag>
class SheetData {
public:
  using Row = SheetRow<Tag>;
  using Cell = CompactCell<Tag>;

  std::vector<std::unique_ptr<Row>> rows;

  // The master of a shared formula in a row that a row-range load left out: its group's cells
  // that were kept still need its text.
  struct DroppedMaster {
    uint32_t si;
    int row, col;
    std::wstring text;
  };
  // Filled by a row-range read, emptied by the sheet once it has given the kept members their
  // own texts.
  std::vector<DroppedMaster> droppedMasters;

  SheetData() = default;
  SheetData(const SheetData& other) {
    rows.reserve(other.rows.size());
    for (const auto& r : other.rows) rows.emplace_back(new Row(*r));
  }
  SheetData& operator=(const SheetData&) = delete;

  // Read hooks for the worksheet's sheetData that keep the rows firstRow to lastRow (zero-based,
  // inclusive; -1 leaves that side open). Every row is parsed and checked whatever is kept; at
  // most one dropped row exists at a time. The sink must outlive the read.
  class ReadSink : public xml::Sink {
  public:
    ReadSink(SheetData& data, int firstRow, int lastRow) : data_(data), first_(firstRow), last_(lastRow) {}

    xml::Sink* startChild(xml::Reader& reader, const xml::QName& name, const char** attributes) override {
      if (name.local != "row" || name.uri != SmlNamespace<Tag>::view) {
        reader.fail(xml::Errc::unexpectedElement, std::string(name.local));
        return nullptr;
      }
      current_.reset(new Row);
      attributes_.reset();
      if (!reader.bindAttributes(attributes_, attributes)) return nullptr;
      current_->row.take(attributes_);
      // Rows without r follow the row before them, kept or not; the first one is row 0.
      number_ = current_->row.isset_r() ? int64_t(current_->row.get_r()) - 1 : number_ + 1;
      // A row past the grid, named or counted, would load and then be refused by every save
      // (and a small part of millions of empty rows would hold them all), so the load fails.
      if (number_ > ExcelUtil::kMaxRow) throw kverror("incorrect row number: " + std::to_string(number_ + 1));
      keep_ = (first_ == -1 || number_ >= first_) && (last_ == -1 || number_ <= last_);
      rowSink_.column_ = -1;
      return &rowSink_;
    }

  private:
    class RowSink : public xml::Sink {
    public:
      explicit RowSink(ReadSink& owner) : owner_(owner) {}
      xml::Sink* startChild(xml::Reader& reader, const xml::QName& name, const char** attributes) override {
        if (name.uri == SmlNamespace<Tag>::view && name.local == "c") {
          if (CellSink::plain(attributes)) return cellSink_.begin(reader, attributes) ? &cellSink_ : nullptr;
          worker_.reset();
          return reader.bind(worker_, attributes, [this](xml::Element&) {
            Cell cell;
            cell.unmarshal(worker_);
            take(std::move(cell));
          });
        }
        if (name.uri == SmlNamespace<Tag>::view && name.local == "extLst" && !owner_.current_->row.isset_extLst())
          return reader.bind(owner_.current_->row.get_extLst(), attributes);
        reader.fail(xml::Errc::unexpectedElement, std::string(name.local));
        return nullptr;
      }
      void end(xml::Reader&) override {
        if (owner_.keep_) {
          // The cells gather in a reused vector and move into the row in one allocation of the
          // exact size: a growing vector per row would waste a third of the memory of a sheet.
          auto& cells = owner_.current_->cells;
          cells.reserve(cells_.size());
          for (auto& c : cells_) cells.push_back(std::move(c));
          owner_.data_.rows.push_back(std::move(owner_.current_));
        }
        cells_.clear();
        owner_.current_.reset();
      }

      // The column of the row's last cell (-1 before the first), for the cells without r.
      int64_t column_ = -1;

    private:
      using Worker = typename Sml<Tag>::c_CT_Cell_Worker;

      // A cell read: a cell without r follows the one before it, and one that falls past the last
      // column fails the load as a cell naming that place does.
      void take(Cell&& cell) {
        column_ = cell.hasAddress() ? int64_t(cell.col) : column_ + 1;
        if (column_ > ExcelUtil::kMaxCol) {
          std::wstring letters;
          ExcelUtil::makeCol(letters, int(column_));
          throw kverror("incorrect cell reference: " + toUtf8(letters) + std::to_string(owner_.number_ + 1));
        }
        if (owner_.keep_) {
          cells_.push_back(std::move(cell));
        } else if (const auto* f = cell.formula();
                   f && f->isset_si() && f->isset_t() && f->get_t() == L"shared" && !f->get().empty()) {
          owner_.data_.droppedMasters.push_back({f->get_si(), int(owner_.number_), int(column_), f->get()});
        }
      }

      // Reads a `c` element whose attributes are only r, s and t (nearly every cell) straight into
      // a record, with what the full form would check and keep: s and t are parsed by their
      // schema types, `v` is taken as text, `f` and `is` are bound into the record's objects,
      // `extLst` is checked and dropped, like foreign content. Other cells go through the full
      // form.
      class CellSink : public xml::Sink {
      public:
        explicit CellSink(RowSink& row) : row_(row) {}

        static bool plain(const char** attributes) {
          for (const char** a = attributes; *a; a += 2) {
            const char* n = a[0];
            if (n[0] == '\0' || n[1] != '\0' || (n[0] != 'r' && n[0] != 's' && n[0] != 't')) return false;
          }
          return true;
        }

        bool begin(xml::Reader& reader, const char** attributes) {
          cell_ = Cell();
          haveV_ = haveExt_ = false;
          for (const char** a = attributes; *a; a += 2) {
            const char which = a[0][0];
            if (which == 'r') {
              cell_.placeAt(a[1]);
              continue;
            }
            if (a[1][0] == '\0') continue;  // s="" or t="": absent, as every reader takes it
            const xml::AttrInfo& attr = which == 's' ? sInfo_ : tInfo_;
            xml::Value value;
            value.u = 0;
            if (!xml::parseAttrValue(attr, a[1], value)) {
              reader.fail(xml::Errc::badValue,
                          std::string(attr.local) + "=\"" + a[1] + "\" of " + Worker::typeInfo.name);
              return false;
            }
            if (which == 's') cell_.set_s(static_cast<uint32_t>(value.u));
            else cell_.setTypeCode(Cell::codeOf(attr.enumeration->values[value.i - 1]));
          }
          return true;
        }

        xml::Sink* startChild(xml::Reader& reader, const xml::QName& name, const char** attributes) override {
          if (name.uri == SmlNamespace<Tag>::view) {
            if (name.local == "v") {
              if (haveV_) return duplicate(reader, name);
              haveV_ = true;
              value_.buffer.clear();
              return &value_;
            }
            if (name.local == "f") {
              if (cell_.formula()) return duplicate(reader, name);
              return reader.bind(cell_.get_f(), attributes, [](xml::Element& f) { f.clearForeignAttributes(); });
            }
            if (name.local == "is") {
              if (cell_.inlineString()) return duplicate(reader, name);
              return reader.bind(cell_.get_is(), attributes);
            }
            if (name.local == "extLst") {
              if (haveExt_) return duplicate(reader, name);
              haveExt_ = true;
              scratch_.reset();
              return reader.bind(scratch_.get_extLst(), attributes);
            }
          }
          // Other content, an element of the schema's own namespace that does not belong here
          // included, is passed over: the compact record keeps none.
          return reader.capture(name, attributes, [](xml::RawContent) {});
        }

        void end(xml::Reader&) override {
          if (haveV_) {
            const std::string& text = value_.buffer;
            bool ascii = text.size() <= CompactText::kPacked;
            for (size_t i = 0; ascii && i < text.size(); ++i) ascii = static_cast<unsigned char>(text[i]) < 0x80;
            if (ascii) {
              cell_.setAsciiValue(text.data(), text.size());
            } else {
              std::wstring wide;
              appendWide(wide, text.data(), text.size());
              cell_.setValue(wide);
            }
          }
          row_.take(std::move(cell_));
        }

      private:
        // The text of `v`; elements inside it are foreign content, which the record drops.
        struct ValueSink : xml::Sink {
          std::string buffer;
          xml::Sink* startChild(xml::Reader& reader, const xml::QName& name, const char** attributes) override {
            return reader.capture(name, attributes, [](xml::RawContent) {});
          }
          void text(xml::Reader&, const char* data, size_t size) override { buffer.append(data, size); }
        };

        static const xml::AttrInfo& attribute(const char* local) {
          const xml::TypeInfo& info = Worker::typeInfo;
          for (unsigned i = 0; i < info.attrCount; ++i)
            if (info.attrs[i].ns == 0 && std::strcmp(info.attrs[i].local, local) == 0) return info.attrs[i];
          throw kverror("no attribute " + std::string(local));
        }
        static std::string shown(const xml::QName& name) {
          std::string s;
          if (!name.prefix.empty()) s.append(name.prefix).append(":");
          return s.append(name.local);
        }
        static xml::Sink* duplicate(xml::Reader& reader, const xml::QName& name) {
          reader.fail(xml::Errc::duplicateElement, shown(name));
          return nullptr;
        }

        RowSink& row_;
        const xml::AttrInfo& sInfo_ = attribute("s");
        const xml::AttrInfo& tInfo_ = attribute("t");
        Cell cell_;
        bool haveV_ = false, haveExt_ = false;
        ValueSink value_;
        Worker scratch_;
      };

      ReadSink& owner_;
      std::vector<Cell> cells_;
      CellSink cellSink_{*this};
      typename Sml<Tag>::c_CT_Cell_Worker worker_;
    };

    SheetData& data_;
    int64_t first_, last_;
    int64_t number_ = -1;
    bool keep_ = false;
    std::unique_ptr<Row> current_;
    typename RowAttributes<Tag>::Element attributes_;
    RowSink rowSink_{*this};
  };

  // Parses the worksheet part in `size` bytes of `data` into `root`, its rows (firstRow to
  // lastRow, as ReadSink keeps them) into this store, which must be empty. On failure neither
  // changes.
  template <class Root>
  xml::Status read(Root& root, const char* data, size_t size, int firstRow, int lastRow) {
    if (readInPieces(root, data, size, firstRow, lastRow)) return {};
    SheetData whole;
    ReadSink sink(whole, firstRow, lastRow);
    const xml::Hooks hooks = hooksFor(sink);
    xml::Status status = root.unmarshal(data, size, &hooks);
    if (status.ok()) {
      rows.swap(whole.rows);
      droppedMasters.swap(whole.droppedMasters);
    }
    return status;
  }

  // Write hooks: sheetData's rows from this store, each row's cells from its records.
  void addWriteHooks(xml::Hooks& hooks) const {
    hooks.write.push_back({&Sml<Tag>::c_CT_SheetData::typeInfo, [this](xml::Writer& w, const xml::Element&) {
                             for (const auto& r : rows) {
                               writing_ = r.get();
                               writingElement_ = &r->row.element(scratchRow_);
                               w.element(*writingElement_, SmlNamespace<Tag>::uri, "row");
                             }
                             writing_ = nullptr;
                             writingElement_ = nullptr;
                           }});
    hooks.write.push_back({&Sml<Tag>::c_CT_Row::typeInfo, [this](xml::Writer& w, const xml::Element& e) {
                             if (writing_ && writingElement_ == &e)
                               for (const auto& c : writing_->cells) c.marshal(w, SmlNamespace<Tag>::uri);
                             w.content(e);
                           }});
  }

private:
  static xml::Hooks hooksFor(ReadSink& sink) {
    xml::Hooks hooks;
    hooks.read.push_back({&Sml<Tag>::c_CT_SheetData::typeInfo, [&sink](xml::Reader&, xml::Element&) { return &sink; }});
    return hooks;
  }

  // The rows are nearly all of a large worksheet and need nothing from one another, so they are
  // read in pieces side by side, each piece with the part's root, namespaces and depth around it,
  // and the rest of the part once more without them. When anything fails, the part is read again
  // as a whole, which gives the result and the message of record: a piece cut in a bad place
  // (inside a comment, say) fails and costs only the time.
  template <class Root>
  bool readInPieces(Root& root, const char* data, size_t size, int firstRow, int lastRow) {
    std::vector<SheetData> parts(xml::maxPieces);
    Root rest;
    auto readRest = [&](const std::vector<std::string_view>& document) {
      SheetData none;
      ReadSink sink(none, firstRow, lastRow);
      const xml::Hooks hooks = hooksFor(sink);
      return xml::parseDocument(rest, Root::rootInfo, document, &hooks);
    };
    auto readPiece = [&](size_t i, const std::vector<std::string_view>& document) {
      Root scratch;
      ReadSink sink(parts[i], firstRow, lastRow);
      const xml::Hooks hooks = hooksFor(sink);
      return xml::parseDocument(scratch, Root::rootInfo, document, &hooks);
    };
    if (!xml::readInPieces(data, size, SmlNamespace<Tag>::view, "sheetData", "row r=\"", readRest, readPiece))
      return false;
    size_t total = 0;
    for (const SheetData& part : parts) total += part.rows.size();
    std::vector<std::unique_ptr<Row>> all;
    all.reserve(total);
    std::vector<DroppedMaster> dropped;
    for (SheetData& part : parts) {
      for (auto& row : part.rows) all.push_back(std::move(row));
      for (auto& master : part.droppedMasters) dropped.push_back(std::move(master));
    }
    root.swap(rest);
    rows.swap(all);
    droppedMasters.swap(dropped);
    return true;
  }

  mutable const Row* writing_ = nullptr;
  mutable const xml::Element* writingElement_ = nullptr;
  // The element a row held in its compact form is written through.
  mutable typename RowAttributes<Tag>::Element scratchRow_;
};

}  // namespace korvo
