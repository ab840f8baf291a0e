// Draws an element tree into an SDL_Renderer: the design space letterboxed into the output,
// rounded boxes, images (emoji from Noto Color Emoji, procedural shapes) and text in every
// script through a chain of fonts (DejaVu Sans, then Noto).
// Knows nothing of windows or events, so it draws just as well into an offscreen surface.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ControlLook.h"
#include "platform/Element.h"
#include "platform/sdl/DesignView.h"
#include "platform/sdl/FontChain.h"
#include "platform/sdl/Images.h"
#include "platform/sdl/LruCache.h"
#include "platform/sdl/RoundedBox.h"

namespace dab {

struct FontPaths {
    std::vector<FontFace> text = DefaultFontFaces();  // asked in order for each character
    // A colour bitmap font: its only strike is 109 pixels, which rendered glyphs are scaled from.
    std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
};

// Image ids that name picture files: "file:" + an absolute path (a downloaded picture), or a
// resource path such as "Backgrounds/bg3", read from <pictureRoot>/Backgrounds/bg3.png when that
// file exists (else a generator of the same name draws it).
inline constexpr std::string_view kFileImagePrefix = "file:";

struct SdlDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;

class SdlRenderer {
  public:
    // The renderer stays the caller's and must outlive this (null: one is set before drawing). A
    // font that does not open is logged and its text or emoji are not drawn; nothing else fails.
    explicit SdlRenderer(SDL_Renderer* renderer, FontPaths fonts = {});
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the output to the bar colour and draws the shown part of the tree. Does not present.
    void Draw(const Element& root);
    // Works out, without drawing, the pictures (emoji, picture files, generated images), boxes
    // and texts that drawing the tree into an output of this size needs, so the next Draw only
    // uploads them. Needs no renderer: a thread can do it while the window opens, as long as
    // nothing else uses this renderer or changes the tree meanwhile.
    void PrepareFrame(const Element& root, int outputWidth, int outputHeight);
    // The renderer to draw into, when it was not there at construction.
    void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
    // Drops every texture (they belong to the renderer drawn into so far), before drawing into
    // another; decoded pictures and emoji are kept.
    void ForgetTextures();

    // The design space as it fits the renderer's current output size.
    DesignView View() const;
    Vec2 WindowToDesign(Vec2 pixels) const { return View().ToDesign(pixels); }
    Vec2 DesignToWindow(Vec2 design) const { return View().ToPixels(design); }

    // The output as last drawn, RGBA32; nullptr (logged) when the renderer cannot read it back.
    SurfacePtr Capture() const;

    ImageRegistry& Images() { return images_; }
    // Where resource-path pictures are read from; empty (the default) reads none.
    void SetPictureRoot(std::string root) { pictureRoot_ = std::move(root); }
    size_t CachedTextTextures() const { return textCache_.Size(); }
    FontChain* Fonts() { return fonts_.get(); }

    static constexpr SDL_Color kBarColor{10, 10, 16, 255};

  private:
    struct Sized {
        TexturePtr texture;
        int width = 0, height = 0;
        bool rightToLeft = false;  // a text whose first paragraph reads right to left
        bool opaque = false;       // every pixel has full alpha
    };
    // Where an element lands: window pixels = offset + scale * design units of its own space.
    struct Transform {
        float x = 0, y = 0, scale = 1, opacity = 1;
    };
    struct PreparedText {
        SurfacePtr surface;  // null: nothing to draw
        bool rightToLeft = false;
    };

    // Orders the CJK faces for the language shown; texts made for another order are dropped.
    void FollowLanguage();

    void DrawElement(const Element& e, const Transform& parent);
    // The box and picture in the colours of the element's look (its hover or pressed state).
    void DrawBox(const Element& e, const ControlLook& look, const SDL_FRect& box, float scale, float opacity);
    void DrawImage(const Element& e, Color tint, const SDL_FRect& box, float opacity);
    // Whether e's plain box lies wholly under its own opaque picture, so drawing it is wasted.
    bool HiddenUnderOwnPicture(const Element& e, const ControlLook& look, const SDL_FRect& box, float scale,
                               float opacity);
    void DrawText(const Element& e, const SDL_FRect& box, float scale, float opacity);
    // A text field's caret, before byte e.caret of its one-line text that starts at textX.
    void DrawCaret(const Element& e, float textX, const SDL_FRect& box, int pixelSize, float opacity);
    // Whether anything drawn for box (its fill, picture or text) can fall inside the current clip.
    bool CanShow(const SDL_FRect& box) const;
    // Restricts drawing to the left fillAmount of box; false when nothing of it is left.
    bool ClipToFill(const Element& e, const SDL_FRect& box);
    void RestoreClip();

    const Sized* TextTexture(const Element& e, int pixelSize, int wrapWidth);
    // The box of e at width × height window pixels (with its one-pixel soft margin).
    const Sized* BoxTexture(const Element& e, const ControlLook& look, int width, int height, float scale);
    // Readies texture to be copied with its colours multiplied by mod and its alpha by
    // mod.a × opacity; returns it.
    SDL_Texture* Prepare(const Sized& texture, Color mod, float opacity);
    const Sized* ImageTexture(const std::string& id, int width, int height);
    // The picture an image id names at width × height; empty (warned) when it names none.
    Pixels ImagePixels(const std::string& id, int width, int height);
    // The pixels PrepareFrame worked out under key (no longer kept there), else make's.
    Pixels TakePrepared(const std::string& key, const std::function<Pixels()>& make);
    const Pixels* EmojiBitmap(const std::string& emoji);
    // The decoded picture file an id names; nullptr when it names none or it does not decode.
    const Pixels* PictureFile(const std::string& id);
    TexturePtr Upload(const Pixels& pixels);
    void WarnOnce(const std::string& what);

    SDL_Renderer* renderer_;
    std::unique_ptr<FontChain> fonts_;
    std::string fontsLanguage_;  // the language the CJK faces are ordered for
    FontPtr emoji_;
    ImageRegistry images_;
    LruCache<Sized> textCache_{1024};
    LruCache<Sized> imageCache_{512};
    LruCache<Sized> boxCache_{512};
    LruCache<Pixels> emojiBitmaps_{256};
    LruCache<Pixels> pictures_{8};
    // Images and boxes worked out by PrepareFrame, by their texture's key (an image's holds a
    // \x1f, a box's never), and texts by theirs, until they are uploaded.
    std::map<std::string, Pixels> prepared_;
    std::map<std::string, PreparedText> preparedTexts_;
    bool preparing_ = false;  // DrawElement only works out what it would draw
    std::string pictureRoot_;
    SDL_Rect designClip_{};
    std::set<std::string> warned_;
    bool ttfStarted_ = false;
};

}  // namespace dab
