#pragma once
// What the game's side asks of the page's side (page.js, storage.js,
// page_access.js and the Emscripten runtime); defined in page_calls.cpp.
#include <emscripten/em_macros.h>

#include <cstdint>

// The functions that hand the tab back (EM_ASYNC_JS) are imported by the
// name that Emscripten gives their JavaScript.
#define KWIRL_PAGE_ASYNC(name) EM_IMPORT(__asyncjs__##name)

extern "C" {

// Starts to take the game's tab lock (at once in the only tab, else once the
// other tab with the game is closed), then to mount the game's folder and
// fill it from IndexedDB; pageAwaitTabAndStorage waits until both are done.
// A browser that refuses the lock or does not answer for it keeps nothing
// for the page (site data blocked), and is not asked for its storage. Every
// load and store of the folder gives up after timeoutMs, so that a browser
// that does not answer cannot stop the game.
void pageStartTabAndStorage(const char* directory, int timeoutMs);
void pageAwaitTabAndStorage() KWIRL_PAGE_ASYNC(pageAwaitTabAndStorage);
// The stage's size in device pixels and the page's devicePixelRatio, as they are now.
void pageStageSize(int* width, int* height, double* devicePixels);

// Stores the game's folder in IndexedDB and waits until it is there, or the
// page says why it is not.
void pageStoreStorage() KWIRL_PAGE_ASYNC(pageStoreStorage);
// Stores the game's folder in IndexedDB without waiting for it.
void pageStoreSoon();
// Tells the page that a file of the game's folder was damaged.
void pageStorageDamaged();

// Hands the tab back until an event is queued, or timeoutMs pass (never when negative).
void pageWaitForEvent(int timeoutMs) KWIRL_PAGE_ASYNC(pageWaitForEvent);
// Hands the tab back until the frame drawn has been painted.
void pageWaitForPaint() KWIRL_PAGE_ASYNC(pageWaitForPaint);
// Gives every queued event to the kwirl_* functions of web_main.cpp.
void pageTakeEvents();

// Shows the first `count` canvases (views) of the stage and hides the others.
void pageShowViews(int count);
// Sizes canvas `view`: it shows the part of the screen from (cropX, cropY),
// cropWidth x cropHeight, its backing store that part enlarged by the whole
// factor, placed and sized in the stage in device pixels.
void pagePlaceView(int view, int cropX, int cropY, int cropWidth, int cropHeight, int scale, int x, int y, int width,
                   int height);
// Draws the rows [top, bottom) of width x height RGBA pixels into the
// canvases, each its part.
void pageDrawFrame(const std::uint8_t* rgba, int width, int height, int top, int bottom);

// Tells the player what changed (the page's live region): the texts of one
// frame, apart by newlines, in place of what it said before. Names the
// screen shown (the game's region's label), for a screen reader; asking: 1
// the save question, 2 the continue-or-renew question, 0 none.
void pageSay(const char* texts);
void pageNameScreen(const char* name, int asking);

// Shows the aids' control switched on (1) or off (0).
void pageAidsShown(int on);

// Tells the page's keys what the game takes now, the bits of:
enum : int {
    pageKeysAids = 1,        // the aids are on
    pageKeysRebus = 2,       // the crossword has rebus squares
    pageKeysSolution = 4,    // the crossword came with its solution (the aids check and reveal)
    pageKeysPlay = 8,        // the play screen takes keys
    pageKeysRebusEntry = 16  // a rebus entry is open
};
void pageKeysShown(int keys);

// Sets (or with an empty text clears) one of the page's one-line notices.
void pageNotice(const char* kind, const char* text);
}
