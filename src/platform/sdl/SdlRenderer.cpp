// Element drawing: box, then image, then text, then the children over them; opacity and scale
// multiply down the tree, and the scale of an element works around its rectangle's centre.
#include "platform/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "platform/ControlLook.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/sdl/TextLayout.h"

namespace dab {
namespace {

constexpr int kMaxTextureSide = 4096;
constexpr int kEmojiStrike = 109;
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr std::string_view kEmojiPrefix = "emoji:";

SDL_Color Faded(Color c, float opacity) {
    return {c.r, c.g, c.b, static_cast<uint8_t>(std::clamp(c.a * opacity + 0.5f, 0.0f, 255.0f))};
}

// A box's pixels: each edge rounded to the nearest pixel, so boxes that share an edge meet
// without a gap or an overlap, and a clip takes the same pixels as a box drawn on it.
SDL_Rect WholePixels(const SDL_FRect& box) {
    const int left = static_cast<int>(std::lround(box.x)), top = static_cast<int>(std::lround(box.y));
    return {left, top, static_cast<int>(std::lround(box.x + box.w)) - left,
            static_cast<int>(std::lround(box.y + box.h)) - top};
}

int ClampSide(float pixels) { return std::clamp(static_cast<int>(std::lround(pixels)), 0, kMaxTextureSide); }

FontPtr OpenFont(const std::string& path, int size) {
    FontPtr font(TTF_OpenFont(path.c_str(), size));
    if (!font) LogError("Font did not open: " + path + ": " + TTF_GetError());
    return font;
}

Pixels ToPixels(SDL_Surface* surface) {
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return {};
    Pixels out(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4, out.At(0, y));
    return out;
}

// Letters, digits and single slashes between names: never absolute, never a step upwards.
bool IsResourcePath(const std::string& id) {
    if (id.empty() || id.front() == '/' || id.back() == '/' || id.find("//") != std::string::npos)
        return false;
    return std::all_of(id.begin(), id.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '/' || c == '_' || c == '-'; });
}

// An image's texture, by what it shows and at what size.
std::string ImageKey(const std::string& id, int width, int height) {
    return id + '\x1f' + std::to_string(width) + 'x' + std::to_string(height);
}

bool Opaque(const Pixels& pixels) {
    for (size_t i = 3; i < pixels.rgba.size(); i += 4)
        if (pixels.rgba[i] != 255) return false;
    return true;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontPaths fonts) : renderer_(renderer) {
    ttfStarted_ = TTF_Init() == 0;
    if (!ttfStarted_) {
        LogError(std::string("SDL_ttf did not start: ") + TTF_GetError());
        return;
    }
    fonts_ = std::make_unique<FontChain>(std::move(fonts.text));
    emoji_ = OpenFont(fonts.emoji, kEmojiStrike);
}

SdlRenderer::~SdlRenderer() {
    ForgetTextures();
    fonts_.reset();
    emoji_.reset();
    if (ttfStarted_) TTF_Quit();
}

void SdlRenderer::ForgetTextures() {
    textCache_.Clear();
    imageCache_.Clear();
    boxCache_.Clear();
}

DesignView SdlRenderer::View() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return DesignView::Fit(w, h);
}

void SdlRenderer::FollowLanguage() {
    // Han characters take the forms of the language shown (Japanese, Korean, either Chinese).
    const std::string language = Platform().localization ? Platform().localization->CurrentLanguage() : "";
    if (fonts_ && language != fontsLanguage_) {
        fontsLanguage_ = language;
        fonts_->PreferCjkFor(language);
        textCache_.Clear();
        preparedTexts_.clear();
    }
}

void SdlRenderer::Draw(const Element& root) {
    FollowLanguage();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, kBarColor.r, kBarColor.g, kBarColor.b, kBarColor.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const DesignView view = View();
    designClip_ = {static_cast<int>(std::lround(view.offsetX)), static_cast<int>(std::lround(view.offsetY)),
                   static_cast<int>(std::lround(kDesignWidth * view.scale)),
                   static_cast<int>(std::lround(kDesignHeight * view.scale))};
    RestoreClip();
    DrawElement(root, Transform{view.offsetX, view.offsetY, view.scale, 1});
    SDL_RenderSetClipRect(renderer_, nullptr);
    // What this frame did not use (the tree moved since) is not kept.
    prepared_.clear();
    preparedTexts_.clear();
}

void SdlRenderer::PrepareFrame(const Element& root, int outputWidth, int outputHeight) {
    FollowLanguage();
    const DesignView view = DesignView::Fit(outputWidth, outputHeight);
    designClip_ = {static_cast<int>(std::lround(view.offsetX)), static_cast<int>(std::lround(view.offsetY)),
                   static_cast<int>(std::lround(kDesignWidth * view.scale)),
                   static_cast<int>(std::lround(kDesignHeight * view.scale))};
    preparing_ = true;
    DrawElement(root, Transform{view.offsetX, view.offsetY, view.scale, 1});
    preparing_ = false;
}

void SdlRenderer::DrawElement(const Element& e, const Transform& parent) {
    if (!e.Visible()) return;
    const ControlLook look = LookOf(e);
    const float scale = e.scale * look.scale;
    Transform own;
    own.opacity = parent.opacity * e.opacity;
    own.scale = parent.scale * scale;
    // Nothing below a transparent or collapsed element can show, as both multiply down.
    if (own.opacity <= 0 || own.scale <= 0) return;
    own.x = parent.x + parent.scale * (e.rect.x + e.rect.w / 2 * (1 - scale));
    own.y = parent.y + parent.scale * (e.rect.y + look.offsetY + e.rect.h / 2 * (1 - scale));
    const SDL_FRect box{own.x, own.y, e.rect.w * own.scale, e.rect.h * own.scale};

    const bool hasBox = look.fill.a > 0 || (look.outline.a > 0 && e.outlineWidth > 0);
    // Out of sight, its own box, picture and text are not drawn (nor rendered into textures);
    // its children may still show, as they can lie outside it.
    const bool seen = CanShow(box);
    if (seen && (hasBox || !e.image.empty()) && ClipToFill(e, box)) {
        if (hasBox && !HiddenUnderOwnPicture(e, look, box, own.scale, own.opacity))
            DrawBox(e, look, box, own.scale, own.opacity);
        if (!e.image.empty()) DrawImage(e, look.tint, box, own.opacity);
        if (e.fillAmount < 1) RestoreClip();
    }
    if ((!e.text.empty() || e.caret >= 0) && seen) DrawText(e, box, own.scale, own.opacity);
    if (!e.clipChildren) {
        for (const auto& child : e.Children()) DrawElement(*child, own);
        return;
    }
    const SDL_Rect outer = designClip_;
    const SDL_Rect inner = WholePixels(box);
    if (SDL_IntersectRect(&outer, &inner, &designClip_)) {
        RestoreClip();
        for (const auto& child : e.Children()) DrawElement(*child, own);
    }
    designClip_ = outer;
    RestoreClip();
}

bool SdlRenderer::CanShow(const SDL_FRect& box) const {
    // Widened by the box's own size: a text may stand out of its box (one word wider than
    // it, lines below it), a picture never.
    const SDL_FRect reach{box.x - box.w - box.h, box.y - box.h - box.w, 3 * box.w + 2 * box.h,
                          3 * box.h + 2 * box.w};
    const SDL_FRect clip{static_cast<float>(designClip_.x), static_cast<float>(designClip_.y),
                         static_cast<float>(designClip_.w), static_cast<float>(designClip_.h)};
    return SDL_HasIntersectionF(&reach, &clip);
}

bool SdlRenderer::ClipToFill(const Element& e, const SDL_FRect& box) {
    if (e.fillAmount >= 1) return true;
    if (e.fillAmount <= 0) return false;
    // Only the right edge moves: the rest of the clip leaves the box's soft edges whole.
    const int right = static_cast<int>(std::lround(box.x + box.w * e.fillAmount));
    const SDL_Rect fill{static_cast<int>(std::floor(box.x)) - 1, static_cast<int>(std::floor(box.y)) - 1,
                        right - static_cast<int>(std::floor(box.x)) + 1,
                        static_cast<int>(std::ceil(box.h)) + 3};
    SDL_Rect clip;
    if (!SDL_IntersectRect(&fill, &designClip_, &clip)) return false;
    if (!preparing_) SDL_RenderSetClipRect(renderer_, &clip);
    return true;
}

void SdlRenderer::RestoreClip() {
    if (!preparing_) SDL_RenderSetClipRect(renderer_, &designClip_);
}

void SdlRenderer::DrawBox(const Element& e, const ControlLook& look, const SDL_FRect& box, float scale,
                          float opacity) {
    // Whole pixels: a box's texture is copied one to one, the fastest copy either renderer has.
    const auto [left, top, width, height] = WholePixels(box);
    // A square box with no outline is a plain rectangle: filled directly, it needs no picture (a
    // full-screen backdrop would be 8 MB to paint, upload and keep).
    const bool outlined = e.outlineWidth > 0 && look.outline.a > 0;
    if (std::lround(e.cornerRadius * scale * 4) == 0 && !outlined) {
        if (preparing_) return;
        const SDL_Color c = Faded(look.fill, opacity);
        if (c.a == 0 || width <= 0 || height <= 0) return;
        const SDL_Rect target{left, top, width, height};
        // An opaque one replaces what is under it: no blending per pixel.
        if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &target);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    const Sized* texture = BoxTexture(e, look, width, height, scale);
    if (!texture) return;
    const SDL_Rect target{left - 1, top - 1, texture->width, texture->height};
    SDL_RenderCopy(renderer_, Prepare(*texture, Color{255, 255, 255, 255}, opacity), nullptr, &target);
}

bool SdlRenderer::HiddenUnderOwnPicture(const Element& e, const ControlLook& look, const SDL_FRect& box,
                                        float scale, float opacity) {
    // Each full-screen layer costs a renderer without a GPU several milliseconds a frame.
    if (preparing_ || e.image.empty() || e.image.starts_with(kEmojiPrefix) || e.rotation != 0) return false;
    if (Faded(look.tint, opacity).a != 255) return false;
    const bool outlined = e.outlineWidth > 0 && look.outline.a > 0;
    if (outlined || std::lround(e.cornerRadius * scale * 4) != 0) return false;
    // The plain box takes whole pixels; the picture covers exactly those only when it lies on them.
    const SDL_Rect pixels = WholePixels(box);
    const auto on = [](float a, int b) { return std::abs(a - static_cast<float>(b)) < 1e-3f; };
    if (!on(box.x, pixels.x) || !on(box.y, pixels.y) || !on(box.w, pixels.w) || !on(box.h, pixels.h))
        return false;
    if (pixels.w > kMaxTextureSide || pixels.h > kMaxTextureSide) return false;
    const Sized* picture = ImageTexture(e.image, pixels.w, pixels.h);
    return picture && picture->opaque;
}

void SdlRenderer::DrawImage(const Element& e, Color tint, const SDL_FRect& box, float opacity) {
    SDL_FRect target = box;
    std::string id = e.image;
    if (e.image.starts_with(kEmojiPrefix)) {
        const Pixels* bitmap = EmojiBitmap(e.image.substr(kEmojiPrefix.size()));
        if (!bitmap || bitmap->width == 0) return;
        // Emoji keep their proportions, centred in the element.
        const float fit = std::min(box.w / bitmap->width, box.h / bitmap->height);
        target.w = bitmap->width * fit;
        target.h = bitmap->height * fit;
        target.x = box.x + (box.w - target.w) / 2;
        target.y = box.y + (box.h - target.h) / 2;
    }
    const int width = ClampSide(target.w), height = ClampSide(target.h);
    if (width == 0 || height == 0) return;
    if (preparing_) {
        const std::string key = ImageKey(id, width, height);
        if (!imageCache_.Get(key) && !prepared_.contains(key))
            prepared_.emplace(key, ImagePixels(id, width, height));
        return;
    }
    const Sized* image = ImageTexture(id, width, height);
    if (!image) return;
    SDL_Texture* texture = Prepare(*image, tint, opacity);
    if (e.rotation == 0) {
        SDL_RenderCopyF(renderer_, texture, nullptr, &target);
        return;
    }
    // SDL turns clockwise; the element's rotation counts counter-clockwise.
    SDL_RenderCopyExF(renderer_, texture, nullptr, &target, -e.rotation, nullptr, SDL_FLIP_NONE);
}

void SdlRenderer::DrawText(const Element& e, const SDL_FRect& outer, float scale, float opacity) {
    const float padding = std::min(e.textPadding * scale, outer.w / 4);
    const SDL_FRect box{outer.x + padding, outer.y, outer.w - 2 * padding, outer.h};
    int pixelSize = std::min(static_cast<int>(std::lround(e.fontSize * scale)), 512);
    const int wrapWidth = box.w >= 1 ? static_cast<int>(box.w) : 0;
    if (e.shrinkToFit && fonts_ && wrapWidth > 0 && !e.text.empty()) {
        const auto width = [&](int size) {
            return TextWidth(*fonts_, e.text, TextStyle{size, e.bold, e.align, 0});
        };
        const int natural = width(pixelSize);
        if (natural > wrapWidth) {
            pixelSize = pixelSize * wrapWidth / natural;
            // Glyphs do not scale exactly with the size: a pixel too wide would wrap the line.
            while (pixelSize > 2 && width(pixelSize) > wrapWidth) --pixelSize;
        }
    }
    if (pixelSize < 2) return;
    const Sized* text = e.text.empty() ? nullptr : TextTexture(e, pixelSize, wrapWidth);
    if (preparing_) return;
    const int textWidth = text ? text->width : 0;
    // Right-to-left text stands against the right edge where others start at the left; the
    // layout around it keeps its places.
    const Align align = text && text->rightToLeft && e.align == Align::Left ? Align::Right : e.align;
    float x = box.x + (box.w - textWidth) / 2;
    if (align == Align::Left) x = box.x;
    if (align == Align::Right) x = box.x + box.w - textWidth;
    if (e.caret >= 0) DrawCaret(e, x, box, pixelSize, opacity);
    if (!text) return;
    // Whole pixels: glyphs drawn one to one stay as sharp as SDL_ttf made them.
    const SDL_Rect target{static_cast<int>(std::lround(x)),
                          static_cast<int>(std::lround(box.y + (box.h - text->height) / 2)), text->width,
                          text->height};
    SDL_RenderCopy(renderer_, Prepare(*text, e.textColor, opacity), nullptr, &target);
}

void SdlRenderer::DrawCaret(const Element& e, float textX, const SDL_FRect& box, int pixelSize,
                            float opacity) {
    if (!fonts_) return;
    const std::string prefix = e.text.substr(0, std::min(e.text.size(), static_cast<size_t>(e.caret)));
    const int before =
        prefix.empty() ? 0 : TextWidth(*fonts_, prefix, TextStyle{pixelSize, e.bold, e.align, 0});
    const float height = pixelSize * 1.2f;
    const SDL_FRect caret{textX + before, box.y + (box.h - height) / 2, std::max(2.0f, pixelSize / 14.0f),
                          height};
    const SDL_Color c = Faded(e.textColor, opacity);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &caret);
}

const SdlRenderer::Sized* SdlRenderer::BoxTexture(const Element& e, const ControlLook& look, int width,
                                                  int height, float scale) {
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) return nullptr;
    // Radius and ring in quarter pixels: a box that does not change always finds its texture.
    const auto quarters = [](float pixels) { return static_cast<int>(std::lround(pixels * 4)); };
    const auto rgba = [](Color c) { return (c.r << 24 | c.g << 16 | c.b << 8 | c.a) & 0xffffffffu; };
    const int radius = quarters(e.cornerRadius * scale), ring = quarters(e.outlineWidth * scale);
    const std::string key = std::to_string(width) + 'x' + std::to_string(height) + ' ' +
                            std::to_string(radius) + ' ' + std::to_string(rgba(look.fill)) + ' ' +
                            std::to_string(ring) + ' ' + std::to_string(rgba(look.outline));
    if (const Sized* cached = boxCache_.Get(key)) return cached;
    const auto paint = [&] {
        return RoundedBoxPixels(width, height, radius / 4.0f, Faded(look.fill, 1), ring / 4.0f,
                                Faded(look.outline, 1));
    };
    if (preparing_) {
        if (!prepared_.contains(key)) prepared_.emplace(key, paint());
        return nullptr;
    }
    const Pixels pixels = TakePrepared(key, paint);
    TexturePtr texture = Upload(pixels);
    if (!texture) return nullptr;
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);  // always copied one to one
    return &boxCache_.Put(key, Sized{std::move(texture), pixels.width, pixels.height});
}

SDL_Texture* SdlRenderer::Prepare(const Sized& texture, Color mod, float opacity) {
    SDL_Texture* t = texture.texture.get();
    const uint8_t alpha = Faded(mod, opacity).a;
    SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(t, alpha);
    // An opaque picture drawn at full strength replaces what is under it: no blending per pixel.
    SDL_SetTextureBlendMode(t, texture.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

const SdlRenderer::Sized* SdlRenderer::TextTexture(const Element& e, int pixelSize, int wrapWidth) {
    // White glyphs, coloured at draw time: a colour change or a fade never renders again.
    const std::string key = e.text + '\x1f' + std::to_string(pixelSize) + (e.bold ? "b" : "r") +
                            std::to_string(static_cast<int>(e.align)) + ':' + std::to_string(wrapWidth);
    if (const Sized* cached = textCache_.Get(key)) return cached;
    if (!fonts_) {
        WarnOnce("No font for text");
        return nullptr;
    }
    const auto render = [&] {
        const TextSurface drawn =
            RenderText(*fonts_, e.text, TextStyle{pixelSize, e.bold, e.align, wrapWidth});
        return PreparedText{SurfacePtr(drawn.surface), drawn.rightToLeft};
    };
    if (preparing_) {
        if (!preparedTexts_.contains(key)) preparedTexts_.emplace(key, render());
        return nullptr;
    }
    PreparedText drawn;
    if (const auto ready = preparedTexts_.find(key); ready != preparedTexts_.end()) {
        drawn = std::move(ready->second);
        preparedTexts_.erase(ready);
    } else {
        drawn = render();
    }
    const SurfacePtr& surface = drawn.surface;
    if (!surface) return nullptr;  // only spaces, or no font has any of its characters
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return &textCache_.Put(key, Sized{std::move(texture), surface->w, surface->h, drawn.rightToLeft});
}

const SdlRenderer::Sized* SdlRenderer::ImageTexture(const std::string& id, int width, int height) {
    const std::string key = ImageKey(id, width, height);
    if (const Sized* cached = imageCache_.Get(key)) return cached;
    const Pixels pixels = TakePrepared(key, [&] { return ImagePixels(id, width, height); });
    TexturePtr texture = Upload(pixels);
    if (!texture) return nullptr;
    return &imageCache_.Put(key,
                            Sized{std::move(texture), pixels.width, pixels.height, false, Opaque(pixels)});
}

Pixels SdlRenderer::TakePrepared(const std::string& key, const std::function<Pixels()>& make) {
    const auto ready = prepared_.find(key);
    if (ready == prepared_.end()) return make();
    Pixels pixels = std::move(ready->second);
    prepared_.erase(ready);
    return pixels;
}

Pixels SdlRenderer::ImagePixels(const std::string& id, int width, int height) {
    if (id.starts_with(kEmojiPrefix)) {
        const Pixels* bitmap = EmojiBitmap(id.substr(kEmojiPrefix.size()));
        return bitmap ? ShrinkTo(*bitmap, width, height) : Pixels{};
    }
    // A picture file wins over a generator of the same name (the painted location pictures
    // over the plain built-in ones).
    if (const Pixels* picture = PictureFile(id)) return ShrinkTo(*picture, width, height);
    if (const ImageGenerator* generate = images_.Find(id)) return (*generate)(width, height);
    if (const auto wedges = ParseWedges(id)) return Wedges(*wedges, width, height);
    WarnOnce("Unknown image: " + id);
    return {};
}

const Pixels* SdlRenderer::EmojiBitmap(const std::string& emoji) {
    if (const Pixels* cached = emojiBitmaps_.Get(emoji)) return cached;
    if (!emoji_) {
        WarnOnce("No emoji font");
        return nullptr;
    }
    SurfacePtr glyph(TTF_RenderUTF8_Blended(emoji_.get(), emoji.c_str(), kWhite));
    if (!glyph) {
        WarnOnce("Emoji did not render: " + emoji + ": " + TTF_GetError());
        return nullptr;
    }
    return &emojiBitmaps_.Put(emoji, ToPixels(glyph.get()));
}

const Pixels* SdlRenderer::PictureFile(const std::string& id) {
    if (const Pixels* cached = pictures_.Get(id)) return cached;
    std::string path;
    if (id.starts_with(kFileImagePrefix))
        path = id.substr(kFileImagePrefix.size());
    else if (!pictureRoot_.empty() && id.find('/') != std::string::npos && IsResourcePath(id))
        path = pictureRoot_ + "/" + id + ".png";
    if (path.empty()) return nullptr;
    SurfacePtr surface(IMG_Load(path.c_str()));
    if (!surface) return nullptr;
    Pixels pixels = ToPixels(surface.get());
    if (pixels.width == 0) return nullptr;
    return &pictures_.Put(id, std::move(pixels));
}

TexturePtr SdlRenderer::Upload(const Pixels& pixels) {
    if (pixels.width == 0 || pixels.height == 0) return nullptr;
    TexturePtr texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         pixels.width, pixels.height));
    if (!texture) {
        WarnOnce(std::string("Texture not made: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture.get(), nullptr, pixels.rgba.data(), pixels.width * 4);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    return texture;
}

SurfacePtr SdlRenderer::Capture() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                         surface->pitch) != 0) {
        LogError(std::string("Frame could not be read back: ") + SDL_GetError());
        return nullptr;
    }
    return surface;
}

void SdlRenderer::WarnOnce(const std::string& what) {
    if (warned_.insert(what).second) LogWarning(what);
}

}  // namespace dab
