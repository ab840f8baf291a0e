// What a control looks like under the pointer: the colours and placement the renderer draws for
// an element's hover and pressed states. Kept apart from the renderer so tests can read it.
#pragma once

#include "platform/Element.h"

namespace dab {

struct ControlLook {
    Color fill, outline, tint;
    float offsetY = 0;  // design units downwards, for the element and its children
    float scale = 1;    // around the element's centre, for the element and its children
};

// The element's own colours when the pointer is away; lighter (a box) or a little larger (a
// picture or text alone) on hover; darker, lower and a little smaller while pressed; moved as
// its named motion has it.
ControlLook LookOf(const Element& e);

}  // namespace dab
