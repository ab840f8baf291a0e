// The renderer drawn into an offscreen surface through SDL's software renderer, checked by its
// pixels; no display needed.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "TempDir.h"
#include "platform/sdl/RoundedBox.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

namespace dab {
namespace {

// Channels are int rather than bytes, so Near can subtract them without wrapping and FilePixel can
// answer -1 for a file it could not load.
struct Rgba {
    int r, g, b, a;
};

constexpr Color kRed{220, 30, 30, 255};
constexpr Color kBlue{30, 60, 200, 255};
constexpr Color kWhite{255, 255, 255, 255};

// Compares red, green and blue one by one and ignores alpha; the tolerance is inclusive, so with
// the default 6 a red of 214 still matches kRed's 220.
bool Near(Rgba p, Color c, int tolerance = 6) {
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
           std::abs(p.b - c.b) <= tolerance;
}

// The colour of a frame where nothing was drawn. Tests use it for the letterbox bars and, negated,
// as the sign that an element left ink somewhere.
bool IsBar(Rgba p) { return Near(p, {10, 10, 16, 255}, 1); }

// A picture of one colour at any size.
ImageGenerator Filled(Color c) {
    // The colour is captured by value because the generator runs later, after Filled has returned.
    return [c](int w, int h) {
        Pixels p(w, h);
        for (size_t i = 0; i < p.rgba.size(); i += 4)
            p.rgba[i] = c.r, p.rgba[i + 1] = c.g, p.rgba[i + 2] = c.b, p.rgba[i + 3] = c.a;
        return p;
    };
}

// A software renderer on a surface of the given size, and the frame it drew read back.
class Offscreen : public ::testing::Test {
  protected:
    // SetUp has already opened the default size, so a test that needs another calls this again.
    // The old renderers must go before surface_ is reset, because the software renderer draws into
    // that surface.
    void Open(int width, int height) {
        Close();
        surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_TRUE(surface_);
        sdl_ = SDL_CreateSoftwareRenderer(surface_.get());
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        renderer_ = std::make_unique<SdlRenderer>(sdl_);
    }
    void SetUp() override { Open(960, 540); }  // half the design size: one design unit is half a pixel
    void TearDown() override { Close(); }
    // Order matters: the SdlRenderer was built on sdl_ and goes first. Clearing sdl_ lets Close
    // run again without destroying the same renderer twice, as happens when Open is followed by
    // TearDown.
    void Close() {
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        sdl_ = nullptr;
    }

    // Draws the tree as it stands and replaces frame_, which At, Count and FramePixels read. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    void Draw() {
        renderer_->Draw(root);
        frame_ = renderer_->Capture();
        ASSERT_TRUE(frame_);
    }
    // A renderer made without an output, its pictures worked out for this one's size, then
    // given the output; before runs on it first,
    // afterwards runs between the two, before the output is there.
    void UsePreparedRenderer(const std::function<void(SdlRenderer&)>& before = {},
                             const std::function<void(SdlRenderer&)>& afterwards = {}) {
        // The null output is the point: everything PrepareFrame does has to work before any
        // SDL_Renderer is attached. The size comes from surface_ so that the prepared pictures fit
        // the later Draw.
        auto prepared = std::make_unique<SdlRenderer>(nullptr);
        if (before) before(*prepared);
        prepared->PrepareFrame(root, surface_->w, surface_->h);
        if (afterwards) afterwards(*prepared);
        prepared->SetRenderer(sdl_);
        // Replaces the renderer SetUp made, together with whatever it had cached; sdl_ itself
        // stays open and is now used by the new one.
        renderer_ = std::move(prepared);
    }
    // Every pixel of the last frame.
    std::vector<uint8_t> FramePixels() const {
        std::vector<uint8_t> out;
        // Copied row by row, since pitch may be larger than four bytes times the width; padding
        // bytes would make equal frames compare unequal.
        for (int y = 0; y < frame_->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(frame_->pixels) + y * frame_->pitch;
            out.insert(out.end(), row, row + frame_->w * 4);
        }
        return out;
    }
    // Expects four bytes a pixel in the order R, G, B, A, and does not check bounds: x and y must
    // lie inside the last frame.
    Rgba At(int x, int y) const {
        const uint8_t* p = static_cast<const uint8_t*>(frame_->pixels) + y * frame_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels inside the given window rectangle for which test holds.
    int Count(SDL_Rect area, const std::function<bool(Rgba)>& test) const {
        int n = 0;
        // The right and bottom edges are exclusive, so {100, 100, 40, 40} covers columns and rows
        // 100 to 139. Each true result adds one.
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x) n += test(At(x, y));
        return n;
    }
    int CountAll(const std::function<bool(Rgba)>& test) const {
        return Count({0, 0, frame_->w, frame_->h}, test);
    }

    // Stays the same across several Draw calls in one test, so a case can change an element and
    // draw again, or call RemoveChildren to start afresh.
    Element root{"root"};
    std::unique_ptr<SdlRenderer> renderer_;

  private:
    SurfacePtr surface_;
    // Owned by the fixture and destroyed in Close; SdlRenderer only gets the pointer.
    SDL_Renderer* sdl_ = nullptr;
    SurfacePtr frame_;
};

TEST(DesignView, FitsUniformlyAndCentresTheDesignSpace) {
    // The smaller of the two ratios wins and the rest is split evenly. For 1280x1024 that is 1280
    // / 1920 = 2/3, giving a height of 720 and (1024 - 720) / 2 = 152 above. For 2560x1080 the
    // height decides, leaving 640 / 2 = 320 at the left.
    struct Case {
        int w, h;
        float scale, x, y;
    } cases[] = {
        {1920, 1080, 1, 0, 0},           // exact
        {960, 540, 0.5f, 0, 0},          // same shape, smaller
        {1280, 1024, 2 / 3.0f, 0, 152},  // taller: bars above and below
        {2560, 1080, 1, 320, 0},         // wider: bars left and right
    };
    for (const Case& c : cases) {
        const DesignView v = DesignView::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.offsetX, c.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.offsetY, c.y) << c.w << "x" << c.h;
        // Going to pixels and back must return the same point, which fails if the two directions
        // treat the offset or the scale differently.
        const Vec2 back = v.ToDesign(v.ToPixels({1234, 567}));
        EXPECT_NEAR(back.x, 1234, 1e-3);
        EXPECT_NEAR(back.y, 567, 1e-3);
    }
}

TEST(DesignView, ZeroSizedOutputGivesAUsableView) {
    const DesignView v = DesignView::Fit(0, 0);
    EXPECT_GT(v.scale, 0);  // never a division by zero in WindowToDesign
}

TEST_F(Offscreen, LetterboxPutsTheDesignSpaceBetweenBars) {
    Open(800, 600);  // 800 / 1920 across, so 450 pixels tall and 75 pixels of bar above and below
    root.Add("bg", {0, 0, 1920, 1080}).fill = kRed;
    Draw();
    // Rows 74 and 76 lie on either side of the upper edge at 75, rows 523 and 526 on either side
    // of the lower one at 525.
    EXPECT_TRUE(IsBar(At(400, 10)));
    EXPECT_TRUE(IsBar(At(400, 74)));
    EXPECT_TRUE(Near(At(400, 76), kRed));
    EXPECT_TRUE(Near(At(400, 523), kRed));
    EXPECT_TRUE(IsBar(At(400, 526)));
    // The inverse of the drawing transform: 400 / (800 / 1920) = 960 across, and row 75 less the
    // 75 pixels of bar is design row 0.
    const Vec2 design = renderer_->WindowToDesign({400, 75});
    EXPECT_NEAR(design.x, 960, 0.01);
    EXPECT_NEAR(design.y, 0, 0.01);
}

TEST_F(Offscreen, NothingDrawsIntoTheBars) {
    Open(800, 600);
    // Reaches past the design space on all four sides. At this scale it would span rows -133 to
    // 733 of a 600-pixel window, so only clipping keeps the bars their own colour.
    root.Add("overhang", {-500, -500, 2920, 2080}).fill = kRed;
    Draw();
    EXPECT_TRUE(IsBar(At(400, 10)));
    EXPECT_TRUE(IsBar(At(10, 590)));
}

TEST_F(Offscreen, RoundedPanelHasRoundCornersAndItsOutline) {
    Element& panel = root.Add("panel", {200, 200, 800, 400});  // pixels 100..500 x 100..300
    panel.fill = kBlue;
    panel.cornerRadius = 80;
    panel.outline = kWhite;
    panel.outlineWidth = 8;  // 4 pixels
    Draw();
    EXPECT_TRUE(Near(At(300, 200), kBlue));
    // The radius of 80 is 40 pixels, so the arc's centre is at (140, 140). This pixel is about 55
    // away from it, well outside the curve.
    EXPECT_TRUE(IsBar(At(101, 101))) << "the corner is cut away";
    EXPECT_TRUE(Near(At(300, 101), kWhite)) << "the outline runs along the top edge";
    EXPECT_TRUE(Near(At(300, 98), {10, 10, 16, 255}, 1)) << "and stays inside the box";
    // The corner's soft edge: some pixels lie between bar and fill.
    const int blended = Count({100, 100, 40, 40}, [](Rgba p) { return !IsBar(p) && !Near(p, kWhite, 40); });
    EXPECT_GT(blended, 0);
}

TEST_F(Offscreen, FillAmountDrawsTheLeftPartOnly) {
    Element& bar = root.Add("bar", {0, 600, 1920, 100});
    bar.fill = kRed;
    // Half of 1920 design units is 960, or 480 pixels, so columns 470 and 490 straddle the cut.
    bar.fillAmount = 0.5f;
    bar.Add("below", {0, 100, 1920, 40}).fill = kBlue;  // children are not cut
    Draw();
    EXPECT_TRUE(Near(At(240, 325), kRed));
    EXPECT_TRUE(Near(At(470, 325), kRed));
    EXPECT_TRUE(IsBar(At(490, 325)));
    EXPECT_TRUE(IsBar(At(720, 325)));
    // Column 720 is beyond the parent's cut, yet the child at rows 350 to 370 is painted there at
    // full width.
    EXPECT_TRUE(Near(At(720, 360), kBlue));
}

TEST_F(Offscreen, TextDrawsInItsColourWithinItsBox) {
    Element& label = root.Add("label", {400, 400, 1120, 200});  // pixels 200..760 x 200..300
    label.text = "Dabbleton 123";
    label.fontSize = 96;
    label.textColor = kRed;
    Draw();
    // Counts soft glyph edges too, while the stricter count after it takes only pixels close to
    // the full text colour. Both are needed: the first shows that text was drawn, the second that
    // it was drawn in red.
    const int inked = Count({200, 200, 560, 100}, [](Rgba p) { return !IsBar(p); });
    EXPECT_GT(inked, 2000);
    EXPECT_GT(Count({200, 200, 560, 100}, [](Rgba p) { return Near(p, kRed, 10); }), 500);
    // The box starts at row 200, so ink in the first 180 rows would mean that the text had left
    // it.
    EXPECT_EQ(Count({0, 0, 960, 180}, [](Rgba p) { return !IsBar(p); }), 0);
}

TEST_F(Offscreen, TextAlignsLeftCentreAndRight) {
    Element& label = root.Add("label", {0, 0, 1920, 200});
    label.text = "Coins";
    label.fontSize = 80;
    // Looks at one 320-pixel third of the 960-pixel frame, starting at column x.
    const auto inkedIn = [&](int x) { return Count({x, 0, 320, 100}, [](Rgba p) { return !IsBar(p); }); };
    struct Case {
        Align align;
        int inked;  // which third of the width holds the text
    } cases[] = {{Align::Left, 0}, {Align::Center, 1}, {Align::Right, 2}};
    // The comparison works both ways: the expected third must hold ink and the other two must hold
    // none, so text spread across the whole width fails in each case.
    for (const Case& c : cases) {
        label.align = c.align;
        Draw();
        for (int third = 0; third < 3; ++third)
            EXPECT_EQ(inkedIn(third * 320) > 0, third == c.inked)
                << "align " << int(c.align) << " third " << third;
    }
}

TEST_F(Offscreen, LongTextWrapsInsideItsBox) {
    Element& label = root.Add("label", {400, 200, 400, 600});
    label.text = "a line far too long for so narrow a box";
    label.fontSize = 48;
    Draw();
    // The box covers columns 200 to 400. Five pixels on either side are left unchecked, and
    // everything farther out must be empty.
    EXPECT_EQ(Count({0, 0, 195, 540}, [](Rgba p) { return !IsBar(p); }), 0);
    EXPECT_EQ(Count({405, 0, 555, 540}, [](Rgba p) { return !IsBar(p); }), 0);
    // More than one line: ink above and below the box's middle.
    EXPECT_GT(Count({200, 100, 200, 150}, [](Rgba p) { return !IsBar(p); }), 0);
    EXPECT_GT(Count({200, 250, 200, 150}, [](Rgba p) { return !IsBar(p); }), 0);
}

// A pill button's round ends stay free of its text, which wraps inside what is left.
TEST_F(Offscreen, TextPaddingKeepsTheEndsOfTheBoxFree) {
    Element& label = root.Add("label", {400, 200, 400, 600});
    label.text = "a line far too long for so narrow a box";
    label.fontSize = 48;
    // Counts at both ends, so the text keeps 400 - 2 * 60 = 280 design units, which is 140 pixels
    // from column 230 to 370.
    label.textPadding = 60;
    Draw();
    // 60 design units are 30 pixels at each end of the box (200 to 400 pixels across).
    EXPECT_EQ(Count({195, 0, 35, 540}, [](Rgba p) { return !IsBar(p); }), 0);
    EXPECT_EQ(Count({370, 0, 35, 540}, [](Rgba p) { return !IsBar(p); }), 0);
    // Without this the two checks for empty ends would also pass for a label that was not drawn at
    // all.
    EXPECT_GT(Count({230, 100, 140, 340}, [](Rgba p) { return !IsBar(p); }), 0);
}

TEST_F(Offscreen, EmojiDrawInColour) {
    root.Add("coin", {200, 200, 200, 200}).image = "emoji:🪙";  // pixels 100..200
    Draw();
    // Measures how far a pixel is from grey by its highest channel minus its lowest. The
    // background (10, 10, 16) gives 6 and plain white text 0, so neither passes 60.
    const int coloured = Count({100, 100, 100, 100}, [](Rgba p) {
        return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 60;
    });
    EXPECT_GT(coloured, 2000) << "a grey or missing glyph has no saturated pixels";
}

TEST_F(Offscreen, AFrameWorkedOutBeforeTheOutputExistsDrawsTheSameFrame) {
    // The scene mixes what preparation has to handle: a tinted procedural picture, an outlined
    // rounded box, bold and wrapped text, right-to-left text, emoji in square and wide boxes,
    // partial opacity and a hidden element.
    Element& bg = root.Add("bg", {0, 0, 1920, 1080});
    bg.image = "gradient";
    bg.tint = kBlue;
    bg.fill = kRed;  // wholly under its own opaque picture
    Element& panel = root.Add("panel", {100, 700, 700, 300});
    panel.fill = kBlue;
    panel.cornerRadius = 40;
    panel.outline = kWhite;
    panel.outlineWidth = 6;
    Element& title = panel.Add("title", {0, 0, 700, 300});
    title.text = "Welcome to Dabbleton!";
    title.fontSize = 56;
    title.bold = true;
    Element& wrapped = root.Add("wrapped", {900, 700, 400, 300});
    wrapped.text = "مرحبا بك في دابلتون، اكتب اسمك";
    wrapped.fontSize = 40;
    root.Add("coin", {200, 200, 200, 200}).image = "emoji:🪙";
    root.Add("wide", {600, 200, 600, 150}).image = "emoji:💎";  // kept in proportion
    Element& star = root.Add("star", {1300, 600, 160, 160});
    star.image = "star";
    star.opacity = 0.5f;
    root.Add("hidden", {200, 600, 200, 200}).image = "emoji:🔒";
    root.Find("hidden")->SetVisible(false);
    Draw();
    // Copied now because the next Draw replaces frame_.
    const std::vector<uint8_t> plain = FramePixels();

    UsePreparedRenderer();
    Draw();
    // Compared byte for byte, with no tolerance: preparing ahead must not change even the rounding
    // of an edge.
    EXPECT_EQ(FramePixels(), plain);

    // The frame shows the pictures as they were worked out, not made again.
    root.Add("probe", {1400, 100, 200, 200}).image = "probe";  // pixels 700..800 x 50..150
    // The first callback registers red before PrepareFrame, the second registers blue under the
    // same name after it. If Draw generated the picture again, the probe would come out blue.
    UsePreparedRenderer([&](SdlRenderer& r) { r.Images().Register("probe", Filled(kRed)); },
                        [&](SdlRenderer& r) { r.Images().Register("probe", Filled(kBlue)); });
    Draw();
    EXPECT_TRUE(Near(At(750, 100), kRed));
}

// A plain box under its own picture is left out only where the picture hides it wholly.
TEST_F(Offscreen, AFillShowsThroughItsOwnPictureWhereThePictureLetsIt) {
    // Alpha 128 lets about half of the fill through: 30 * 0.5 + 220 * 0.5 gives a red of about
    // 125, far over the limit of 45 used in the count.
    renderer_->Images().Register("glass", Filled({30, 60, 200, 128}));
    renderer_->Images().Register("solid", Filled(kBlue));
    struct Case {
        const char* image;
        float opacity;
        bool redShows;
    } cases[] = {
        {"solid", 1, false},
        {"glass", 1, true},
        {"solid", 0.6f, true},
        {"emoji:🪙", 1, true},  // kept in proportion: the box's corners stay uncovered
    };
    for (const Case& c : cases) {
        root.RemoveChildren();
        Element& e = root.Add("e", {300, 200, 400, 200});  // pixels 150..350 x 100..200
        e.fill = kRed;
        e.image = c.image;
        // Applies to fill and picture alike. At 0.6 the fill over the background has a red of
        // about 136, and the solid picture over that leaves about 72, so the fill still shows.
        e.opacity = c.opacity;
        Draw();
        // The limit of 45 lies above the red of kBlue, 30, and of the empty background, 10, so
        // neither of them counts as the fill showing through.
        const int red =
            Count({150, 100, 200, 100}, [](Rgba p) { return p.r > 45; });  // the picture alone: 30 at most
        EXPECT_EQ(red > 0, c.redShows) << c.image << " at opacity " << c.opacity;
    }
}

// The picture file's own pixel at a point given as fractions of its size.
Rgba FilePixel(const std::string& path, float fx, float fy) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) return {-1, -1, -1, -1};
    // Converted first because a picture file may load with another channel order or depth, and the
    // read below takes four bytes as R, G, B, A.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    // Fractions must stay below 1: exactly 1 would give the width or height itself, one past the
    // last pixel.
    const int x = static_cast<int>(fx * rgba->w), y = static_cast<int>(fy * rgba->h);
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(Offscreen, EveryLocationShowsItsOwnBuiltInPicture) {
    renderer_->SetPictureRoot(DAB_DATA_ROOT);
    Element& bg = root.Add("bg", {0, 0, 1920, 1080});
    std::vector<Rgba> skies;
    for (int location = 0; location <= 34; ++location) {
        // The id carries no extension, while the file read for comparison is the same path under
        // the root with .png added.
        const std::string name = "Backgrounds/bg" + std::to_string(location);
        bg.image = name;
        Draw();
        // The sky at a tenth of the width and height, and the ground near the bottom, as the file has them.
        for (const auto& [fx, fy] : {std::pair{0.1f, 0.1f}, std::pair{0.5f, 0.97f}}) {
            const Rgba want = FilePixel(std::string(DAB_DATA_ROOT) + "/" + name + ".png", fx, fy);
            // The same fractions on the 960x540 frame: (0.1, 0.1) is pixel (96, 54) and (0.5,
            // 0.97) is pixel (480, 523).
            const Rgba got = At(static_cast<int>(fx * 960), static_cast<int>(fy * 540));
            // The tolerance is 12 rather than the usual 6 because the picture is resized to the
            // frame, which blends neighbouring pixels. The casts are needed because braces do not
            // allow narrowing an int to a byte.
            EXPECT_TRUE(Near(got, {uint8_t(want.r), uint8_t(want.g), uint8_t(want.b), 255}, 12))
                << name << " at " << fx << ", " << fy;
        }
        // The sky point again, (96, 54), kept so that each picture can be compared with the one
        // before it once all are drawn.
        skies.push_back(At(96, 54));
    }
    // Neighbouring locations do not look alike.
    for (size_t i = 1; i < skies.size(); ++i)
        EXPECT_FALSE(Near(
            skies[i], {uint8_t(skies[i - 1].r), uint8_t(skies[i - 1].g), uint8_t(skies[i - 1].b), 255}, 8))
            << "bg" << i - 1 << " and bg" << i;
}

TEST_F(Offscreen, PictureFilesAreReadByAbsolutePathOrFromInsideTheRootOnly) {
    const test::TempDir temp("render");
    // A reference into temp, so temp has to live until the end of the test; its destructor then
    // removes the copied picture as well.
    const std::filesystem::path& dir = temp.Path();
    std::filesystem::create_directories(dir / "root");
    const std::string picture = std::string(DAB_DATA_ROOT) + "/Backgrounds/bg3.png";
    // A real, readable picture is placed just outside the root. With it there, an id such as
    // "../outside" names an existing file, and an empty frame means the path was refused rather
    // than not found.
    std::filesystem::copy_file(picture, dir / "outside.png");
    renderer_->SetPictureRoot((dir / "root").string());
    Element& bg = root.Add("bg", {0, 0, 1920, 1080});
    for (const std::string id :
         {"../outside", "/outside", "root/../../outside", "Backgrounds/../../outside"}) {
        bg.image = id;
        Draw();
        EXPECT_EQ(CountAll([](Rgba p) { return !IsBar(p); }), 0) << id;
    }
    // With the "file:" prefix the absolute path is given whole, extension included, and the
    // picture root does not limit it.
    bg.image = "file:" + (dir / "outside.png").string();
    Draw();
    EXPECT_EQ(CountAll([](Rgba p) { return IsBar(p); }), 0) << "a downloaded picture fills its element";
}

TEST_F(Offscreen, EmojiKeepTheirProportionsInAWideBox) {
    root.Add("gem", {0, 0, 1920, 200}).image = "emoji:💎";
    Draw();
    // The box is 960 by 100 pixels, so a square glyph kept in proportion is at most 100 wide and,
    // centred, takes columns 430 to 530. A stretched one would also ink the first 300 columns.
    EXPECT_EQ(Count({0, 0, 300, 100}, [](Rgba p) { return !IsBar(p); }), 0);
    EXPECT_GT(Count({430, 0, 100, 100}, [](Rgba p) { return !IsBar(p); }), 0);
}

TEST_F(Offscreen, ElementsThatCannotShowDrawNothing) {
    // Each entry hides the element by another route, and all three must have the same result for
    // the panel and its subtree.
    const std::function<void(Element&)> hides[] = {
        [](Element& e) { e.SetVisible(false); },
        [](Element& e) { e.opacity = 0; },
        [](Element& e) { e.scale = 0; },
    };
    for (const auto& hide : hides) {
        root.RemoveChildren();
        Element& panel = root.Add("panel", {100, 100, 800, 600});
        panel.fill = kRed;
        panel.text = "hidden";
        panel.image = "emoji:⭐";
        // The child sets nothing to hide itself, so any blue in the frame means that the parent's
        // state was not passed down.
        panel.Add("child", {10, 10, 300, 300}).fill = kBlue;
        // Applied last, once fill, text, picture and child are all set, so each of them would show
        // if the hiding failed.
        hide(panel);
        Draw();
        EXPECT_EQ(CountAll([](Rgba p) { return !IsBar(p); }), 0);
    }
}

TEST_F(Offscreen, ZeroFillAmountHidesTheBoxButNotItsText) {
    Element& bar = root.Add("bar", {0, 0, 1920, 400});
    bar.fill = kRed;
    bar.fillAmount = 0;
    bar.text = "50%";
    bar.fontSize = 100;
    Draw();
    // No red may remain, not even a sliver at the left edge; the text keeps its default colour,
    // which the next check expects to be white.
    EXPECT_EQ(CountAll([](Rgba p) { return Near(p, kRed, 10); }), 0);
    EXPECT_GT(CountAll([](Rgba p) { return Near(p, kWhite, 10); }), 100);
}

TEST_F(Offscreen, OpacityMultipliesDownTheTree) {
    // Both opacities multiply, and white is then blended over a background of 10. For 0.5 and 0.5
    // that is 0.25 * 255 + 0.75 * 10 = 71; for 0.5 and 1 it is 127.5 + 5, about 133.
    struct Case {
        float parent, child;
        int expected;  // white over the near-black bar colour
    } cases[] = {{1, 1, 255}, {1, 0.5f, 133}, {0.5f, 0.5f, 71}, {0.5f, 1, 133}};
    for (const Case& c : cases) {
        root.RemoveChildren();
        // The parent has no fill of its own, so its opacity can be seen only through the child.
        Element& parent = root.Add("parent", {0, 0, 1920, 1080});
        parent.opacity = c.parent;
        Element& child = parent.Add("child", {0, 0, 1920, 1080});
        child.fill = kWhite;
        child.opacity = c.child;
        Draw();
        EXPECT_NEAR(At(480, 270).r, c.expected, 4) << c.parent << " x " << c.child;
    }
}

TEST_F(Offscreen, ScaleShrinksTheSubtreeAroundTheCentre) {
    Element& popup = root.Add("popup", {0, 0, 1920, 1080});
    popup.scale = 0.5f;
    popup.Add("body", {0, 0, 1920, 1080}).fill = kRed;  // lands on pixels 240..720 x 135..405
    Draw();
    // Each probe lies five pixels inside or outside an edge of the shrunken rectangle, so a wrong
    // centre or a wrong factor makes at least one of them fail.
    EXPECT_TRUE(Near(At(245, 140), kRed));
    EXPECT_TRUE(Near(At(715, 400), kRed));
    EXPECT_TRUE(IsBar(At(235, 140)));
    EXPECT_TRUE(IsBar(At(480, 130)));
    EXPECT_TRUE(IsBar(At(725, 400)));
}

TEST_F(Offscreen, ProceduralImagesDrawTinted) {
    for (const char* name : {"ball", "star", "circle", "gradient"}) {
        root.RemoveChildren();
        Element& image = root.Add(name, {400, 200, 400, 400});  // pixels 200..400 x 100..300
        image.image = name;
        image.tint = kRed;
        Draw();
        // The middle of the box, which all four shapes cover. The limits are loose because a shape
        // may be shaded: it must be clearly red, not exactly kRed.
        const Rgba centre = At(300, 200);
        EXPECT_GT(centre.r, 100) << name;
        EXPECT_LT(centre.g, 40) << name;
        EXPECT_EQ(Count({0, 0, 195, 540}, [](Rgba p) { return !IsBar(p); }), 0)
            << name << " stays in its box";
    }
}

TEST_F(Offscreen, RegisteredImagesDrawAndUnknownOnesDoNot) {
    // Fills all four channels with 255, which makes an opaque white square at whatever size is
    // asked for.
    renderer_->Images().Register("square", [](int w, int h) {
        Pixels p(w, h);
        std::fill(p.rgba.begin(), p.rgba.end(), uint8_t{255});
        return p;
    });
    root.Add("a", {0, 0, 200, 200}).image = "square";
    root.Add("b", {400, 0, 200, 200}).image = "no-such-image";
    Draw();
    EXPECT_TRUE(Near(At(50, 50), kWhite));
    // Element b covers columns 200 to 300. An unknown name must leave it empty, with no
    // placeholder and no failure of the frame.
    EXPECT_EQ(Count({200, 0, 100, 100}, [](Rgba p) { return !IsBar(p); }), 0);
}

TEST_F(Offscreen, TextIsRenderedOnceAndRecolouredWithoutRenderingAgain) {
    Element& label = root.Add("label", {0, 0, 1920, 200});
    label.text = "Level 1";
    Draw();
    // Taken after the first Draw, so the later checks measure only what the changes add.
    const size_t after = renderer_->CachedTextTextures();
    label.textColor = kRed;
    label.opacity = 0.5f;
    Draw();
    // Colour and opacity are applied while drawing, so changing them must not add a texture; a
    // change that made them part of the cache key would fail here.
    EXPECT_EQ(renderer_->CachedTextTextures(), after);
    label.text = "Level 2";
    Draw();
    // New text needs one new texture, and the one for "Level 1" is still in the cache, so the
    // count grows by one instead of staying level.
    EXPECT_EQ(renderer_->CachedTextTextures(), after + 1);
}

// What lies far outside the visible area (a map's far locations) is not rendered at all, so a
// first frame costs only what it shows; its children still draw where they are seen.
TEST_F(Offscreen, ElementsOutOfSightAreNotRenderedButTheirChildrenInSightAre) {
    Element& far = root.Add("far", {6000, 400, 400, 100});
    far.text = "far away";
    far.image = "emoji:⭐";
    Element& back = far.Add("back", {-5800, 0, 400, 100});  // at design x 200, in sight
    back.fill = kRed;
    Draw();
    // The parent has text but starts at design x 6000, far beyond 1920, so no text texture may
    // exist yet.
    EXPECT_EQ(renderer_->CachedTextTextures(), 0u);
    EXPECT_TRUE(Near(At(200, 225), kRed));
    // The parent moves into view and the child's offset changes with it: 1000 - 800 = 200, the
    // same place as 6000 - 5800. Only the parent's visibility differs between the two frames.
    far.rect.x = 1000;
    back.rect.x = -800;
    Draw();
    EXPECT_EQ(renderer_->CachedTextTextures(), 1u);
    // The parent now covers columns 500 to 700 and rows 200 to 250; the child ends at column 300
    // and cannot add to this count.
    EXPECT_GT(Count({500, 200, 200, 50}, [](Rgba p) { return !IsBar(p); }), 100) << "now drawn";
}

TEST(LruCache, DropsTheLeastRecentlyUsed) {
    LruCache<int> cache(2);
    cache.Put("a", 1);
    cache.Put("b", 2);
    // Get does more than look up: it marks the entry as just used, which decides what the next Put
    // drops. A missing key gives null.
    ASSERT_NE(cache.Get("a"), nullptr);  // "b" is now the oldest
    // A third key in a cache of two pushes out the entry unused for longest, here "b", although
    // "a" was put in earlier.
    cache.Put("c", 3);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Get("b"), nullptr);
    EXPECT_EQ(*cache.Get("a"), 1);
    EXPECT_EQ(*cache.Get("c"), 3);
    cache.Put("a", 4);  // replacing keeps one entry
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(*cache.Get("a"), 4);
}

TEST(ShrinkTo, EdgesKeepTheirColourInsteadOfDarkening) {
    // Left half opaque red, right half transparent black: the shrunk edge must stay red.
    Pixels source(8, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = source.At(x, y);
            p[0] = 255, p[3] = 255;
        }
    // Eight columns become three, so each covers 8 / 3 = 2.67 of the source. The middle one spans
    // 2.67 to 5.33, half of it opaque, which gives an alpha near 128. Its red stays 255 only if
    // colours are weighted by alpha; a plain average would halve it.
    const Pixels small = ShrinkTo(source, 3, 1);
    const uint8_t* edge = small.At(1, 0);
    EXPECT_EQ(edge[0], 255);
    EXPECT_NEAR(edge[3], 128, 2);
    EXPECT_EQ(small.At(0, 0)[3], 255);
    EXPECT_EQ(small.At(2, 0)[3], 0);
}

TEST(RoundedBoxPixels, IsSymmetricWithItsFillInsideItsRingAlongTheEdgesAndItsCornersCut) {
    // Odd and even sides, a radius beyond half the box, a ring wider than the radius, none.
    struct Case {
        int width, height;
        float radius, ring;
    };
    const SDL_Color fill{200, 100, 50, 220}, outline{10, 20, 250, 255};
    for (const Case c : {Case{1, 1, 0, 0}, Case{7, 4, 2, 1}, Case{64, 33, 12, 3.5f}, Case{101, 40, 300, 0},
                         Case{40, 101, 4, 9}, Case{300, 200, 0, 5}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " r" << c.radius << " ring " << c.ring);
        const Pixels box = RoundedBoxPixels(c.width, c.height, c.radius, fill, c.ring, outline);
        // The picture has a clear margin of one pixel on every side, so the box itself starts at
        // (1, 1).
        ASSERT_EQ(box.width, c.width + 2);
        ASSERT_EQ(box.height, c.height + 2);
        const auto pixel = [&box](int x, int y) {
            const uint8_t* p = box.At(x, y);
            return Rgba{p[0], p[1], p[2], p[3]};
        };
        const auto same = [](Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x) {
                // Checks each pixel against its mirror image left to right and then top to bottom;
                // ASSERT stops at the first difference instead of reporting thousands.
                ASSERT_TRUE(same(pixel(x, y), pixel(box.width - 1 - x, y))) << "at " << x << "," << y;
                ASSERT_TRUE(same(pixel(x, y), pixel(x, box.height - 1 - y))) << "at " << x << "," << y;
            }
        const Rgba centre = pixel(box.width / 2, box.height / 2);
        // The centre shows pure fill only if the rings from both sides leave room for it. With
        // 300x200 and a ring of 5, 10 < 198 holds; with 7x4 and a ring of 1, 2 < 2 does not, so
        // the centre is not checked.
        const bool filled = 2 * c.ring < std::min(c.width, c.height) - 2;
        if (filled) {
            EXPECT_TRUE(same(centre, {fill.r, fill.g, fill.b, fill.a}));
        }
        // The middle of a side is on its straight part where the side is longer than the corners.
        const float r = std::min(c.radius, std::min(c.width, c.height) / 2.0f);
        const SDL_Color along = c.ring > 0 ? outline : fill;
        // Two pixels are added to keep clear of the soft ends of the curve. At 101x40 with r = 20
        // the top edge qualifies, as 101 > 42, but the left one does not, as 40 < 42: that side is
        // all curve.
        if (c.width > 2 * r + 2) {
            EXPECT_TRUE(same(pixel(box.width / 2, 1), {along.r, along.g, along.b, along.a}))
                << "the top edge";
        }
        if (c.height > 2 * r + 2) {
            EXPECT_TRUE(same(pixel(1, box.height / 2), {along.r, along.g, along.b, along.a}))
                << "the left edge";
        }
        EXPECT_EQ(pixel(0, box.height / 2).a, 0) << "the margin stays clear";
        // Pixel (1, 1) is the box's outermost corner. At r = 4 even its inner corner is 3 * 1.41 =
        // 4.24 from the arc's centre, so it is wholly outside. Radii between 0 and 4 may cover it
        // in part and are not checked.
        if (r >= 4) {
            EXPECT_EQ(pixel(1, 1).a, 0) << "the corner is cut";
        } else if (r == 0) {
            EXPECT_GT(pixel(1, 1).a, 0) << "a square corner is filled";
        }
    }
}

TEST(KeyName, GivesTheLoopsStableNames) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    } cases[] = {
        {SDLK_SPACE, "Space"}, {SDLK_ESCAPE, "Escape"}, {SDLK_RETURN, "Return"}, {SDLK_KP_ENTER, "Return"},
        {SDLK_F11, "F11"},     {SDLK_UP, "Up"},         {SDLK_DOWN, "Down"},     {SDLK_LEFT, "Left"},
        {SDLK_RIGHT, "Right"}, {SDLK_PLUS, "Plus"},     {SDLK_EQUALS, "Plus"},   {SDLK_KP_PLUS, "Plus"},
        {SDLK_MINUS, "Minus"}, {SDLK_a, "A"},           {SDLK_z, "Z"},           {SDLK_0, "0"},
        {SDLK_9, "9"},         {SDLK_KP_0, "0"},        {SDLK_KP_7, "7"},        {SDLK_F3, ""},
        {SDLK_LSHIFT, ""}};
    // Several keys may share one name, such as the main and keypad Enter or the equals key and
    // Plus, so code that compares names handles them alike. A key without a name gives an empty
    // string, as F3 does.
    for (const Case& c : cases) EXPECT_EQ(KeyName(c.key), c.name) << SDL_GetKeyName(c.key);
}

}  // namespace
}  // namespace dab
