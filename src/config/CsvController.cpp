#include "config/CsvController.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "engine/ResourceLoader.h"
#include "platform/Log.h"

namespace quistel {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct PhysicalRow {
    int line;
    std::vector<std::string> cells;
    bool isText;
};

std::string ColumnName(const std::string& header) {
    std::string name = header;
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string Hex(unsigned char byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
}

// What keeps a cell from being text a table means, if anything. Text in another encoding
// would reach the screen as mojibake; a NUL ends the text the screen shows (every other byte
// of a table saved as UTF-16 is one); a byte-order mark past the start of the file is
// invisible but makes a key or a column name another one.
std::optional<std::string> NotText(const std::string& cell) {
    const auto place = [](std::size_t at) { return "at byte " + std::to_string(at + 1) + " of the cell"; };
    if (const auto at = TableText::FirstInvalidUtf8(cell))
        return "the text is not UTF-8 (byte " + Hex(static_cast<unsigned char>(cell[*at])) + " " + place(*at) +
               "); save the table as UTF-8";
    if (const auto at = cell.find('\0'); at != std::string::npos)
        return "the text holds a NUL byte (" + place(at) + "), as a table saved as UTF-16 does; save the table as UTF-8";
    if (const auto at = cell.find(kByteOrderMark); at != std::string::npos)
        return "the text holds a byte-order mark (" + place(at) + "), which only the start of the file may have";
    return std::nullopt;
}

// A line is reported at its first cell that is not text, dropped lines included: they are
// text of the file too.
bool CheckText(const std::vector<std::string>& cells, const std::string& file, int line, TableFaults& faults) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto fault = NotText(cells[i]);
        if (!fault) continue;
        faults.Report(file, line, static_cast<int>(i) + 1, std::move(*fault));
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string_view> CsvController::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(text.substr(start, i - start));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> CsvController::SplitCells(std::string_view line) {
    std::size_t quotesLeft = 0;
    for (char c : line)
        if (c == '"') ++quotesLeft;
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            --quotesLeft;
        } else if (line[i] == ',' && quotesLeft % 2 == 0) {
            cells.emplace_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    cells.emplace_back(line.substr(start));
    return cells;
}

CsvTable CsvController::ParseCsv(std::string_view text, const std::string& file, bool firstDesc, bool byId,
                                 TableFaults& faults) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

    std::vector<PhysicalRow> kept;
    int lineNumber = 0;
    for (std::string_view line : SplitLines(text)) {
        ++lineNumber;
        auto cells = SplitCells(line);
        const bool isText = CheckText(cells, file, lineNumber, faults);
        if (cells.front().empty()) continue;
        kept.push_back({lineNumber, std::move(cells), isText});
    }

    CsvTable table;
    table.file = file;
    const std::size_t headerIndex = firstDesc ? 1 : 0;
    if (kept.size() <= headerIndex) {
        const int expectedAt = kept.empty() ? 1 : kept.back().line + 1;
        faults.Report(file, expectedAt, 1,
                      firstDesc ? "the table has no description and header rows" : "the table has no header row");
        return table;
    }

    const PhysicalRow& header = kept[headerIndex];
    // Its names would match no field, and every column would be reported missing from it.
    if (!header.isText) return table;
    table.headerLine = header.line;
    table.headerCells = static_cast<int>(header.cells.size());
    std::vector<std::string> names(header.cells.size());
    for (std::size_t i = 0; i < header.cells.size(); ++i) {
        std::string name = ColumnName(header.cells[i]);
        if (name.empty()) continue;
        const int column = static_cast<int>(i) + 1;
        if (const int* first = table.columns.find(name)) {
            faults.Report(file, header.line, column,
                          "column " + name + " is named twice (first in column " + std::to_string(*first) + ")");
            continue;
        }
        table.columns.insert(name, column);
        names[i] = std::move(name);
    }

    std::unordered_map<std::int32_t, int> idLines;
    int position = 0;
    for (std::size_t r = headerIndex + 1; r < kept.size(); ++r) {
        PhysicalRow& source = kept[r];
        const int keyPosition = position++;
        // Its bytes would only make the faults that quote it unreadable.
        if (!source.isText) continue;
        if (source.cells.size() > header.cells.size()) {
            faults.Report(file, source.line, table.headerCells + 1,
                          "the row has " + std::to_string(source.cells.size()) + " cells but the header has " +
                              std::to_string(header.cells.size()));
        }
        CsvRow row;
        row.line = source.line;
        row.cellCount = static_cast<int>(source.cells.size());
        if (byId) {
            const std::string& first = source.cells.front();
            const auto id = TableText::ParseInt32(first);
            if (!id) {
                faults.Report(file, source.line, 1, Quoted(first) + " is not an integer id");
                continue;
            }
            auto [at, added] = idLines.emplace(*id, source.line);
            if (!added) {
                faults.Report(file, source.line, 1,
                              "id " + std::to_string(*id) + " is already used on line " + std::to_string(at->second));
                continue;
            }
            row.key = first;
        } else {
            row.key = std::to_string(keyPosition);
        }
        const std::size_t usable = std::min(source.cells.size(), header.cells.size());
        for (std::size_t i = 0; i < usable; ++i) {
            if (names[i].empty()) continue;
            row.cells.insert(names[i], CsvCell{std::move(source.cells[i]), source.line, static_cast<int>(i) + 1});
        }
        std::string key = row.key;
        table.rows.insert(std::move(key), std::move(row));
    }
    return table;
}

std::optional<CsvTable> CsvController::LoadCsvFile(const std::string& path, bool firstDesc, bool byId) {
    auto faults = TableFaults::Throwing();
    return LoadCsvFile(path, firstDesc, byId, faults);
}

std::optional<CsvTable> CsvController::LoadCsvFile(const std::string& path, bool firstDesc, bool byId,
                                                   TableFaults& faults) {
    auto text = ResourceLoader::Get().LoadText(kGroup, path);
    if (!text) {
        Log::Get().error("Localization模块无效，因为没有获取到表格文件");
        return std::nullopt;
    }
    return ParseCsv(*text, FileName(path), firstDesc, byId, faults);
}

std::string CsvController::FileName(const std::string& path) {
    if (auto found = ResourceLoader::Get().Find(kGroup, path)) return found->filename().string();
    if (std::filesystem::path(path).has_extension()) return path;
    return path + ".csv";
}

void CsvController::ReportMissingTable(const std::string& path, TableFaults& faults) {
    Log::Get().warn("err");
    faults.Report(FileName(path), 0, 0, "the table is missing");
}

void CsvController::ReportMissingColumn(const CsvTable& table, const char* field, TableFaults& faults) {
    // A table without a header has been reported already; every field would be missing.
    if (table.headerLine == 0 || table.columns.contains(field)) return;
    faults.Report(table.file, table.headerLine, table.headerCells + 1,
                  std::string("the header has no column ") + field);
}

const CsvCell* CsvController::CellFor(const CsvTable& table, const CsvRow& row, const char* field,
                                      TableFaults& faults) {
    const CsvCell* cell = row.Find(field);
    if (cell == nullptr) {
        if (const int* column = table.columns.find(field)) {
            faults.Report(table.file, row.line, *column, std::string("the row has no cell for column ") + field);
        }
    }
    return cell;
}

std::int32_t CsvController::ReadInt(const CsvTable& table, const CsvRow& row, const char* field, TableFaults& faults) {
    const CsvCell* cell = CellFor(table, row, field, faults);
    if (cell == nullptr || cell->text.empty()) return kEmptyInt;
    if (auto value = TableText::ParseInt32(cell->text)) return *value;
    faults.Report(table.file, cell->line, cell->column, Quoted(cell->text) + " is not an integer in column " + field);
    return kEmptyInt;
}

std::string CsvController::ReadText(const CsvTable& table, const CsvRow& row, const char* field, TableFaults& faults) {
    const CsvCell* cell = CellFor(table, row, field, faults);
    return cell == nullptr ? std::string() : cell->text;
}

}  // namespace quistel
