// The cells of a worksheet: its rows in document order, each with the row element's attributes
// and its cells as compact records. The sheetData element of the worksheet tree stays empty:
// the XML layer's hooks stream the rows in and out of this store, so no cell ever becomes part
// of a general element tree.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "xml/core/Reader.h"
#include "xml/core/Writer.h"
#include "xml/generated/Flavours.h"
#include "xml/sheet/c_CT_Cell.h"

namespace korvo {

template <class Tag>
struct SmlNamespace;
template <>
struct SmlNamespace<excelNormal_tag> {
  static constexpr const char* uri = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
};
template <>
struct SmlNamespace<excelStrict_tag> {
  static constexpr const char* uri = "http://purl.oclc.org/ooxml/spreadsheetml/main";
};

// One `row` element: its attributes (and extLst) in the generated class, its cells here, by
// value and in column order.
template <class Tag>
struct SheetRow {
  using Cell = CompactCell<Tag>;
  typename Sml<Tag>::c_CT_Row row;
  std::vector<Cell> cells;
};

template <class Tag>
class SheetData {
public:
  using Row = SheetRow<Tag>;
  using Cell = CompactCell<Tag>;

  std::vector<std::unique_ptr<Row>> rows;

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
      if (name.local != "row" || name.uri != SmlNamespace<Tag>::uri) {
        reader.fail(xml::Errc::unexpectedElement, std::string(name.local));
        return nullptr;
      }
      current_.reset(new Row);
      if (!reader.bindAttributes(current_->row, attributes)) return nullptr;
      // Rows without r follow the row before them, kept or not; the first one is row 0.
      number_ = current_->row.isset_r() ? int64_t(current_->row.get_r()) - 1 : number_ + 1;
      keep_ = (first_ == -1 || number_ >= first_) && (last_ == -1 || number_ <= last_);
      return &rowSink_;
    }

  private:
    class RowSink : public xml::Sink {
    public:
      explicit RowSink(ReadSink& owner) : owner_(owner) {}
      xml::Sink* startChild(xml::Reader& reader, const xml::QName& name, const char** attributes) override {
        if (name.uri == SmlNamespace<Tag>::uri && name.local == "c") {
          worker_.reset();
          return reader.bind(worker_, attributes, [this](xml::Element&) {
            Cell cell;
            cell.unmarshal(worker_);
            if (owner_.keep_) cells_.push_back(std::move(cell));
          });
        }
        if (name.uri == SmlNamespace<Tag>::uri && name.local == "extLst" && !owner_.current_->row.isset_extLst())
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

    private:
      ReadSink& owner_;
      std::vector<Cell> cells_;
      typename Sml<Tag>::c_CT_Cell_Worker worker_;
    };

    SheetData& data_;
    int64_t first_, last_;
    int64_t number_ = -1;
    bool keep_ = false;
    std::unique_ptr<Row> current_;
    RowSink rowSink_{*this};
  };

  // Write hooks: sheetData's rows from this store, each row's cells from its records.
  void addWriteHooks(xml::Hooks& hooks) const {
    hooks.write.push_back({&Sml<Tag>::c_CT_SheetData::typeInfo, [this](xml::Writer& w, const xml::Element&) {
                             for (const auto& r : rows) {
                               writing_ = r.get();
                               w.element(r->row, SmlNamespace<Tag>::uri, "row");
                             }
                             writing_ = nullptr;
                           }});
    hooks.write.push_back({&Sml<Tag>::c_CT_Row::typeInfo, [this](xml::Writer& w, const xml::Element& e) {
                             if (writing_ && &writing_->row == &e)
                               for (const auto& c : writing_->cells) c.marshal(w, SmlNamespace<Tag>::uri);
                             w.content(e);
                           }});
  }

private:
  mutable const Row* writing_ = nullptr;
};

}  // namespace korvo
