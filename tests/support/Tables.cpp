#include "Tables.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <sstream>
#include <stdexcept>

#include "vcl/Program.h"

extern const std::span<const vcl::TEmbeddedFile> TestTables;

namespace tables {

namespace {

std::string_view File(std::string_view name)
{
    for (const vcl::TEmbeddedFile &file : TestTables)
        if (name == file.Name)
            return file.Bytes();
    throw std::runtime_error("no table " + std::string(name) + " is built in");
}

// The rows of a table: lines split at tabs, comments and blank lines left out.
std::vector<std::vector<std::string>> Rows(std::string_view name)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines{std::string(File(name))};
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        rows.push_back(std::move(fields));
    }
    return rows;
}

// A text with its escapes read and each {N} replaced, in one pass.
String Fill(const std::string &raw, const Answers *answers)
{
    String out;
    std::string plain;
    auto flush = [&] {
        out += String(std::string_view(plain));
        plain.clear();
    };
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\\') {
            const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
            if (next != 'n' && next != 't' && next != '\\')
                throw std::runtime_error("texts.tsv: unknown escape in " + raw);
            plain += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
            ++i;
            continue;
        }
        const std::size_t close = c == '{' ? raw.find('}', i) : std::string::npos;
        if (answers && close != std::string::npos && close > i + 1 && close <= i + 3 &&
            raw.find_first_not_of("0123456789", i + 1) == close) {
            const int number = std::stoi(raw.substr(i + 1, close - i - 1));
            if (number < 1 || number > 11)
                throw std::runtime_error("texts.tsv: fields are numbered 1 to 11 in " + raw);
            flush();
            out += (*answers)[std::size_t(number - 1)];
            i = close;
            continue;
        }
        plain += c;
    }
    flush();
    return out;
}

String Optional(const std::string &field)
{
    return field == "-" ? String() : String(std::string_view(field));
}

} // namespace

Text Said(std::string_view key, const Answers &answers)
{
    static const std::vector<std::vector<std::string>> rows = Rows("texts.tsv");
    for (const auto &row : rows)
        if (row.size() == 4 && row[0] == key)
            return {Optional(row[1]), Optional(row[2]), Fill(row[3], &answers)};
    ADD_FAILURE() << "texts.tsv has no " << key;
    return {};
}

std::vector<Text> Reveal(const Answers &answers)
{
    // The dialogs as the play-through meets them, in its order.
    static const std::vector<std::vector<std::string>> rows = Rows("playthrough.tsv");
    std::vector<Text> dialogs;
    for (const auto &row : rows)
        if (row.size() == 4 && row[0] == "dialog")
            dialogs.push_back(Said(row[2], answers));
    return dialogs;
}

const std::vector<Box> &Geometry()
{
    static const std::vector<Box> boxes = [] {
        std::vector<Box> read;
        for (const auto &row : Rows("geometry.tsv")) {
            if (row.size() != 7)
                throw std::runtime_error("geometry.tsv: a row of " + std::to_string(row.size()) + " fields");
            read.push_back({row[0], row[1], row[2],
                            {std::stoi(row[3]), std::stoi(row[4]), std::stoi(row[5]), std::stoi(row[6])}});
        }
        return read;
    }();
    return boxes;
}

const Box &Designed(std::string_view control, std::string_view window)
{
    for (const Box &box : Geometry())
        if (box.control == control && box.window == window)
            return box;
    throw std::runtime_error("geometry.tsv has no " + std::string(window) + "." + std::string(control));
}

} // namespace tables
