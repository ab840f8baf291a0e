// The headless script: one command a line in, one JSON line out. The black-box interface
// through which tests and scripted checks drive the game.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "platform/FrameLoop.h"

namespace dab {

class Prefs;

class HeadlessScript {
  public:
    struct Hooks {
        std::function<std::string()> stateJson;   // the player state as a JSON object
        std::function<std::string()> soundsJson;  // cues played since the last call, as a JSON array
        std::function<std::string()> urlsJson;    // every address opened so far, as a JSON array
        std::function<std::string()> windowJson;  // the window's full-screen mode and quit request
    };

    HeadlessScript(FrameLoop& loop, Prefs& prefs, Hooks hooks);

    // Runs one command and returns its answer (one line of JSON, no newline). Sets Done() on quit.
    std::string Execute(const std::string& line);
    // Reads commands until end of input or quit; returns the process exit code.
    int Run(std::istream& in, std::ostream& out);
    bool Done() const { return done_; }  // a quit command ran

  private:
    std::string Scene(const std::string& arg);
    std::string Tap(const std::string& path);
    // Daubs every called number on every card in play ("daub-all"), and claims each bingo that
    // lights up ("daub-all claim"): a script that survives another seed or caller.
    std::string DaubAll(const std::string& args);
    std::string Key(const std::string& name);
    std::string Type(const std::string& args);
    std::string Wait(const std::string& seconds);
    std::string Until(const std::string& path);
    std::string Drag(const std::string& args);
    // The pointer rests over a control ("hover PATH") or holds the button down on it ("press PATH").
    std::string Point(const std::string& args, bool press);
    // Lets the held button go where the pointer rests: a click when that is still the pressed control.
    std::string Release();
    std::string Scroll(const std::string& args);
    // Finds a shown element of the current scene; a message saying what is wrong otherwise.
    std::string ShownElement(const std::string& path, Element*& element);
    std::string PrefsCommand(const std::string& args);
    std::string Ui(const std::string& path);
    std::string Language(const std::string& name);

    FrameLoop& loop_;
    Prefs& prefs_;
    Hooks hooks_;
    bool done_ = false;
    Vec2 hoverAt_;  // where hover and press left the pointer, design units
};

}  // namespace dab
