// The page's side of page_calls.hpp, in JavaScript.
#include "web/page_calls.hpp"

#include <emscripten.h>

// Added (behaviour 25): the progress file lives in the browser's IndexedDB, or in memory for this tab alone.
EM_JS(void, pageStartTabAndStorage, (const char* directory, int timeoutMs), {
    const folder = UTF8ToString(directory);
    Module.kwirlReady =
        kwirlPage.holdTab(timeoutMs).then(function(refusal) { return kwirlStorage.load(folder, timeoutMs, refusal); });
});

// Awaits the promise that pageStartTabAndStorage left in Module.kwirlReady, so that call must come
// first: awaiting an undefined value would go straight on to begin().
EM_ASYNC_JS(void, pageAwaitTabAndStorage, (), {
    await Module.kwirlReady;
    kwirlPage.begin();
});

// The pointers are byte addresses in WebAssembly memory, shifted to index 4-byte and 8-byte
// elements: address 64 is HEAP32[16] or HEAPF64[8].
EM_JS(void, pageStageSize, (int* width, int* height, double* devicePixels), {
    const size = kwirlPage.stageSize();
    HEAP32[width >> 2] = size.width;
    HEAP32[height >> 2] = size.height;
    HEAPF64[devicePixels >> 3] = size.ratio;
});

EM_ASYNC_JS(void, pageStoreStorage, (), { await kwirlStorage.store(); });

// The promise is not awaited, so the caller goes on before the store has finished.
EM_JS(void, pageStoreSoon, (), { kwirlStorage.store(); });

EM_JS(void, pageStorageDamaged, (), { kwirlStorage.damaged(); });

EM_ASYNC_JS(void, pageWaitForEvent, (int timeoutMs), { await kwirlPage.waitForEvent(timeoutMs); });

// The animation callback runs just before the browser paints; the timeout set inside it resolves
// in a later task.
EM_ASYNC_JS(void, pageWaitForPaint, (), {
    await new Promise(function(painted) { requestAnimationFrame(function() { setTimeout(painted, 0); }); });
});

EM_JS(void, pageTakeEvents, (), { kwirlPage.takeEvents(); });

EM_JS(void, pageShowViews, (int count), { kwirlPage.showViews(count); });

EM_JS(void, pagePlaceView,
      (int view, int cropX, int cropY, int cropWidth, int cropHeight, int scale, int x, int y, int width, int height),
      { kwirlPage.placeView(view, cropX, cropY, cropWidth, cropHeight, scale, x, y, width, height); });

// rgba arrives as a byte offset into HEAPU8.buffer, which is read anew at each call because memory
// growth replaces the buffer.
EM_JS(void, pageDrawFrame, (const std::uint8_t* rgba, int width, int height, int top, int bottom),
      { kwirlPage.drawFrame(HEAPU8.buffer, rgba, width, height, top, bottom); });

// UTF8ToString makes a JavaScript string, so the caller may pass a temporary's c_str().
EM_JS(void, pageSay, (const char* texts), { kwirlPage.say(UTF8ToString(texts)); });
EM_JS(void, pageNameScreen, (const char* name, int asking), { kwirlPage.nameScreen(UTF8ToString(name), asking); });

EM_JS(void, pageAidsShown, (int on), { kwirlOpen.aidsShown(Boolean(on)); });

// Aids on, with a solution, in play gives 1 + 4 + 8 = 13.
EM_JS(void, pageKeysShown, (int keys), { kwirlPage.keysShown(keys); });

EM_JS(void, pageNotice, (const char* kind, const char* text),
      { kwirlPage.notice(UTF8ToString(kind), UTF8ToString(text)); });
