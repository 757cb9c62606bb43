/*
 * Recognises the few SQL shapes the TDS double answers and turns them into a Statement.
 * recognise_statement first compares a blank-collapsed, upper-cased copy against the fixed
 * column-listing query. It then scans the original text: SET gives SetOptions, SELECT is parsed by
 * select_query and select_item through the Scanner, and anything else yields an error worded like
 * SQL Server's syntax error. Keywords match in any case, while identifiers keep their case.
 */
#include "tds_double/sql_shapes.hpp"

#include <cctype>

namespace vantrel::tds_double {
namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string upper(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Collapses runs of blanks to one and drops a trailing ';'.
std::string normalized(std::string_view sql) {
    std::string out;
    for (char c : sql) {
        if (is_space(c)) {
            // Each whitespace run becomes one space and leading whitespace is dropped: "
            // SELECT\n\t*" gives "SELECT *".
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
    return out;
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    void blanks() {
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    }
    bool done() {
        blanks();
        // Semicolons between or after statements count as blanks, so "SELECT * FROM t;" is done
        // after t.
        while (pos_ < text_.size() && text_[pos_] == ';') {
            ++pos_;
            blanks();
        }
        return pos_ >= text_.size();
    }
    bool symbol(char c) {
        blanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool keyword(std::string_view word) {
        blanks();
        // Text shorter than the word cannot match.
        if (text_.size() - pos_ < word.size()) return false;
        // The word must be passed in upper case, since only the text side is upper-cased.
        if (upper(text_.substr(pos_, word.size())) != word) return false;
        const std::size_t end = pos_ + word.size();
        // A word followed by a letter, digit or underscore is part of a longer name, so "SELECTX"
        // does not match SELECT.
        if (end < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_'))
            return false;
        pos_ = end;
        return true;
    }
    // [name with ]] doubled], "name with "" doubled", or a bare word.
    Result<std::string> identifier() {
        blanks();
        if (pos_ >= text_.size()) return near();
        const char open = text_[pos_];
        if (open == '[' || open == '"') {
            const char close = open == '[' ? ']' : '"';
            std::string name;
            ++pos_;
            while (pos_ < text_.size()) {
                if (text_[pos_] == close) {
                    // A doubled closer stands for one literal closer: [a]]b] gives the name a]b.
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == close) {
                        name += close;
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    return name;
                }
                name += text_[pos_++];
            }
            // Reaching the end inside quotes gives the unclosed-quote message, with the name read
            // so far.
            return Error("Unclosed quotation mark before the character string '" + name + "'.");
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' ||
                                       text_[pos_] == '@' || text_[pos_] == '#' || text_[pos_] == '$'))
            ++pos_;
        // A bare word takes letters, digits, _, @, # and $; when none of these comes first, it is
        // a syntax error.
        if (pos_ == start) return near();
        return std::string(text_.substr(start, pos_ - start));
    }
    Error near() {
        blanks();
        std::string_view rest = text_.substr(pos_);
        std::size_t end = 0;
        while (end < rest.size() && !is_space(rest[end]) && end < 20) ++end;
        return Error("Incorrect syntax near '" + std::string(rest.substr(0, end)) + "'.");
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

Result<SelectItem> select_item(Scanner& s) {
    SelectItem item;
    if (s.symbol('*')) {
        item.star = true;
        return item;
    }
    if (s.keyword("TRY_CONVERT")) {
        // Only TRY_CONVERT(NVARCHAR(MAX), column) is accepted; any other type or shape is a syntax
        // error.
        if (!s.symbol('(') || !s.keyword("NVARCHAR") || !s.symbol('(') || !s.keyword("MAX") || !s.symbol(')') ||
            !s.symbol(','))
            return s.near();
        auto column = s.identifier();
        if (!column) return std::move(column).error();
        if (!s.symbol(')')) return s.near();
        item.as_nvarchar_max = true;
        item.column = std::move(column).value();
    } else {
        auto column = s.identifier();
        if (!column) return std::move(column).error();
        item.column = std::move(column).value();
    }
    // Without AS, the alias is the column name itself.
    item.alias = item.column;
    if (s.keyword("AS")) {
        auto alias = s.identifier();
        if (!alias) return std::move(alias).error();
        item.alias = std::move(alias).value();
    }
    return item;
}

Result<Statement> select_query(Scanner& s) {
    SelectQuery query;
    do {
        auto item = select_item(s);
        if (!item) return std::move(item).error();
        query.items.push_back(std::move(item).value());
    } while (s.symbol(','));
    if (!s.keyword("FROM")) return s.near();
    std::vector<std::string> parts;
    do {
        auto part = s.identifier();
        if (!part) return std::move(part).error();
        parts.push_back(std::move(part).value());
    } while (s.symbol('.') && parts.size() < 4);
    if (parts.size() > 3) return Error("The object name contains more than the maximum number of prefixes.");
    // Only blanks and semicolons may follow the table name.
    if (!s.done()) return s.near();
    // The last part is the table, the one before it the schema, and the first of three the
    // database: Halvex.raw.t gives database Halvex, schema raw and table t. Parts left out keep
    // the defaults of query.table.
    query.table.name = parts.back();
    if (parts.size() >= 2) query.table.schema = parts[parts.size() - 2];
    if (parts.size() == 3) query.table.database = parts[0];
    return Statement(std::move(query));
}

}  // namespace

Result<Statement> recognise_statement(std::string_view sql) {
    const std::string text = upper(normalized(sql));
    const std::string listing =
        "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = @P1 AND TABLE_NAME = @P2";
    // The listing must match word for word apart from case and spacing, with or without ORDER BY
    // ORDINAL_POSITION.
    if (text == listing || text == listing + " ORDER BY ORDINAL_POSITION") return Statement(ColumnListing{});
    Scanner s(sql);
    // Whatever follows SET is accepted unread.
    if (s.keyword("SET")) return Statement(SetOptions{});
    if (s.keyword("SELECT")) return select_query(s);
    return s.near();
}

}  // namespace vantrel::tds_double
