/*
 * Hashes the output size and then the visible elements, depth first, into one 64-bit value. Add
 * feeds each element's fields to a shared running Hash and recurses into its children. A field the
 * renderer starts to read must be added there, or a change to it goes unnoticed.
 */
#include "platform/sdl/FrameFingerprint.h"

#include <string_view>

namespace dab {
namespace {

// FNV-1a: fast, and good enough to tell one frame from the next.
class Hash {
  public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Value(const T& v) {
        // Hashes the object's own bytes, so strings go through Text instead.
        Bytes(&v, sizeof v);
    }
    void Text(std::string_view s) {
        // The length marks where the text ends and the next field begins.
        Value(s.size());
        Bytes(s.data(), s.size());
    }
    uint64_t Result() const { return value_; }

  private:
    uint64_t value_ = 1469598103934665603ull;
};

void Add(Hash& hash, const Element& e) {
    if (!e.Visible()) return;
    hash.Value(e.rect);
    hash.Value(e.fill);
    hash.Value(e.cornerRadius);
    hash.Value(e.outline);
    hash.Value(e.outlineWidth);
    hash.Text(e.image);
    hash.Value(e.tint);
    hash.Text(e.text);
    hash.Value(e.fontSize);
    hash.Value(e.textPadding);
    hash.Value(e.textColor);
    hash.Value(e.align);
    hash.Value(e.bold);
    hash.Value(e.opacity);
    hash.Value(e.scale);
    hash.Value(e.motionScale);
    hash.Value(e.motionOffsetY);
    hash.Value(e.fillAmount);
    hash.Value(e.clipChildren);
    hash.Value(e.caret);
    hash.Value(e.pointerLook);
    // Without the count, a child and a following sibling could hash alike.
    hash.Value(e.Children().size());
    for (const auto& child : e.Children()) Add(hash, *child);
}

}  // namespace

uint64_t FrameFingerprint(const Element& root, int outputWidth, int outputHeight) {
    Hash hash;
    hash.Value(outputWidth);
    hash.Value(outputHeight);
    Add(hash, root);
    return hash.Result();
}

}  // namespace dab
