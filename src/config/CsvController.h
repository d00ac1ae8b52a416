#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "config/CsvRowSink.h"
#include "config/CsvTable.h"
#include "config/LoadedTable.h"
#include "config/TableFaults.h"
#include "config/TableSource.h"
#include "config/TableText.h"
#include "config/TableTypes.h"

namespace quistel {

// Reads the game's comma-separated tables from the resource group "textasset".
//
// The text is UTF-8 with no NUL, after one byte-order mark at the start if there is one and
// with none after it; a line that is not such text is a fault and gives no row (a header
// that is not gives no columns). A line ends at LF, CR or CRLF. A line splits at every comma
// that is followed by an even number of double quotes up to the end of the line, so commas
// inside a quoted stretch stay in the cell; quotes are kept and cells are not trimmed. Lines
// whose first cell is empty are dropped before rows are counted. The header row (after a description row when `firstDesc`)
// names the columns, each with its first letter upper-cased. A row's key is its first cell
// (`byId`) or its position among the data rows.
//
// Every fault of a table file (see TableFaults) names the file, the physical line and the
// column; the reader never reads past the end of a row.
class CsvController {
public:
    static constexpr const char* kGroup = "textasset";
    static constexpr std::int32_t kEmptyInt = -999;

    static std::vector<std::string_view> SplitLines(std::string_view text);
    static std::vector<std::string> SplitCells(std::string_view line);

    // The first reading stage over a table's text; `file` names the table in faults.
    static CsvTable ParseCsv(std::string_view text, const std::string& file, bool firstDesc, bool byId,
                             TableFaults& faults);

    // The table resource `path` read into its rows, or nothing when the resource is missing.
    static std::optional<CsvTable> LoadCsvFile(const std::string& path, bool firstDesc, bool byId);
    static std::optional<CsvTable> LoadCsvFile(const std::string& path, bool firstDesc, bool byId, TableFaults& faults);

    // The table resource `csvFilePath` as records of T; a missing table or any fault throws.
    template <class T>
    static TableDict<T> LoadCsvData(const std::string& csvFilePath, bool firstDesc, bool byId) {
        auto faults = TableFaults::Throwing();
        return std::move(LoadTable<T>(csvFilePath, firstDesc, byId, faults)->records);
    }

    // Records with their source rows; a missing table or any fault throws.
    template <class T>
    static LoadedTable<T> LoadTable(const TableSource& source) {
        auto faults = TableFaults::Throwing();
        return std::move(*LoadTable<T>(source.name, source.firstDesc, source.byId, faults));
    }

    // Records with their source rows, each filled straight from its row's cells: each field
    // from the column of its name, an empty integer cell as -999 and an empty text cell as
    // the empty text. A missing table is reported as a fault; when the faults are collected
    // it gives nothing. The faults come in the order of the reading stages: the text of every
    // line, then the header and the rows, then the columns and cells the records need.
    template <class T>
    static std::optional<LoadedTable<T>> LoadTable(const std::string& csvFilePath, bool firstDesc, bool byId,
                                                   TableFaults& faults) {
        std::string file;
        auto text = ReadTable(csvFilePath, file);
        if (!text) {
            ReportMissingTable(csvFilePath, faults);
            return std::nullopt;
        }
        LoadedTable<T> out;
        out.file = file;
        out.text = std::make_shared<const std::string>(std::move(*text));
        RecordSink<T> sink(out, byId);
        Scan(*out.text, file, firstDesc, byId, faults, sink);
        for (const auto& fault : sink.later.All()) faults.Report(fault.File(), fault.Line(), fault.Column(), fault.Message());
        return out;
    }

    // The file name a table resource is reported under.
    static std::string FileName(const std::string& path);

private:
    // Fills a LoadedTable from the rows the reader hands on. Its faults wait in `later` until
    // the reader has told its own.
    template <class T>
    class RecordSink : public CsvRowSink {
    public:
        RecordSink(LoadedTable<T>& out, bool byId) : out_(out), byId_(byId) {}

        void Header(const CsvLayout& layout) override {
            out_.headerLine = layout.headerLine;
            out_.columns = layout.names;
            columns_.reserve(T::Fields().size());
            for (const auto& field : T::Fields()) {
                const int column = layout.Column(field.name);
                if (column == 0)
                    later.Report(out_.file, layout.headerLine, layout.headerCells + 1,
                                 std::string("the header has no column ") + field.name);
                columns_.push_back(column - 1);
            }
        }

        std::optional<int> LineOfId(std::int32_t id) const override {
            const auto at = out_.records.position(id);
            if (!at) return std::nullopt;
            return out_.rows[*at].line;
        }

        void Row(const CsvDataRow& row) override {
            auto record = std::make_shared<T>();
            const auto& fields = T::Fields();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const auto& field = fields[i];
                std::visit(
                    [&](auto member) {
                        using Member = std::remove_reference_t<decltype(record.get()->*member)>;
                        if constexpr (std::is_same_v<Member, std::int32_t>) {
                            record.get()->*member = ReadInt(out_.file, row, columns_[i], field.name, later);
                        } else {
                            record.get()->*member = ReadText(out_.file, row, columns_[i], field.name, later);
                        }
                    },
                    field.member);
            }
            const std::int32_t key = byId_ ? TableText::ParseInt32(row.cells.front()).value_or(position_) : position_;
            ++position_;
            if (out_.records.insert(key, std::move(record)))
                out_.rows.push_back({row.line, static_cast<int>(row.cells.size()), row.offset});
        }

        TableFaults later = TableFaults::Collecting();

    private:
        LoadedTable<T>& out_;
        bool byId_;
        std::vector<int> columns_;  // the cell of each field, from 0; -1 when the header lacks it
        std::int32_t position_ = 0;
    };

    // Reads a table's text line by line and hands its header and rows to `sink`. A line that
    // is not text is reported at once; the faults of the header and rows once every line has
    // been looked at.
    static void Scan(std::string_view text, const std::string& file, bool firstDesc, bool byId, TableFaults& faults,
                     CsvRowSink& sink);
    // The text of a table resource and the file name it is reported under; nothing when
    // the resource is missing or cannot be read (logged).
    static std::optional<std::string> ReadTable(const std::string& path, std::string& file);
    static void ReportMissingTable(const std::string& path, TableFaults& faults);
    // The cell of `column` (from 0; -1 for a column the header lacks, reported with the
    // header) for a field; a row too short to have it is a fault.
    static std::optional<std::string_view> CellOf(const std::string& file, const CsvDataRow& row, int column,
                                                  const char* field, TableFaults& faults);
    static std::int32_t ReadInt(const std::string& file, const CsvDataRow& row, int column, const char* field,
                                TableFaults& faults);
    static std::string ReadText(const std::string& file, const CsvDataRow& row, int column, const char* field,
                                TableFaults& faults);
};

}  // namespace quistel
