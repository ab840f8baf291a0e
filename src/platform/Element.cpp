/*
 * Implements a tree in which each element owns its children and points back to its parent.
 * Visibility is a flag per element, but an element is shown only if its ancestors are visible too,
 * and behaviours hear of changes in that combined state. The rest edits the tree, looks elements
 * up by name or path, and finds the popup on top with its close button.
 */
#include "platform/Element.h"

#include <algorithm>

#include "platform/Behaviour.h"

namespace dab {

Element::Element(std::string elementName, Rect elementRect)
    : name(std::move(elementName)), rect(elementRect) {}

Element::~Element() = default;

bool Element::Shown() const {
    for (const Element* e = this; e; e = e->parent_)
        if (!e->visible_) return false;
    return true;
}

void Element::SetVisible(bool visible) {
    if (visible_ == visible) return;
    // Under a hidden parent only the flag changes: nothing became shown or hidden, so no behaviour
    // is told. The flag is set before the callbacks, which therefore see the new state.
    const bool parentShown = !parent_ || parent_->Shown();
    visible_ = visible;
    if (parentShown) NotifyShownChanged(visible);
}

void Element::NotifyShownChanged(bool shown) {
    if (behaviour_) {
        if (shown)
            behaviour_->OnEnable();
        else
            behaviour_->OnDisable();
    }
    // Children that hide themselves do not change with their parent.
    for (auto& child : children_)
        if (child->visible_) child->NotifyShownChanged(shown);
}

Element& Element::Add(std::string childName, Rect childRect) {
    children_.push_back(std::make_unique<Element>(std::move(childName), childRect));
    children_.back()->parent_ = this;
    return *children_.back();
}

// Destroys the child with its whole subtree, so references into it are dead afterwards. An element
// that is not a direct child is ignored.
void Element::Remove(Element& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
    if (it != children_.end()) children_.erase(it);
}

void Element::RemoveChildren() { children_.clear(); }

void Element::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    // The index counts positions after the element has been taken out: in A, B, C, moving A to 1
    // gives B, A, C. A larger index means last.
    std::unique_ptr<Element> self = std::move(*it);
    siblings.erase(it);
    siblings.insert(siblings.begin() + static_cast<long>(std::min(index, siblings.size())), std::move(self));
}

const Element* Element::Find(std::string_view path) const {
    const Element* at = this;
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" equals "a/b"; an empty path gives the starting
        // element itself.
        if (part.empty()) continue;
        const Element* next = nullptr;
        for (auto& child : at->children_)
            if (child->name == part) {
                next = child.get();
                break;
            }
        at = next;
    }
    return at;
}

Element* Element::Find(std::string_view path) {
    return const_cast<Element*>(static_cast<const Element*>(this)->Find(path));
}

// Searches depth first: a child's whole subtree comes before its next sibling.
Element* Element::FindDeep(std::string_view childName) {
    for (auto& child : children_) {
        if (child->name == childName) return child.get();
        if (Element* found = child->FindDeep(childName)) return found;
    }
    return nullptr;
}

std::string Element::Path() const {
    // The root's name is left out, so the result fits a Find call on the root.
    if (!parent_) return {};
    const std::string above = parent_->Path();
    return above.empty() ? name : above + "/" + name;
}

Vec2 Element::AbsolutePosition() const {
    Vec2 p{rect.x, rect.y};
    for (const Element* e = parent_; e; e = e->parent_) {
        p.x += e->rect.x;
        p.y += e->rect.y;
    }
    return p;
}

namespace {

void FindTopmostPopup(Element& e, Element*& topmost) {
    if (!e.Visible()) return;
    // Parents are visited before children and siblings in order, so the last match wins: a later
    // or deeper popup replaces an earlier one.
    if (e.blocksClicks) topmost = &e;
    for (const auto& child : e.Children()) FindTopmostPopup(*child, topmost);
}

Element* FindCloseButton(Element& e) {
    for (const auto& child : e.Children()) {
        // A nested popup is skipped with its subtree, so its close button is not taken for this
        // one's.
        if (!child->Visible() || child->blocksClicks) continue;
        if (child->name == "closeBut" && child->interactable) return child.get();
        if (Element* found = FindCloseButton(*child)) return found;
    }
    return nullptr;
}

}  // namespace

Element* TopmostPopup(Element& root) {
    Element* topmost = nullptr;
    FindTopmostPopup(root, topmost);
    return topmost;
}

Element* PopupCloseButton(Element& popup) { return FindCloseButton(popup); }

}  // namespace dab
