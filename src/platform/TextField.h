// A one-line text field. A click gives it the focus and puts the caret at the end; typed text
// (committed or still being composed by an input method) goes in at the caret; the caret moves
// over whole characters, a base letter with its combining marks counting as one. Return
// submits, Escape leaves.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Element.h"
#include "platform/Localization.h"

namespace dab {

class TextField : public Behaviour {
  public:
    // field: the box; its child "text" shows the value (or the placeholder, by its key, so it
    // follows a change of language as labels do) and the caret.
    TextField(Scene& scene, Element& field, TextKey placeholder = TextKey{""});

    size_t maxLength = 64;  // characters (code points); longer input is cut
    bool masked = false;    // shows one bullet per character: passwords never reach the screen or a dump
    Color textColor{255, 255, 255, 255};
    Color placeholderColor{200, 190, 235, 160};
    std::function<void(const std::string& value)> onValueChanged;
    std::function<void(const std::string& value)> onSubmit;  // Return
    // The field let go of the focus (Return, Escape, a click elsewhere, its screen closed).
    std::function<void(const std::string& value)> onFocusLost;

    const std::string& Value() const { return value_; }
    void SetValue(std::string value);        // no onValueChanged; the caret goes to the end
    size_t Caret() const { return caret_; }  // byte offset into Value()
    bool Focused() const;
    void Focus();

    void OnDisable() override;

  private:
    void Insert(const std::string& text);
    bool Key(std::string_view key);
    void Changed();
    void Show();

    TextKey placeholder_;
    std::string value_;
    std::string composing_;  // an input method's text not yet committed
    size_t caret_ = 0;
    Element* text_ = nullptr;
};

// UTF-8 helpers the field moves its caret with; invalid bytes count as one character each.
size_t CodePointCount(const std::string& text);
// The byte offset of the character boundary after / before at (a base with its combining marks).
size_t NextBoundary(const std::string& text, size_t at);
size_t PreviousBoundary(const std::string& text, size_t at);
// Drops control characters and invalid bytes: what a one-line field may hold.
std::string CleanLine(const std::string& text);

}  // namespace dab
