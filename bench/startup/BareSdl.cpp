// The yardstick of the start-up benchmark: the least an SDL game must do before its first
// frame, that is open a window and a renderer, open a font and draw one text, and present it.
// The window is the one the game opens on a first start (full screen on the desktop, resizable,
// high-dpi aware, vsync), so both pay the same for the display's size, and made ready for
// OpenGL as the game's is, so SDL need not make it a second time for the renderer.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    if (TTF_Init() != 0) return 1;
    const Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    auto open = [](Uint32 with) {
        return SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, with);
    };
    SDL_Window* window = open(flags | SDL_WINDOW_OPENGL);
    if (!window) window = open(flags);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48);
    if (!renderer || !font) return 1;
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Dabbleton Bingo", SDL_Color{255, 255, 255, 255});
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
    SDL_RenderClear(renderer);
    const SDL_Rect at{100, 100, text->w, text->h};
    SDL_RenderCopy(renderer, texture, nullptr, &at);
    SDL_RenderPresent(renderer);
    std::fputs("first frame shown\n", stderr);  // the benchmark's mark, as the game logs it
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(text);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
