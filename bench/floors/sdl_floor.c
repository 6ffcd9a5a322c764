/* The SDL2 floors of the window's benchmarks: what SDL itself costs, with
 * the renderer and the hints the game's window uses, and nothing of kwirl.
 *
 *   sdl_floor frame [W H]   opens a window W x H pixels inside (by default
 *                           the largest whole scale of 640x480 that fits the
 *                           desktop), presents one 640x480 frame in it,
 *                           fitted with its shape kept (smoothed where the
 *                           scale is not whole), and prints "first frame
 *                           presented at N ms of the monotonic clock"; waits
 *                           for the window's close
 *   sdl_floor stretch RUNS  one linear stretch of the picture as the window
 *                           makes it at 1920x1080 (the picture twice enlarged,
 *                           1280x960, stretched to 1440x1080): prints the
 *                           median of RUNS stretches in microseconds */
#define _POSIX_C_SOURCE 200809L
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

static int frame(int width, int height) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Rect usable;
    int scale = 1;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const int across = usable.w / 640, down = usable.h / 480;
        scale = across < down ? across : down;
        if (scale < 1) scale = 1;
    }
    if (width <= 0 || height <= 0) {
        width = 640 * scale;
        height = 480 * scale;
    }
    SDL_Window* window = SDL_CreateWindow("sdl_floor one frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window != NULL ? SDL_CreateRenderer(window, -1, 0) : NULL;
    Uint32 format = window != NULL ? SDL_GetWindowPixelFormat(window) : 0;
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_BITSPERPIXEL(format) != 32) format = SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* texture =
        renderer != NULL ? SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, 640, 480) : NULL;
    if (texture == NULL) {
        fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    /* The picture as large as it fits with its 4:3 shape, centred. */
    SDL_Rect place = {0, 0, width, (width * 480 + 320) / 640};
    if (place.h > height) {
        place.h = height;
        place.w = (height * 640 + 240) / 480;
    }
    place.x = (width - place.w) / 2;
    place.y = (height - place.h) / 2;
    const int whole = place.w % 640 == 0 && place.h % 480 == 0;
    SDL_SetTextureScaleMode(texture, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_PumpEvents();
    void* pixels = NULL;
    int pitch = 0;
    if (SDL_LockTexture(texture, NULL, &pixels, &pitch) != 0) return 1;
    for (int y = 0; y < 480; ++y) {
        Uint32* row = (Uint32*)((Uint8*)pixels + y * pitch);
        for (int x = 0; x < 640; ++x) row[x] = (x / 8 + y / 16) % 2 ? 0xFF0000AAu : 0xFF000000u;
    }
    SDL_UnlockTexture(texture);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, NULL, &place);
    SDL_RenderPresent(renderer);
    fprintf(stderr, "first frame presented at %.3f ms of the monotonic clock\n", now_ms());
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0)
        if (event.type == SDL_QUIT) break;
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

static int by_value(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static int stretch(int runs) {
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 1280, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1440, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    double* times = calloc((size_t)runs, sizeof(double));
    if (source == NULL || target == NULL || times == NULL) return 1;
    for (int y = 0; y < 960; ++y) {
        Uint32* row = (Uint32*)((Uint8*)source->pixels + y * source->pitch);
        for (int x = 0; x < 1280; ++x) row[x] = (x / 16 + y / 32) % 2 ? 0xFF0000AAu : 0xFFAAAAAAu;
    }
    const SDL_Rect from = {0, 0, 1280, 960}, to = {0, 0, 1440, 1080};
    if (SDL_SoftStretchLinear(source, &from, target, &to) != 0) {
        fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    for (int i = 0; i < runs; ++i) {
        const double start = now_ms();
        SDL_SoftStretchLinear(source, &from, target, &to);
        times[i] = (now_ms() - start) * 1e3;
    }
    qsort(times, (size_t)runs, sizeof *times, by_value);
    printf("%.1f\n", runs % 2 ? times[runs / 2] : (times[runs / 2 - 1] + times[runs / 2]) / 2);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "frame") == 0) return frame(0, 0);
    if (argc == 4 && strcmp(argv[1], "frame") == 0) return frame(atoi(argv[2]), atoi(argv[3]));
    if (argc == 3 && strcmp(argv[1], "stretch") == 0 && atoi(argv[2]) > 0) return stretch(atoi(argv[2]));
    fputs("usage: sdl_floor frame [WIDTH HEIGHT] | sdl_floor stretch RUNS\n", stderr);
    return 2;
}
