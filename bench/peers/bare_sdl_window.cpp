// The peer of the game's window: SDL's video, a window, a renderer and a streaming frame texture made the
// way the game makes them, one black frame uploaded and presented. Prints the time from start to that present
// in the game's words, then keeps the window open for the given seconds (default 0) and exits.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    auto start = std::chrono::steady_clock::now();
    double hold = argc > 1 ? std::atof(argv[1]) : 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 1280,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    const int width = 640, height = 1137;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    std::vector<unsigned char> frame(size_t(width) * height * 4, 0);
    for (size_t i = 3; i < frame.size(); i += 4) frame[i] = 255;
    SDL_UpdateTexture(texture, nullptr, frame.data(), width * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "window: first frame presented %.0f ms after start\n", ms);
    for (auto until = start + std::chrono::duration<double>(hold);
         std::chrono::steady_clock::now() < until;) {
        for (SDL_Event e; SDL_PollEvent(&e);) {
        }
        SDL_Delay(16);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
