/* The SDL2 floors of the window's benchmarks: what SDL itself costs, with
 * the hints the game's window uses, and nothing of kwirl.
 *
 *   sdl_floor frame [W H]   opens a window W x H pixels inside (by default
 *                           the largest whole scale of 640x480 that fits the
 *                           desktop), shows one 640x480 frame in it through
 *                           the window's surface, fitted with its shape kept
 *                           (nearest neighbour), and prints "first frame
 *                           presented at N ms of the monotonic clock"; waits
 *                           for the window's close
 *   sdl_floor band W H      a W x H window showing a 640x480 picture of
 *                           colour indexes, enlarged to fill it with its
 *                           shape kept (a whole factor pixel for pixel, the
 *                           fraction linear); each key press changes the
 *                           picture's rows TOP-BOTTOM read as the next line
 *                           "TOP BOTTOM" of standard input, converts, enlarges
 *                           and shows only the window rows of that band, and
 *                           prints "band present N ms" from taking the event
 *                           to the end of the update; ends at the window's
 *                           close or the end of the input */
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

static SDL_Window* open_window(const char* title, int width, int height) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return NULL;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (width <= 0 || height <= 0) {
        SDL_Rect usable;
        int scale = 1;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            const int across = usable.w / 640, down = usable.h / 480;
            scale = across < down ? across : down;
            if (scale < 1) scale = 1;
        }
        width = 640 * scale;
        height = 480 * scale;
    }
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE);
    if (window == NULL) fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
    return window;
}

static int frame(int width, int height) {
    SDL_Window* window = open_window("sdl_floor one frame", width, height);
    if (window == NULL) return 1;
    SDL_PumpEvents();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == NULL || surface->format->BytesPerPixel != 4) return 1;
    const int scale_x = surface->w / 640, scale_y = surface->h / 480;
    const int scale = scale_x < scale_y ? (scale_x > 0 ? scale_x : 1) : (scale_y > 0 ? scale_y : 1);
    SDL_FillRect(surface, NULL, 0);
    for (int y = 0; y < 480 * scale && y < surface->h; ++y) {
        Uint32* row = (Uint32*)((Uint8*)surface->pixels + y * surface->pitch);
        for (int x = 0; x < 640 * scale && x < surface->w; ++x)
            row[x] = ((x / scale) / 8 + (y / scale) / 16) % 2 ? 0x0000AAu : 0x000000u;
    }
    SDL_UpdateWindowSurface(window);
    fprintf(stderr, "first frame presented at %.3f ms of the monotonic clock\n", now_ms());
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0)
        if (event.type == SDL_QUIT) break;
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

/* One axis of the enlargement: window pixel t of a fit of `size` pixels takes
 * picture pixel near[t], mixed with far[t] by weight[t]/256. */
struct taps {
    int* near;
    int* far;
    Uint32* weight;
};

static struct taps make_taps(int size, int picture, int factor) {
    struct taps taps = {calloc((size_t)size, sizeof(int)), calloc((size_t)size, sizeof(int)),
                        calloc((size_t)size, sizeof(Uint32))};
    const long long enlarged = (long long)picture * factor;
    for (int t = 0; t < size; ++t) {
        long long at = ((2LL * t + 1) * enlarged * 256) / (2LL * size) - 128;
        if (at < 0) at = 0;
        if (at > (enlarged - 1) * 256) at = (enlarged - 1) * 256;
        const long long first = at >> 8, second = first + 1 < enlarged ? first + 1 : enlarged - 1;
        taps.near[t] = (int)(first / factor);
        taps.far[t] = (int)(second / factor);
        taps.weight[t] = taps.near[t] == taps.far[t] ? 0 : (Uint32)(at & 255);
    }
    return taps;
}

static Uint32 mix(Uint32 a, Uint32 b, Uint32 w) {
    const Uint32 k = 256 - w;
    return ((((a & 0xFF00FFu) * k + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu) |
           ((((a >> 8) & 0xFF00FFu) * k + ((b >> 8) & 0xFF00FFu) * w) & 0xFF00FF00u);
}

/* The picture and where it goes in the window. */
static struct {
    SDL_Window* window;
    SDL_Surface* surface;
    Uint32 colours[16];
    Uint8 picture[480][640];
    int fit_x, fit_y, fit_w, fit_h;
    struct taps columns, rows;
    Uint32* near_row;
    Uint32* far_row;
} shown;

static void enlarge_row(const Uint8* picture_row, Uint32* out) {
    for (int x = 0; x < shown.fit_w; ++x) {
        const Uint32 n = shown.colours[picture_row[shown.columns.near[x]]];
        const Uint32 w = shown.columns.weight[x];
        out[x] = w ? mix(n, shown.colours[picture_row[shown.columns.far[x]]], w) : n;
    }
}

/* Converts, enlarges and shows the window rows that show picture rows top to bottom. */
static void show_band(int top, int bottom) {
    int first = -1, last = -1;
    for (int t = 0; t < shown.fit_h; ++t)
        if (shown.rows.far[t] >= top && shown.rows.near[t] < bottom) {
            if (first < 0) first = t;
            last = t + 1;
        }
    if (first < 0) return;
    for (int t = first; t < last; ++t) {
        Uint32* out = (Uint32*)((Uint8*)shown.surface->pixels + (shown.fit_y + t) * shown.surface->pitch) + shown.fit_x;
        enlarge_row(shown.picture[shown.rows.near[t]], shown.near_row);
        if (shown.rows.weight[t] == 0) {
            memcpy(out, shown.near_row, (size_t)shown.fit_w * sizeof(Uint32));
            continue;
        }
        enlarge_row(shown.picture[shown.rows.far[t]], shown.far_row);
        for (int x = 0; x < shown.fit_w; ++x) out[x] = mix(shown.near_row[x], shown.far_row[x], shown.rows.weight[t]);
    }
    const SDL_Rect area = {shown.fit_x, shown.fit_y + first, shown.fit_w, last - first};
    SDL_UpdateWindowSurfaceRects(shown.window, &area, 1);
}

static int band(int width, int height) {
    shown.window = open_window("sdl_floor", width, height);
    if (shown.window == NULL) return 1;
    SDL_PumpEvents();
    shown.surface = SDL_GetWindowSurface(shown.window);
    if (shown.surface == NULL || shown.surface->format->BytesPerPixel != 4) return 1;
    static const Uint8 rgb[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                     {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                     {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                     {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    for (int i = 0; i < 16; ++i) shown.colours[i] = SDL_MapRGB(shown.surface->format, rgb[i][0], rgb[i][1], rgb[i][2]);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) shown.picture[y][x] = (Uint8)((x / 8 + y / 16) % 2 ? 7 : 1);
    /* The fit: as large as fits with the 4:3 shape, centred. */
    const int w = shown.surface->w, h = shown.surface->h;
    shown.fit_w = w;
    shown.fit_h = (int)((2LL * w * 480 + 640) / 1280);
    if (shown.fit_h > h) {
        shown.fit_h = h;
        shown.fit_w = (int)((2LL * h * 640 + 480) / 960);
    }
    shown.fit_x = (w - shown.fit_w) / 2;
    shown.fit_y = (h - shown.fit_h) / 2;
    int factor = shown.fit_w / 640 < shown.fit_h / 480 ? shown.fit_w / 640 : shown.fit_h / 480;
    if (factor < 1) factor = 1;
    shown.columns = make_taps(shown.fit_w, 640, factor);
    shown.rows = make_taps(shown.fit_h, 480, factor);
    shown.near_row = calloc((size_t)shown.fit_w, sizeof(Uint32));
    shown.far_row = calloc((size_t)shown.fit_w, sizeof(Uint32));
    SDL_FillRect(shown.surface, NULL, 0);
    SDL_UpdateWindowSurface(shown.window);
    show_band(0, 480);
    for (;;) {
        SDL_Event event;
        do {
            if (SDL_WaitEvent(&event) == 0 || event.type == SDL_QUIT) return 0;
        } while (event.type != SDL_KEYDOWN);
        const double taken = now_ms();
        int top = 0, bottom = 0;
        if (scanf("%d %d", &top, &bottom) != 2) return 0;
        if (top < 0) top = 0;
        if (bottom > 480) bottom = 480;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 640; ++x) shown.picture[y][x] ^= 8;
        show_band(top, bottom);
        fprintf(stderr, "band present %.3f ms\n", now_ms() - taken);
    }
}

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "frame") == 0) return frame(0, 0);
    if (argc == 4 && strcmp(argv[1], "frame") == 0) return frame(atoi(argv[2]), atoi(argv[3]));
    if (argc == 4 && strcmp(argv[1], "band") == 0) return band(atoi(argv[2]), atoi(argv[3]));
    fputs("usage: sdl_floor frame [WIDTH HEIGHT] | sdl_floor band WIDTH HEIGHT\n", stderr);
    return 2;
}
