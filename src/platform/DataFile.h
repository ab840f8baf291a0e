// A data file from data/ read into a plain tree, so game code can read its tables without a
// parser library. Numbers keep whether they were written as whole numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Result.h"

namespace dab {

class DataValue {
  public:
    using Array = std::vector<DataValue>;
    using Object = std::vector<std::pair<std::string, DataValue>>;  // members in file order
    using Storage = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object>;

    DataValue() = default;
    explicit DataValue(Storage storage) : storage_(std::move(storage)) {}

    const Storage& storage() const { return storage_; }

    // The value as T, or nullptr when it holds another kind.
    template <class T>
    const T* As() const {
        return std::get_if<T>(&storage_);
    }

    // An object's member, or nullptr when this is no object or has no such member.
    const DataValue* Find(std::string_view key) const;

    // "null", "true or false", "a whole number", "a number", "a string", "a list", "an object".
    std::string_view KindName() const;

  private:
    Storage storage_;
};

// Reads and parses the JSON file at path; the error line names the file by its path and, for a
// parse error, the place: "file:line:column: what is wrong".
Result<DataValue> ReadDataFile(const std::string& path);
// Parses JSON text; sourceName names it in errors.
Result<DataValue> ParseDataText(std::string_view text, std::string_view sourceName);

}  // namespace dab
