// The retained UI tree. Scenes build and change elements; the renderer draws them; the headless
// script reads them. Element names are the game's field names, so paths read like the game's
// own: "tickets/2/Cells/13", "bingoBut".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dab {

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

struct Vec2 {
    float x = 0, y = 0;
};

// Design units: the 1920 x 1080 design space, origin top-left of the parent element.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

// The design space: every scene is laid out on it, and the window scales it to fit.
inline constexpr float kDesignWidth = 1920;
inline constexpr float kDesignHeight = 1080;
inline constexpr Rect kFullScreen{0, 0, kDesignWidth, kDesignHeight};

enum class Align { Left, Center, Right };

enum class DragPhase { Begin, Move, End };

// How the pointer meets a control: the frame loop sets it on the one element a click would reach
// now, and the renderer draws that element lighter on hover, darker and lower while pressed.
enum class PointerLook : uint8_t { None, Hover, Pressed };

class Behaviour;

class Element {
  public:
    explicit Element(std::string name, Rect rect = {});
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    std::string name;
    Rect rect;
    bool interactable = true;

    // Drawing: a filled rounded box (fill.a == 0 draws none), then the image, then the text.
    Color fill{0, 0, 0, 0};
    float cornerRadius = 0;
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0;
    // An asset id: "emoji:🪙" draws the emoji; "ball", "star", "confetti" and other names are
    // drawn procedurally by the renderer.
    std::string image;
    Color tint;  // multiplies the image
    std::string text;
    float fontSize = 32;  // design units
    Color textColor;
    Align align = Align::Center;
    bool bold = false;
    float textPadding = 0;     // design units kept free of text at the left and right (a pill's round ends)
    bool shrinkToFit = false;  // one line: drawn smaller when at fontSize it would not fit the width
    std::string tooltip;       // shown by the pointer resting on the element
    std::string tooltipKey;    // the localisation key the tooltip shows; set through SetTooltipKey

    float opacity = 1;     // multiplies down the tree
    float scale = 1;       // around the rectangle's centre, multiplies down the tree
    float fillAmount = 1;  // 0..1: how much of the element is drawn, left to right
    // Degrees counter-clockwise around the rectangle's centre; turns the element's own image only
    // (a prize wheel), not its box, text or children.
    float rotation = 0;
    std::string animation;  // name of the current animation state
    // Where the named motion of `animation` has it now (set by the scene's AmbientMotion): drawn
    // scale and drop, for the element and its children, on top of its own scale.
    float motionScale = 1;
    float motionOffsetY = 0;  // design units downwards

    std::function<void()> onClick;
    std::function<void(const std::string&)> onText;  // an input field: called after its text is typed
    bool blocksClicks = false;                       // a popup's backdrop: clicks under it go nowhere
    PointerLook pointerLook = PointerLook::None;     // set by the frame loop only

    // Controls (scroll views, sliders, text fields) take pointer drags, wheel turns and, while
    // they have the focus, keys and typed text; see FrameLoop for how each is routed.
    std::function<void(DragPhase phase, Vec2 at, Vec2 delta)> onDrag;  // design units
    std::function<void(float amount)> onScroll;  // wheel notches: positive away from the player
    // Keys while focused; true: the key was taken. "FocusLost" comes when the focus moves away.
    std::function<bool(std::string_view key)> onFocusedKey;
    // Typed text: composing is true while an input method still builds it (it replaces the
    // previous composing text), false once it is committed.
    std::function<void(const std::string& text, bool composing)> onTextInput;
    bool clipChildren = false;  // children are drawn and hit only inside this rectangle
    int caret = -1;             // a text caret before this byte of text; -1: none

    // The localisation key the text shows and the values of its "{0}", "{1}" places; empty for
    // a text that is no key (a number, a player's name). Set through SetTextKey.
    std::string textKey;
    std::vector<std::string> textArgs;

    // Visibility of the element itself; an element is shown when it and all its parents are.
    bool Visible() const { return visible_; }
    bool Shown() const;
    // Changing visibility enables or disables the behaviours in the subtree whose shown state changes.
    void SetVisible(bool visible);

    Element& Add(std::string childName, Rect childRect = {});
    // Moves this element to place index among its siblings (0 is drawn first, under the others);
    // an index past the end moves it last.
    void SetSiblingIndex(size_t index);
    // Removes and destroys the child; does nothing when it is not a child.
    void Remove(Element& child);
    void RemoveChildren();

    // Slash-separated names of descendants, each matched among the direct children: "Cells/13".
    Element* Find(std::string_view path);
    const Element* Find(std::string_view path) const;
    // The first descendant with this name, depth first.
    Element* FindDeep(std::string_view childName);

    Element* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Element>>& Children() const { return children_; }
    Element* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    std::string Path() const;  // from the root, without the root's own name

    // Position in design units of the top-left corner, from the root.
    Vec2 AbsolutePosition() const;

    // Token that expires when the element is destroyed, so tweens and pools can tell. Made on
    // first use: most elements are never asked, and scenes make hundreds of them per game.
    std::weak_ptr<void> Lifetime() const {
        if (!lifetime_) lifetime_ = std::make_shared<char>(0);
        return lifetime_;
    }

    // A behaviour attached to this element is enabled while the element is shown.
    void Attach(Behaviour* behaviour) { behaviour_ = behaviour; }
    Behaviour* AttachedBehaviour() const { return behaviour_; }

  private:
    void NotifyShownChanged(bool shown);

    bool visible_ = true;
    Element* parent_ = nullptr;
    std::vector<std::unique_ptr<Element>> children_;
    Behaviour* behaviour_ = nullptr;
    mutable std::shared_ptr<void> lifetime_;
};

// The popup over everything under root: of the shown elements that block clicks (a popup's
// backdrop), the one drawn last; null when none shows.
Element* TopmostPopup(Element& root);
// How a player closes popup: its first shown, interactable "closeBut" (the name every popup gives
// its ✕), outside the popups nested in it; null when none shows, so the popup must be answered.
Element* PopupCloseButton(Element& popup);

}  // namespace dab
