// A reuse pool of visual elements under one parent: flying icons, confetti, popped numbers.
#pragma once

#include <functional>
#include <vector>

#include "platform/Element.h"

namespace dab {

class ElementPool {
  public:
    // build fills in a freshly made element; it runs once per element, never on reuse.
    ElementPool(Element& parent, std::string baseName, std::function<void(Element&)> build)
        : parent_(parent), baseName_(std::move(baseName)), build_(std::move(build)) {}

    // A released element shown again, or a new one when none is free.
    Element& Get() {
        for (Element* e : all_)
            if (!e->Visible()) {
                e->SetVisible(true);
                return *e;
            }
        Element& made = parent_.Add(baseName_ + std::to_string(all_.size()));
        if (build_) build_(made);
        all_.push_back(&made);
        return made;
    }

    void Release(Element& element) { element.SetVisible(false); }
    size_t Created() const { return all_.size(); }

  private:
    Element& parent_;
    std::string baseName_;
    std::function<void(Element&)> build_;
    std::vector<Element*> all_;
};

}  // namespace dab
