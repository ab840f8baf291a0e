/*
 * Turns JSON files into SlotMachine values, checking each field so that the engine can index
 * lines, bets and symbols without checks of its own. LoadSlotMachines lists a folder and passes
 * each path to LoadSlotMachineFile, which parses the file and hands the tree to a MachineReader.
 * The reader fills the machine step by step and stops at the first fault, whose text travels back
 * with the path and machine name. Loading is all or nothing: one bad file makes the whole folder
 * return an error and no machines.
 */
#include "slots/SlotMachine.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/DataFile.h"

namespace dab {
namespace {

constexpr int kMaxWeight = 1'000'000;
constexpr int kMaxReward = 100'000;
constexpr double kMaxBet = 1'000'000;

struct NamedType {
    const char* name;
    SymbolType type;
};
// The type names accepted in a file, matched exactly and with case. A new type must be added here
// and in the message that lists the choices in ReadSymbol.
constexpr NamedType kTypes[] = {{"Normal", SymbolType::Normal},   {"Wild", SymbolType::Wild},
                                {"Wild2X", SymbolType::Wild2X},   {"Wild3X", SymbolType::Wild3X},
                                {"Scatter", SymbolType::Scatter}, {"Bonus", SymbolType::Bonus},
                                {"WildFC", SymbolType::WildFC}};

// Reads one machine; the first fault found becomes `error` as "field: what is wrong".
class MachineReader {
  public:
    std::string error;

    // On false the machine may be partly filled and must be discarded. The name is read first so
    // that later errors can mention it.
    bool Read(const DataValue& root, SlotMachine& m) {
        if (!root.As<DataValue::Object>())
            return Fail("", "the file must hold an object, not " + Kind(&root));
        if (const DataValue* name = root.Find("name")) {
            const auto* text = name->As<std::string>();
            if (!text || text->empty()) return Fail("name", "must be a non-empty string");
            m.name = *text;
        } else {
            return Fail("name", "is missing");
        }
        if (!OptionalString(root, "picture", m.picture)) return false;
        // Stays 0 when the field is absent. The range check comes before the cast, so only 0, 1 or
        // 2 can reach the enum.
        int rng = 0;
        if (root.Find("rngType") && !WholeIn(*root.Find("rngType"), "rngType", 0, 2, rng)) return false;
        m.rngType = static_cast<RNGType>(rng);
        // The && chain stops at the first failing part, which keeps its message from being
        // overwritten by a later one.
        return ReadBets(root, m) && ReadLines(root, m) && ReadSymbols(root, m);
    }

  private:
    // Returns false so that a caller can record the fault and leave in one statement. An empty
    // field gives the bare text; otherwise the result reads like "bets[2]: must be above 0 and at
    // most 1000000".
    bool Fail(const std::string& field, const std::string& what) {
        error = field.empty() ? what : field + ": " + what;
        return false;
    }
    static std::string Kind(const DataValue* v) { return v ? std::string(v->KindName()) : "nothing"; }

    // Only values held as integers pass; one held as a double is refused, not rounded. The range
    // is compared in 64 bits before narrowing, so a huge number cannot wrap into the range. On
    // failure out keeps its old value.
    bool WholeIn(const DataValue& v, const std::string& field, int lo, int hi, int& out) {
        const auto* n = v.As<std::int64_t>();
        if (!n) return Fail(field, "must be a whole number, not " + Kind(&v));
        if (*n < lo || *n > hi)
            return Fail(field, std::to_string(*n) + " is outside " + std::to_string(lo) + " to " +
                                   std::to_string(hi));
        out = static_cast<int>(*n);
        return true;
    }

    // An absent field is no fault and leaves out as it was. A present one must be a string, though
    // it may be empty.
    bool OptionalString(const DataValue& root, const char* field, std::string& out) {
        const DataValue* v = root.Find(field);
        if (!v) return true;
        const auto* text = v->As<std::string>();
        if (!text) return Fail(field, "must be a string, not " + Kind(v));
        out = *text;
        return true;
    }

    // Null means that error is already set, so callers just return false. The pointer refers into
    // root and is valid only while that tree lives and is unchanged.
    const DataValue::Array* List(const DataValue& root, const std::string& field) {
        const DataValue* v = root.Find(field);
        const auto* list = v ? v->As<DataValue::Array>() : nullptr;
        if (!list || list->empty()) {
            Fail(field, v ? "must be a non-empty list, not " + Kind(v) : "is missing");
            return nullptr;
        }
        return list;
    }

    // Up to kSlotReels whole numbers in lo..hi; exact: exactly kSlotReels of them.
    bool ReelArray(const DataValue& v, const std::string& field, int lo, int hi, bool exact,
                   std::array<int, kSlotReels>& out) {
        const auto* list = v.As<DataValue::Array>();
        if (!list) return Fail(field, "must be a list, not " + Kind(&v));
        if (exact ? list->size() != kSlotReels : list->size() > kSlotReels)
            return Fail(field, "must hold " + std::string(exact ? "" : "at most ") +
                                   std::to_string(kSlotReels) + " values (one per reel), not " +
                                   std::to_string(list->size()));
        // A short list leaves the remaining reels at 0. Rewards of [0, 0, 5] therefore pay 5 for
        // three matches and nothing for longer runs.
        out.fill(0);
        for (size_t r = 0; r < list->size(); ++r)
            if (!WholeIn((*list)[r], field + "[" + std::to_string(r) + "]", lo, hi, out[r])) return false;
        return true;
    }

    // Bets keep their file order, which is the order BetSet steps through. The list cannot be
    // empty, so index 0 exists when the engine starts.
    bool ReadBets(const DataValue& root, SlotMachine& m) {
        const auto* bets = List(root, "bets");
        if (!bets) return false;
        for (size_t i = 0; i < bets->size(); ++i) {
            const DataValue& v = (*bets)[i];
            std::optional<double> bet;
            // Integers and doubles are separate kinds in the parsed tree, so both are tried; 5 and
            // 0.5 are each valid bets. If neither matches, bet stays empty and the value is
            // refused.
            if (const auto* n = v.As<std::int64_t>()) bet = static_cast<double>(*n);
            if (const auto* d = v.As<double>()) bet = *d;
            const std::string field = "bets[" + std::to_string(i) + "]";
            if (!bet) return Fail(field, "must be a number, not " + Kind(&v));
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // too.
            if (!(*bet > 0 && *bet <= kMaxBet)) return Fail(field, "must be above 0 and at most 1000000");
            m.BetTable.push_back(*bet);
        }
        return true;
    }

    bool ReadLines(const DataValue& root, SlotMachine& m) {
        const auto* lines = List(root, "lines");
        if (!lines) return false;
        for (size_t i = 0; i < lines->size(); ++i) {
            const std::string field = "lines[" + std::to_string(i) + "]";
            const DataValue& v = (*lines)[i];
            Line line;
            const DataValue* rows = v.Find("rows");
            if (!rows) return Fail(field + ".rows", "is missing");
            // Needs one row per reel, from 0 at the bottom up to kSlotRows - 1. EvaluateLine uses
            // these rows directly as deck offsets, so a value outside the range would read another
            // reel or leave the deck.
            if (!ReelArray(*rows, field + ".rows", 0, kSlotRows - 1, true, line.Slots)) return false;
            const DataValue* color = v.Find("color");
            // A missing colour and one that is not a string both become null here and share the
            // message below.
            const auto* hex = color ? color->As<std::string>() : nullptr;
            if (!hex || !ParseColor(*hex, line.color))
                return Fail(field + ".color",
                            "must be six hexadecimal digits (red, green, blue) such as \"FF3030\"");
            m.Lines.push_back(line);
        }
        // Read after the lines because their number is its upper limit: with 9 lines, 1 to 9 is
        // accepted. LineSet wraps between this minimum and the line count.
        if (const DataValue* lineMin = root.Find("lineMin"))
            return WholeIn(*lineMin, "lineMin", 1, static_cast<int>(m.Lines.size()), m.LineMin);
        m.LineMin = 1;
        return true;
    }

    // The digits are checked before std::stoul, which would otherwise accept leading spaces, a
    // sign or a 0x prefix, and throws on text it cannot convert. The cast to unsigned char is
    // needed because isxdigit is undefined for negative char values.
    static bool ParseColor(const std::string& hex, Color& out) {
        if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
            }))
            return false;
        const unsigned long v = std::stoul(hex, nullptr, 16);
        // Each cast keeps the lowest 8 bits after the shift. FF3080 gives red 255, green 48 from
        // the low byte of FF30, and blue 128. Alpha is always opaque.
        out =
            Color{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
        return true;
    }

    // Fills one symbol, checking in the order name, picture, type, weights, rewards. The field
    // prefix, such as "symbols[3]", is put before each message so the fault can be found in the
    // file.
    bool ReadSymbol(const DataValue& v, const std::string& field, Symbol& s) {
        if (!v.As<DataValue::Object>()) return Fail(field, "must be an object, not " + Kind(&v));
        const DataValue* name = v.Find("name");
        if (!name || !name->As<std::string>() || name->As<std::string>()->empty())
            return Fail(field + ".name", "must be a non-empty string");
        s.name = *name->As<std::string>();
        const DataValue* picture = v.Find("picture");
        if (!picture || !picture->As<std::string>() || picture->As<std::string>()->empty())
            return Fail(field + ".picture", "must be a non-empty image id such as \"emoji:🍒\"");
        s.prfab = *picture->As<std::string>();
        const DataValue* type = v.Find("type");
        const auto* typeName = type ? type->As<std::string>() : nullptr;
        // With a missing or non-string type, typeName is null and no entry matches, so that case
        // ends in the same message as an unknown name.
        const auto known = std::find_if(std::begin(kTypes), std::end(kTypes),
                                        [&](const NamedType& t) { return typeName && *typeName == t.name; });
        if (known == std::end(kTypes))
            return Fail(field + ".type",
                        "must be one of Normal, Wild, Wild2X, Wild3X, Scatter, Bonus, WildFC");
        s.type = known->type;
        const DataValue* weight = v.Find("weight");
        const DataValue* weights = v.Find("weights");
        // Equal results mean that both fields are present or both are missing, and either case is
        // refused. Exactly one must be given, so neither silently overrides the other.
        if ((weight != nullptr) == (weights != nullptr))
            return Fail(field, "needs either \"weight\" (every reel) or \"weights\" (one per reel)");
        s.frequencyPerReel = weights != nullptr;
        if (weights) {
            if (!ReelArray(*weights, field + ".weights", 0, kMaxWeight, true, s.frequency)) return false;
        } else {
            // A single weight is copied to all reels, so the engine reads frequency[r] the same
            // way for both forms. A weight of 0 is allowed and means the symbol is not drawn.
            int all = 0;
            if (!WholeIn(*weight, field + ".weight", 0, kMaxWeight, all)) return false;
            s.frequency.fill(all);
        }
        // Optional. Entry n - 1 belongs to n matches; CheckSpinWin reads a scatter's entries as
        // numbers of free spins instead of a payout factor.
        if (const DataValue* rewards = v.Find("rewards"))
            return ReelArray(*rewards, field + ".rewards", 0, kMaxReward, false, s.reward);
        return true;
    }

    // A symbol's position in the list becomes its id in decks and wins. The checks after the loop
    // concern the symbols together, so they can run only once all have been read.
    bool ReadSymbols(const DataValue& root, SlotMachine& m) {
        const auto* symbols = List(root, "symbols");
        if (!symbols) return false;
        for (size_t i = 0; i < symbols->size(); ++i) {
            Symbol s;
            if (!ReadSymbol((*symbols)[i], "symbols[" + std::to_string(i) + "]", s)) return false;
            m.Symbols.push_back(std::move(s));
        }
        // A reel whose weights are all 0 would leave SlotGame::Draw with an empty range. Each reel
        // is tested on its own, because a symbol may have weight on some reels and 0 on others.
        for (int r = 0; r < kSlotReels; ++r) {
            const bool drawn = std::any_of(m.Symbols.begin(), m.Symbols.end(),
                                           [r](const Symbol& s) { return s.frequency[r] > 0; });
            if (!drawn)
                return Fail("symbols", "reel " + std::to_string(r) + " has no symbol with a weight above 0");
        }
        const auto hasType = [&](SymbolType t) {
            return std::any_of(m.Symbols.begin(), m.Symbols.end(),
                               [t](const Symbol& s) { return s.type == t; });
        };
        // Without a Wild symbol the engine's wild index would be -1, and CheckSpinWin would write
        // that into the deck as a symbol id.
        if (hasType(SymbolType::WildFC) && !hasType(SymbolType::Wild))
            return Fail("symbols",
                        "a WildFC symbol turns its reel into the Wild symbol, but no symbol has type Wild");
        return true;
    }
};

}  // namespace

SlotMachines LoadSlotMachineFile(const std::string& path) {
    // The id is the file name without folder or extension, so "slots/fruit.json" gives "fruit";
    // renaming a file changes its machine's id.
    const std::string id = std::filesystem::path(path).stem().string();
    Result<DataValue> file = ReadDataFile(path);
    if (!file.ok()) return {{}, file.error};
    SlotMachine machine;
    machine.id = id;
    MachineReader reader;
    if (!reader.Read(file.value, machine)) {
        // The name is still empty if the fault came before it was read, so the id stands in for it
        // in the message.
        const std::string who = machine.name.empty() ? id : machine.name;
        return {{}, path + ": machine '" + who + "': " + reader.error};
    }
    SlotMachines out;
    out.machines.push_back(std::move(machine));
    return out;
}

SlotMachines LoadSlotMachines(const std::string& dir) {
    std::error_code ec;
    std::vector<std::string> paths;
    // If the folder cannot be opened, the iterator equals the end and the loop does not run; ec
    // then tells that case apart from a folder without machines. The extension is compared
    // exactly, so "a.JSON" is passed over.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") paths.push_back(entry.path().string());
    if (ec) return {{}, dir + ": cannot read the slot machine folder: " + ec.message()};
    if (paths.empty()) return {{}, dir + ": no slot machine (*.json) found"};
    // Directory order is unspecified, so sorting gives the machines a stable order and makes the
    // first reported fault the same on each run.
    std::sort(paths.begin(), paths.end());
    SlotMachines all;
    for (const auto& path : paths) {
        SlotMachines one = LoadSlotMachineFile(path);
        // Returning the failed result drops the machines gathered so far. After a success the
        // result holds exactly one machine, so front() is valid.
        if (!one.ok()) return one;
        all.machines.push_back(std::move(one.machines.front()));
    }
    return all;
}

}  // namespace dab
