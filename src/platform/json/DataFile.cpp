// Reads data files with nlohmann/json and hands them on as the library-free DataValue tree.
#include "platform/DataFile.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace dab {
namespace {

using Json = nlohmann::ordered_json;

// Copies the parsed tree recursively, one call per nesting level. The ordered_json type keeps an
// object's members in file order, and Object is filled in that same order.
DataValue Convert(const Json& json) {
    switch (json.type()) {
        case Json::value_t::boolean:
            return DataValue(json.get<bool>());
        case Json::value_t::number_integer:
            return DataValue(json.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            // The parser stores integers without a minus sign as unsigned, so a plain 5 arrives
            // here and becomes a signed 5. Above 9223372036854775807 the value turns into a double
            // and may lose digits: 18446744073709551615 becomes 18446744073709551616.
            const auto value = json.get<std::uint64_t>();
            if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return DataValue(static_cast<std::int64_t>(value));
            return DataValue(static_cast<double>(value));
        }
        case Json::value_t::number_float:
            return DataValue(json.get<double>());
        case Json::value_t::string:
            return DataValue(json.get<std::string>());
        case Json::value_t::array: {
            DataValue::Array array;
            array.reserve(json.size());
            for (const Json& item : json) array.push_back(Convert(item));
            return DataValue(std::move(array));
        }
        case Json::value_t::object: {
            DataValue::Object object;
            object.reserve(json.size());
            for (const auto& [key, item] : json.items()) object.emplace_back(key, Convert(item));
            return DataValue(std::move(object));
        }
        default:
            return DataValue(nullptr);
    }
}

// Line and column (both from 1) of the character just before byte offset `end`.
std::pair<int, int> Position(std::string_view text, std::size_t end) {
    int line = 1;
    int column = 0;
    // The offset may lie past the text when the input ends too early, hence the second bound.
    for (std::size_t i = 0; i < end && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    // A newline as the last byte counted leaves column 0, which is raised to 1.
    return {line, std::max(column, 1)};
}

// The parser's own description without its "[json.exception...] parse error at line ..." prefix.
std::string Description(const std::string& what) {
    const std::size_t column = what.find("column ");
    const std::size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

// Null means either a missing key or a value that is not an object, so callers need not test the
// kind first. The pointer leads into this tree and lives no longer than it.
const DataValue* DataValue::Find(std::string_view key) const {
    const Object* object = As<Object>();
    if (object == nullptr) return nullptr;
    for (const auto& [name, value] : *object) {
        if (name == key) return &value;
    }
    return nullptr;
}

std::string_view DataValue::KindName() const {
    // The numbers follow the order of the alternatives in storage_ and must change with it.
    switch (storage_.index()) {
        case 0:
            return "null";
        case 1:
            return "true or false";
        case 2:
            return "a whole number";
        case 3:
            return "a number";
        case 4:
            return "a string";
        case 5:
            return "a list";
        default:
            return "an object";
    }
}

Result<DataValue> ParseDataText(std::string_view text, std::string_view sourceName) {
    try {
        return {Convert(Json::parse(text)), {}};
    } catch (const Json::parse_error& error) {
        // The parser counts bytes from 1, so its number serves as the end offset just behind the
        // offending character.
        const auto [line, column] = Position(text, error.byte);
        return {{},
                std::string(sourceName) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                    Description(error.what())};
    } catch (const Json::exception& error) {
        // Other library errors carry no byte offset, so only the source is named. This handler
        // must stay second, since parse_error derives from exception.
        return {{}, std::string(sourceName) + ": " + error.what()};
    }
}

Result<DataValue> ReadDataFile(const std::string& path) {
    // Binary mode avoids newline translation, so error positions match the bytes on disk.
    std::ifstream file(path, std::ios::binary);
    if (!file) return {{}, path + ": cannot be opened"};
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file passes this test and is refused by the parser instead, at 1:1.
    if (file.bad()) return {{}, path + ": cannot be read"};
    return ParseDataText(text.str(), path);
}

}  // namespace dab
