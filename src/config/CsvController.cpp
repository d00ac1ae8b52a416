#include "config/CsvController.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <unordered_map>

#include "engine/ResourceLoader.h"
#include "platform/Log.h"

namespace quistel {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string ColumnName(std::string_view header) {
    std::string name(header);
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
std::optional<std::string> NotText(std::string_view cell) {
    const auto place = [](std::size_t at) { return "at byte " + std::to_string(at + 1) + " of the cell"; };
    if (const auto at = TableText::FirstInvalidUtf8(cell))
        return "the text is not UTF-8 (byte " + Hex(static_cast<unsigned char>(cell[*at])) + " " + place(*at) +
               "); save the table as UTF-8";
    if (const auto at = cell.find('\0'); at != std::string_view::npos)
        return "the text holds a NUL byte (" + place(at) + "), as a table saved as UTF-16 does; save the table as UTF-8";
    if (const auto at = cell.find(kByteOrderMark); at != std::string_view::npos)
        return "the text holds a byte-order mark (" + place(at) + "), which only the start of the file may have";
    return std::nullopt;
}

// A line is reported at its first cell that is not text, dropped lines included: they are
// text of the file too.
bool CheckText(std::string_view line, std::span<const std::string_view> cells, const std::string& file, int number,
               TableFaults& faults) {
    // Commas split only between characters, so a line that is text has only cells that are.
    if (TableText::IsCellText(line)) return true;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto fault = NotText(cells[i]);
        if (!fault) continue;
        faults.Report(file, number, static_cast<int>(i) + 1, std::move(*fault));
        return false;
    }
    return true;
}

// Calls `each(line, offset)` for every line of `text` from `start` on. A line ends at LF, CR
// or CRLF; a last line without a break counts.
template <class Each>
void ForEachLine(std::string_view text, std::size_t start, Each&& each) {
    // The next LF is looked for again only once it is passed, so a text that ends its lines
    // with CR alone is not searched to its end for each line.
    std::size_t lf = std::min(text.find('\n', start), text.size());
    while (start < text.size()) {
        if (lf < start) lf = std::min(text.find('\n', start), text.size());
        std::size_t end = lf;
        const std::size_t cr = text.substr(start, lf - start).find('\r');
        if (cr != std::string_view::npos) end = start + cr;
        each(text.substr(start, end - start), start);
        const bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
        start = end + (crlf ? 2 : 1);
    }
}

// Splits a line at every comma followed by an even number of quotes up to its end.
void SplitInto(std::string_view line, std::vector<std::string_view>& cells) {
    cells.clear();
    // Most lines hold no quote, and then every comma splits.
    if (line.find('"') == std::string_view::npos) {
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            if (comma == std::string_view::npos) {
                cells.push_back(line.substr(start));
                return;
            }
            cells.push_back(line.substr(start, comma - start));
            start = comma + 1;
        }
    }
    std::size_t start = 0;
    std::size_t quotesLeft = 0;
    for (char c : line)
        if (c == '"') ++quotesLeft;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            --quotesLeft;
        } else if (line[i] == ',' && quotesLeft % 2 == 0) {
            cells.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    cells.push_back(line.substr(start));
}

// Reads into `buffer` until it is full or the file ends; the count read, or -1.
ssize_t ReadUpTo(int fd, char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// The whole file in one block of its size; nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) text.resize(static_cast<std::size_t>(st.st_size));
    ssize_t n = ReadUpTo(fd, text.data(), text.size());
    if (n >= 0) text.resize(static_cast<std::size_t>(n));
    // A file that grew since it was looked at is read to its end all the same.
    char more[4096];
    while (n >= 0 && (n = ReadUpTo(fd, more, sizeof more)) > 0) text.append(more, static_cast<std::size_t>(n));
    ::close(fd);
    if (n < 0) return std::nullopt;
    return text;
}

// Builds the first reading stage's rows.
class TableSink : public CsvRowSink {
public:
    TableSink(CsvTable& table, bool byId) : table_(table), byId_(byId) {}

    void Header(const CsvLayout& layout) override {
        table_.headerLine = layout.headerLine;
        table_.headerCells = layout.headerCells;
        names_ = layout.names;
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (!names_[i].empty()) table_.columns.insert(names_[i], static_cast<int>(i) + 1);
    }

    std::optional<int> LineOfId(std::int32_t id) const override {
        auto at = idLines_.find(id);
        if (at == idLines_.end()) return std::nullopt;
        return at->second;
    }

    void Row(const CsvDataRow& source) override {
        CsvRow row;
        row.line = source.line;
        row.cellCount = static_cast<int>(source.cells.size());
        if (byId_) {
            row.key = std::string(source.cells.front());
            idLines_.emplace(*TableText::ParseInt32(row.key), source.line);
        } else {
            row.key = std::to_string(source.position);
        }
        const std::size_t usable = std::min(source.cells.size(), names_.size());
        for (std::size_t i = 0; i < usable; ++i) {
            if (names_[i].empty()) continue;
            row.cells.insert(names_[i], CsvCell{std::string(source.cells[i]), source.line, static_cast<int>(i) + 1});
        }
        std::string key = row.key;
        table_.rows.insert(std::move(key), std::move(row));
    }

private:
    CsvTable& table_;
    bool byId_;
    std::vector<std::string> names_;
    std::unordered_map<std::int32_t, int> idLines_;
};

}  // namespace

std::vector<std::string_view> CsvController::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachLine(text, 0, [&](std::string_view line, std::size_t) { lines.push_back(line); });
    return lines;
}

std::vector<std::string> CsvController::SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    SplitInto(line, cells);
    return {cells.begin(), cells.end()};
}

void CsvController::Scan(std::string_view text, const std::string& file, bool firstDesc, bool byId,
                         TableFaults& faults, CsvRowSink& sink) {
    const std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    // The faults of the header and the rows wait until every line's text has been looked at.
    auto later = TableFaults::Collecting();
    const std::size_t headerIndex = firstDesc ? 1 : 0;
    std::size_t kept = 0;
    int lastKept = 0;
    int number = 0;
    bool headerIsText = false;
    CsvLayout layout;
    std::vector<std::string_view> cells;
    ForEachLine(text, start, [&](std::string_view line, std::size_t offset) {
        ++number;
        SplitInto(line, cells);
        const bool isText = CheckText(line, cells, file, number, faults);
        // Lines whose first cell is empty are dropped before rows are counted.
        if (cells.front().empty()) return;
        const std::size_t index = kept++;
        lastKept = number;
        if (index < headerIndex) return;
        if (index == headerIndex) {
            // Its names would match no field, and every column would be reported missing from it.
            headerIsText = isText;
            if (!isText) return;
            layout.headerLine = number;
            layout.headerCells = static_cast<int>(cells.size());
            layout.names.assign(cells.size(), std::string());
            for (std::size_t i = 0; i < cells.size(); ++i) {
                std::string name = ColumnName(cells[i]);
                if (name.empty()) continue;
                if (const int first = layout.Column(name)) {
                    later.Report(file, number, static_cast<int>(i) + 1,
                                 "column " + name + " is named twice (first in column " + std::to_string(first) + ")");
                    continue;
                }
                layout.names[i] = std::move(name);
            }
            sink.Header(layout);
            return;
        }
        // Its bytes would only make the faults that quote it unreadable.
        if (!headerIsText || !isText) return;
        const int position = static_cast<int>(index - headerIndex - 1);
        if (cells.size() > layout.names.size()) {
            later.Report(file, number, layout.headerCells + 1,
                         "the row has " + std::to_string(cells.size()) + " cells but the header has " +
                             std::to_string(layout.names.size()));
        }
        if (byId) {
            const auto id = TableText::ParseInt32(cells.front());
            if (!id) {
                later.Report(file, number, 1, Quoted(std::string(cells.front())) + " is not an integer id");
                return;
            }
            if (const auto earlier = sink.LineOfId(*id)) {
                later.Report(file, number, 1,
                             "id " + std::to_string(*id) + " is already used on line " + std::to_string(*earlier));
                return;
            }
        }
        sink.Row(CsvDataRow{number, offset, position, cells});
    });
    if (kept <= headerIndex) {
        later.Report(file, kept == 0 ? 1 : lastKept + 1, 1,
                     firstDesc ? "the table has no description and header rows" : "the table has no header row");
    }
    for (const auto& fault : later.All()) faults.Report(fault.File(), fault.Line(), fault.Column(), fault.Message());
}

CsvTable CsvController::ParseCsv(std::string_view text, const std::string& file, bool firstDesc, bool byId,
                                 TableFaults& faults) {
    CsvTable table;
    table.file = file;
    TableSink sink(table, byId);
    Scan(text, file, firstDesc, byId, faults, sink);
    return table;
}

std::optional<CsvTable> CsvController::LoadCsvFile(const std::string& path, bool firstDesc, bool byId) {
    auto faults = TableFaults::Throwing();
    return LoadCsvFile(path, firstDesc, byId, faults);
}

std::optional<CsvTable> CsvController::LoadCsvFile(const std::string& path, bool firstDesc, bool byId,
                                                   TableFaults& faults) {
    std::string file;
    auto text = ReadTable(path, file);
    if (!text) return std::nullopt;
    return ParseCsv(*text, file, firstDesc, byId, faults);
}

std::optional<std::string> CsvController::ReadTable(const std::string& path, std::string& file) {
    const auto found = ResourceLoader::Get().Find(kGroup, path);
    std::optional<std::string> text;
    if (found) {
        text = ReadFile(*found);
        file = found->filename().string();
    }
    if (!text) Log::Get().error("Localization模块无效，因为没有获取到表格文件");
    return text;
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

std::optional<std::string_view> CsvController::CellOf(const std::string& file, const CsvDataRow& row, int column,
                                                      const char* field, TableFaults& faults) {
    if (column < 0) return std::nullopt;
    if (static_cast<std::size_t>(column) >= row.cells.size()) {
        faults.Report(file, row.line, column + 1, std::string("the row has no cell for column ") + field);
        return std::nullopt;
    }
    return row.cells[static_cast<std::size_t>(column)];
}

std::int32_t CsvController::ReadInt(const std::string& file, const CsvDataRow& row, int column, const char* field,
                                    TableFaults& faults) {
    const auto cell = CellOf(file, row, column, field, faults);
    if (!cell || cell->empty()) return kEmptyInt;
    if (auto value = TableText::ParseInt32(*cell)) return *value;
    faults.Report(file, row.line, column + 1, Quoted(std::string(*cell)) + " is not an integer in column " + field);
    return kEmptyInt;
}

std::string CsvController::ReadText(const std::string& file, const CsvDataRow& row, int column, const char* field,
                                    TableFaults& faults) {
    return std::string(CellOf(file, row, column, field, faults).value_or(std::string_view()));
}

}  // namespace quistel
