// The floor under the game's window figures: a program that does nothing
// but what SDL must do for a window here, with none of the game.
//
//   sdl_floor --window W H [--seconds S]
//       opens a window of W x H (no OpenGL), clears its surface once and
//       waits for events until S seconds have passed or it is closed: the
//       earliest a window can show, and what a window at rest costs.
//   sdl_floor --patch W H PW PH [--seconds S]
//       the same, then 60 times a second changes a PW x PH patch and
//       presents only that rectangle (SDL_UpdateWindowSurfaceRects), as a
//       play screen with one small thing moving must at the least.
//
// Needs a display (xvfb-run). Links SDL alone: no fonts, pictures, sound
// or network libraries.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int w = 432, h = 720, pw = 0, ph = 0;
    double seconds = 20.0;
    bool patch = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0 && i + 2 < argc) {
            w = std::atoi(argv[i + 1]), h = std::atoi(argv[i + 2]);
            i += 2;
        } else if (std::strcmp(argv[i], "--patch") == 0 && i + 4 < argc) {
            w = std::atoi(argv[i + 1]), h = std::atoi(argv[i + 2]);
            pw = std::atoi(argv[i + 3]), ph = std::atoi(argv[i + 4]);
            patch = true;
            i += 4;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: sdl_floor --window W H | --patch W H PW PH [--seconds S]\n");
            return 2;
        }
    }
    // The window's own surface, shown with X's shared memory as the game's
    // software renderer shows it (else SDL would show it through OpenGL).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("sdl_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 20, 30, 60));
    SDL_UpdateWindowSurface(window);
    const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    const Uint64 end = start + static_cast<Uint64>(seconds * static_cast<double>(freq));
    const Uint64 frame = freq / 60;
    Uint64 next = start + frame;
    unsigned frames = 0;
    bool running = true;
    while (running && SDL_GetPerformanceCounter() < end) {
        SDL_Event e;
        if (!patch) {
            // At rest: nothing to draw, wake for events only.
            if (SDL_WaitEventTimeout(&e, 250) && e.type == SDL_QUIT) running = false;
            continue;
        }
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / freq));
        next += frame;
        ++frames;
        SDL_Rect r{(w - pw) / 2, h - ph - 20, pw, ph};
        SDL_FillRect(surface, &r, SDL_MapRGB(surface->format, static_cast<Uint8>(frames * 7), 200, 90));
        SDL_UpdateWindowSurfaceRects(window, &r, 1);
    }
    std::printf("sdl_floor: %u frames presented\n", frames);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
