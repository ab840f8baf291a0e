// A fingerprint of everything the renderer would draw from an element tree, so the window can
// tell an unchanged frame from a changed one without drawing it.
#pragma once

#include <cstdint>

#include "platform/Element.h"

namespace dab {

// Equal fingerprints mean the same picture at the same output size (up to a 64-bit hash clash);
// hidden subtrees and fields the renderer does not read are left out.
uint64_t FrameFingerprint(const Element& root, int outputWidth, int outputHeight);

}  // namespace dab
