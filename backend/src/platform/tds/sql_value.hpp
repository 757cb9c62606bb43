#pragma once
// Result rows: ordered named columns sharing one column list per result set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::platform {

class SqlValue {
public:
    enum class Kind { null, text, other };

    static SqlValue null() { return SqlValue(Kind::null, {}); }
    static SqlValue text(std::string utf8) { return SqlValue(Kind::text, std::move(utf8)); }
    // A value of a non-character type; `display` is a text form for tests and logs.
    static SqlValue other(std::string display) { return SqlValue(Kind::other, std::move(display)); }

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::null; }
    // The UTF-8 text when this is a character value, else nullptr.
    const std::string* as_text() const { return kind_ == Kind::text ? &data_ : nullptr; }
    // Text form of any non-null value (empty for NULL).
    const std::string& display() const { return data_; }

private:
    SqlValue(Kind kind, std::string data) : kind_(kind), data_(std::move(data)) {}
    Kind kind_;
    std::string data_;
};

struct SqlColumn {
    std::string name;
    unsigned type_code = 0;  // the TDS type byte
};

using SqlColumns = std::shared_ptr<const std::vector<SqlColumn>>;

// Values are immutable once the row is made, so copies of a row share them.
class SqlRow {
public:
    SqlRow(SqlColumns columns, std::vector<SqlValue> values) : columns_(std::move(columns)) {
        auto owned = std::make_shared<const std::vector<SqlValue>>(std::move(values));
        values_ = owned->data();
        size_ = owned->size();
        storage_ = std::move(owned);
    }
    // `size` values at `values`, kept alive by `storage` (shared by many rows
    // of one result set, so a long export is not a vector per row).
    SqlRow(SqlColumns columns, std::shared_ptr<const void> storage, const SqlValue* values, std::size_t size)
        : columns_(std::move(columns)), storage_(std::move(storage)), values_(values), size_(size) {}

    std::size_t size() const { return size_; }
    const std::vector<SqlColumn>& columns() const { return *columns_; }
    const std::string& name(std::size_t index) const { return (*columns_)[index].name; }
    const SqlValue& value(std::size_t index) const { return values_[index]; }
    // The first column named exactly `name`, or nullptr.
    const SqlValue* get(std::string_view name) const {
        for (std::size_t i = 0; i < size_; ++i)
            if ((*columns_)[i].name == name) return &values_[i];
        return nullptr;
    }

private:
    SqlColumns columns_;
    std::shared_ptr<const void> storage_;
    const SqlValue* values_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace vantrel::platform
