#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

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

    // Records with their source rows. A missing table is reported as a fault; when the faults
    // are collected it gives nothing.
    template <class T>
    static std::optional<LoadedTable<T>> LoadTable(const std::string& csvFilePath, bool firstDesc, bool byId,
                                                   TableFaults& faults) {
        auto table = LoadCsvFile(csvFilePath, firstDesc, byId, faults);
        if (!table) {
            ReportMissingTable(csvFilePath, faults);
            return std::nullopt;
        }
        return BuildRecords<T>(std::move(*table), byId, faults);
    }

    // Fills one T per row, each field from the column of its name. An empty integer cell
    // reads -999 and an empty text cell the empty text.
    template <class T>
    static LoadedTable<T> BuildRecords(CsvTable table, bool byId, TableFaults& faults) {
        LoadedTable<T> out;
        out.file = table.file;
        out.headerLine = table.headerLine;
        const auto& fields = T::Fields();
        for (const auto& field : fields) ReportMissingColumn(table, field.name, faults);
        std::int32_t position = 0;
        for (auto& [keyText, row] : table.rows) {
            auto record = std::make_shared<T>();
            for (const auto& field : fields) {
                std::visit(
                    [&](auto member) {
                        using Member = std::remove_reference_t<decltype(record.get()->*member)>;
                        if constexpr (std::is_same_v<Member, std::int32_t>) {
                            record.get()->*member = ReadInt(table, row, field.name, faults);
                        } else {
                            record.get()->*member = ReadText(table, row, field.name, faults);
                        }
                    },
                    field.member);
            }
            const std::int32_t key = byId ? TableText::ParseInt32(keyText).value_or(position) : position;
            ++position;
            out.records.insert(key, std::move(record));
            out.rows.insert(key, std::move(row));
        }
        return out;
    }

    // The file name a table resource is reported under.
    static std::string FileName(const std::string& path);

private:
    static void ReportMissingTable(const std::string& path, TableFaults& faults);
    static void ReportMissingColumn(const CsvTable& table, const char* field, TableFaults& faults);
    static std::int32_t ReadInt(const CsvTable& table, const CsvRow& row, const char* field, TableFaults& faults);
    static std::string ReadText(const CsvTable& table, const CsvRow& row, const char* field, TableFaults& faults);
    // The row's cell of a column; a row too short to have it is a fault.
    static const CsvCell* CellFor(const CsvTable& table, const CsvRow& row, const char* field, TableFaults& faults);
};

}  // namespace quistel
