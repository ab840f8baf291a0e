/*
 * Turns lines of text into game input and answers with one line of JSON each. Execute splits off
 * the first word and passes the rest to that command's handler. Handlers that act on the game push
 * events into the loop or change an element, then run Frame(0), so the effects are in place for
 * the next command without game time passing; Wait and Until do pass time. A failed command
 * becomes an "error" object and the script goes on. The hooks supply answers the loop itself
 * cannot give, such as the player state.
 */
#include "app/HeadlessScript.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/ParseNumber.h"
#include "bingo/BingoScene.h"
#include "bingo/Brain.h"
#include "bingo/Simulation.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "settings/LanguageInit.h"

namespace dab {
namespace {

using nlohmann::json;

// Texts typed by a script or stored by a player may hold broken UTF-8; they must not end the run.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string Error(const std::string& what) { return Dump(json{{"error", what}}); }
// The extra fields are merged with the ok flag, and the library sorts keys: a scene 6 named Lobby
// gives {"name":"Lobby","ok":true,"scene":6}.
std::string Ok(json extra = json::object()) {
    extra["ok"] = true;
    return Dump(extra);
}

// Splits "word rest of line" into the word and the rest.
std::pair<std::string, std::string> SplitFirst(const std::string& text) {
    // Blanks before the word and between word and rest are dropped, but those at the end of the
    // rest stay. In "  type Name a b" the word starts at 2 and ends at 6, and the rest starts at
    // 7: "type" and "Name a b". A path followed by further arguments therefore cannot contain
    // blanks, while tap, hover, press, until and ui take their whole rest as the path.
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    const size_t end = text.find_first_of(" \t", start);
    if (end == std::string::npos) return {text.substr(start), {}};
    const size_t rest = text.find_first_not_of(" \t", end);
    return {text.substr(start, end - start), rest == std::string::npos ? std::string{} : text.substr(rest)};
}

// A field is written just when it differs from its resting value, so a missing "opacity" means 1
// and a missing "rotation" means 0.
json Describe(const Element& e) {
    json j{{"path", e.Path()}};
    if (!e.text.empty()) j["text"] = e.text;
    if (!e.textKey.empty()) j["key"] = e.textKey;
    if (!e.image.empty()) j["image"] = e.image;
    if (!e.tooltip.empty()) j["tooltip"] = e.tooltip;
    if (e.fillAmount != 1) j["fill"] = e.fillAmount;
    if (e.opacity != 1) j["opacity"] = e.opacity;
    if (e.scale != 1) j["scale"] = e.scale;
    if (e.rotation != 0) j["rotation"] = e.rotation;
    if (!e.animation.empty()) j["animation"] = e.animation;
    if (e.motionScale != 1) j["motionScale"] = e.motionScale;
    if (e.motionOffsetY != 0) j["motionOffsetY"] = e.motionOffsetY;
    // A negative caret stands for none and is left out.
    if (e.caret >= 0) j["caret"] = e.caret;
    // The content of a scroll view: where it has been scrolled to.
    if (e.Parent() && e.Parent()->clipChildren) j["x"] = e.rect.x, j["y"] = e.rect.y;
    // The presence of "button" says that the element has a click handler, its value whether it is
    // enabled; false and missing are different answers.
    if (e.onClick) j["button"] = e.interactable;
    if (e.pointerLook == PointerLook::Hover) j["look"] = "hover";
    if (e.pointerLook == PointerLook::Pressed) j["look"] = "pressed";
    return j;
}

// An invisible element hides its whole subtree from the list. Parents come before their children,
// and the scene's root, having no parent, is not listed itself.
void CollectShown(const Element& e, json& out) {
    if (!e.Visible()) return;
    if (e.Parent()) out.push_back(Describe(e));
    for (const auto& child : e.Children()) CollectShown(*child, out);
}

}  // namespace

HeadlessScript::HeadlessScript(FrameLoop& loop, Prefs& prefs, Hooks hooks)
    : loop_(loop), prefs_(prefs), hooks_(std::move(hooks)) {}

// A blank line or one starting with '#' gives an empty answer, which Run does not print. Command
// words must match exactly, including their case.
std::string HeadlessScript::Execute(const std::string& line) {
    auto [command, args] = SplitFirst(line);
    if (command.empty() || command[0] == '#') return {};
    if (command == "scene") return Scene(args);
    if (command == "tap") return Tap(args);
    if (command == "daub-all") return DaubAll(args);
    if (command == "key") return Key(args);
    if (command == "type") return Type(args);
    if (command == "wait") return Wait(args);
    if (command == "until") return Until(args);
    if (command == "drag") return Drag(args);
    if (command == "hover") return Point(args, false);
    if (command == "press") return Point(args, true);
    if (command == "release") return Release();
    if (command == "scroll") return Scroll(args);
    if (command == "prefs") return PrefsCommand(args);
    // A missing state hook is an error, while the missing sound, URL and window hooks below answer
    // with an empty array or object.
    if (command == "state") return hooks_.stateJson ? hooks_.stateJson() : Error("no player state");
    if (command == "ui") return Ui(args);
    if (command == "language") return Language(args);
    if (command == "sounds") return hooks_.soundsJson ? hooks_.soundsJson() : "[]";
    if (command == "urls") return hooks_.urlsJson ? hooks_.urlsJson() : "[]";
    if (command == "window") return hooks_.windowJson ? hooks_.windowJson() : "{}";
    if (command == "quit") {
        // Run tests this before reading its next line, so the answer to quit is still written.
        done_ = true;
        return Ok();
    }
    return Error("unknown command '" + command + "'");
}

int HeadlessScript::Run(std::istream& in, std::ostream& out) {
    std::string line;
    // done_ is tested first, so input after a quit is left unread in the stream.
    while (!done_ && std::getline(in, line)) {
        const std::string answer = Execute(line);
        // Flushing each answer lets a program at the other end of a pipe read it before sending
        // its next command.
        if (!answer.empty()) out << answer << '\n' << std::flush;
    }
    // Failed commands do not change the exit code; a caller has to look for "error" in the
    // answers.
    return 0;
}

std::string HeadlessScript::Scene(const std::string& arg) {
    if (arg.empty()) {  // which scene is running
        const auto* current = loop_.Current();
        if (!current) return Error("no scene loaded");
        return Ok({{"scene", current->Number()}, {"name", current->Name()}});
    }
    int number = 0;
    // Text that parses as a number picks the scene by number, anything else by name: "6" and
    // "Lobby" take different overloads.
    const bool known = ParseNumber(arg, number) ? loop_.LoadScene(number) : loop_.LoadScene(arg);
    if (!known) return Error("unknown scene '" + arg + "'");
    loop_.Frame(0);  // makes and builds the scene, then starts its objects
    // The scene is fetched after the frame, since the frame is what puts the new one in place.
    const auto* scene = loop_.Current();
    return Ok({{"scene", scene->Number()}, {"name", scene->Name()}});
}

std::string HeadlessScript::Tap(const std::string& path) {
    if (!loop_.Current()) return Error("no scene loaded");
    Element* element = loop_.Current()->Find(path);
    if (!element) return Error("no element '" + path + "'");
    // The loop decides whether the element may be tapped, so a script cannot press what the loop
    // would refuse.
    if (!loop_.Tap(*element))
        return Error("'" + path + "' cannot be tapped (hidden, disabled or not a button)");
    loop_.Frame(0);
    return Ok();
}

std::string HeadlessScript::DaubAll(const std::string& args) {
    if (!args.empty() && args != "claim")
        return Error("daub-all takes nothing or 'claim', got '" + args + "'");
    // A dynamic_cast of null gives null, so having no scene at all ends in the same error as being
    // in the wrong one.
    auto* game = dynamic_cast<BingoScene*>(loop_.Current());
    if (!game || !game->brain) return Error("daub-all needs a bingo game (scene 3 or 5)");
    // A card stays daubable after its bingo, as for a player.
    const DaubResult done = DaubCalledNumbers(loop_, *game->brain, game->brain->calledNumbers,
                                              {.claim = args == "claim", .finishedCards = true});
    loop_.Frame(0);
    return Ok({{"daubed", done.daubed}, {"claimed", done.claimed}});
}

// The name is passed on unchecked: ok means that the key was sent, not that anything reacted to
// it.
std::string HeadlessScript::Key(const std::string& name) {
    if (name.empty()) return Error("key needs a name");
    loop_.Push(KeyEvent{name});
    loop_.Frame(0);
    return Ok();
}

std::string HeadlessScript::Type(const std::string& args) {
    auto [path, text] = SplitFirst(args);
    Element* element = nullptr;
    if (std::string error = ShownElement(path, element); !error.empty()) return Error(error);
    if (element->onTextInput) {
        // A text field: it takes the focus and the text arrives as typed, at its caret.
        if (element->onClick && !loop_.Tap(*element))
            return Error("'" + path + "' cannot take the focus (disabled)");
        // The focus is set before the text is queued, so the frame below delivers the text to this
        // field.
        loop_.Focus(element);
        loop_.Push(TextEvent{text, false});
    } else {
        // An element without text input has its whole text replaced, and its handler is told
        // directly instead of through an event.
        element->text = text;
        if (element->onText) element->onText(text);
    }
    loop_.Frame(0);
    return Ok();
}

// An empty message means success, and callers must test that instead of the pointer: a hidden
// element is still stored in the reference, and with no scene the reference is left untouched.
std::string HeadlessScript::ShownElement(const std::string& path, Element*& element) {
    if (!loop_.Current()) return "no scene loaded";
    element = loop_.Current()->Find(path);
    if (!element) return "no element '" + path + "'";
    if (!element->Shown()) return "'" + path + "' is hidden";
    return {};
}

namespace {

// An element at (20, 50) measuring 100 by 40 gives (70, 70).
Vec2 Centre(const Element& e) {
    const Vec2 at = e.AbsolutePosition();
    return {at.x + e.rect.w / 2, at.y + e.rect.h / 2};
}

}  // namespace

std::string HeadlessScript::Drag(const std::string& args) {
    auto [path, rest] = SplitFirst(args);
    auto [dxText, dyText] = SplitFirst(rest);
    float dx = 0, dy = 0;
    // Infinities and NaN are refused too, as they would make pointer positions without meaning.
    // The numbers are checked before the element is looked up, so a malformed line is reported
    // first.
    if (!ParseNumber(dxText, dx) || !ParseNumber(dyText, dy) || !std::isfinite(dx) || !std::isfinite(dy))
        return Error("drag needs PATH DX DY in design units, got '" + args + "'");
    Element* element = nullptr;
    if (std::string error = ShownElement(path, element); !error.empty()) return Error(error);
    // A press at the element's centre, a move in steps as a hand would, and the release.
    const Vec2 from = Centre(*element);
    constexpr int kSteps = 8;
    loop_.Push(PointerEvent{PointerEvent::Kind::Down, from});
    // Counting from 1 to 8 makes the last move land on the release point. With DX 80 from x 100
    // the moves go to 110, 120 and so on up to 180. The products are floats, so small distances
    // are not cut to zero.
    for (int i = 1; i <= kSteps; ++i)
        loop_.Push(
            PointerEvent{PointerEvent::Kind::Move, {from.x + dx * i / kSteps, from.y + dy * i / kSteps}});
    loop_.Push(PointerEvent{PointerEvent::Kind::Up, {from.x + dx, from.y + dy}});
    // The press, the eight moves and the release are all queued by now and go through in this one
    // frame.
    loop_.Frame(0);
    return Ok();
}

std::string HeadlessScript::Point(const std::string& args, bool press) {
    Element* element = nullptr;
    if (std::string error = ShownElement(args, element); !error.empty()) return Error(error);
    const Vec2 at = Centre(*element);
    // Remembered for Release, which takes no path of its own.
    hoverAt_ = at;
    loop_.Push(PointerEvent{PointerEvent::Kind::Move, at});
    // The move is queued ahead of the press, so the pointer is already over the control when the
    // button goes down.
    if (press) loop_.Push(PointerEvent{PointerEvent::Kind::Down, at});
    loop_.Frame(0);
    return Ok();
}

// The button goes up where the last hover or press left the pointer: after press A and hover B it
// is released over B.
std::string HeadlessScript::Release() {
    loop_.Push(PointerEvent{PointerEvent::Kind::Up, hoverAt_});
    loop_.Frame(0);
    return Ok();
}

std::string HeadlessScript::Scroll(const std::string& args) {
    auto [path, amountText] = SplitFirst(args);
    float amount = 0;
    if (!ParseNumber(amountText, amount) || !std::isfinite(amount))
        return Error("scroll needs PATH AMOUNT in wheel notches, got '" + args + "'");
    Element* element = nullptr;
    if (std::string error = ShownElement(path, element); !error.empty()) return Error(error);
    loop_.Push(WheelEvent{Centre(*element), amount});
    loop_.Frame(0);
    return Ok();
}

std::string HeadlessScript::Wait(const std::string& seconds) {
    double s = 0;
    // NaN needs the isfinite test, because both range comparisons are false for it. The upper
    // limit is about 115 days of game time.
    if (!ParseNumber(seconds, s) || !std::isfinite(s) || s < 0 || s > 1e7)
        return Error("wait needs seconds between 0 and 10000000, got '" + seconds + "'");
    loop_.Advance(s);
    return Ok({{"time", loop_.Time()}});
}

// Answers from the network arrive in real time: frames run, each a real millisecond apart, until
// the element shows or 10 s of real time pass.
std::string HeadlessScript::Until(const std::string& path) {
    if (!loop_.Current()) return Error("no scene loaded");
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        Element* element = nullptr;
        // The path is looked up afresh each round, so it may belong to a scene loaded during the
        // wait. Missing and hidden both count as not yet shown. An element already on screen is
        // answered before any frame runs.
        if (ShownElement(path, element).empty()) return Ok({{"time", loop_.Time()}});
        if (std::chrono::steady_clock::now() > deadline)
            return Error("'" + path + "' did not show within 10 s");
        // Game time moves by kFrame a round however long the round really took, so the "time"
        // answered does not measure the real wait.
        loop_.Frame(FrameLoop::kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string HeadlessScript::PrefsCommand(const std::string& args) {
    auto [verb, rest] = SplitFirst(args);
    // The value keeps its inner blanks: "set-string title Big Win" stores "Big Win" under title. A
    // key cannot contain blanks.
    auto [key, value] = SplitFirst(rest);
    // This comes before the verb is looked at, so an unknown verb without a key is answered with
    // the missing key.
    if (key.empty()) return Error("prefs " + verb + " needs a key");
    if (verb == "get") {
        json j{{"key", key}, {"has", prefs_.HasKey(key)}};
        // A stored key is read in all three types, whichever it was set as; an absent one answers
        // just "has": false, which tells it apart from a stored zero.
        if (prefs_.HasKey(key)) {
            j["int"] = prefs_.GetInt(key);
            j["float"] = prefs_.GetFloat(key);
            j["string"] = prefs_.GetString(key);
        }
        return Dump(j);
    }
    if (verb == "del") {
        prefs_.DeleteKey(key);
        return Ok();
    }
    if (verb == "set-int") {
        int32_t v;
        if (!ParseNumber(value, v)) return Error("set-int needs a 32-bit integer, got '" + value + "'");
        prefs_.SetInt(key, v);
        return Ok();
    }
    if (verb == "set-float") {
        float v;
        if (!ParseNumber(value, v) || !std::isfinite(v))
            return Error("set-float needs a number, got '" + value + "'");
        prefs_.SetFloat(key, v);
        return Ok();
    }
    if (verb == "set-string") {
        // With no value given, an empty string is stored; the key is not removed.
        prefs_.SetString(key, value);
        return Ok();
    }
    return Error("unknown prefs verb '" + verb + "' (get, del, set-int, set-float, set-string)");
}

std::string HeadlessScript::Language(const std::string& name) {
    const Localization* table = Platform().localization;
    if (!table) return Error("no localisation table");
    if (!name.empty()) LanguageInit::ChangeLanguage(name);
    // The language is read back from the table, so the answer shows what is in force now and not
    // merely what was asked for.
    return Ok({{"language", table->CurrentLanguage()}, {"system", Platform().device.systemLanguage}});
}

std::string HeadlessScript::Ui(const std::string& path) {
    if (!loop_.Current()) return Error("no scene loaded");
    const Element* at = path.empty() ? &loop_.Current()->Root() : loop_.Current()->Find(path);
    if (!at) return Error("no element '" + path + "'");
    json elements = json::array();
    // A hidden start is an answer and not an error: the list is empty and "hidden" tells it from a
    // shown element with nothing to list.
    if (!at->Shown()) return Dump(json{{"elements", elements}, {"hidden", true}});
    if (at->Parent()) elements.push_back(Describe(*at));
    for (const auto& child : at->Children()) CollectShown(*child, elements);
    return Dump(json{{"elements", elements}});
}

}  // namespace dab
