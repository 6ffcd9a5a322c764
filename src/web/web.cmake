# The web page: the game and the browser frontend compiled to WebAssembly
# with Emscripten, in one self-contained page, build/web/kwirl.html.
# Needs Node.js (which Emscripten needs too) to make the page.
#
# Nothing but the game, the frontend and the crossword readers goes in: no
# zlib, libpng, Expat or command line, and no Emscripten ports (so the page
# refuses .jpz files, which need an XML parser and zlib). The .ipuz reader
# takes Debian's header-only JSON reader (rapidjson-dev), linked in as a
# folder of its own so that no other host header is seen. The font converter needs zlib, so it
# runs as a host tool built by a native build (the release build's psf2cpp):
#   cmake --preset web -DKWIRL_HOST_PSF2CPP=build/release/psf2cpp
# The page's icon is the game's, drawn by that native build too (make_icons).

set(KWIRL_FONT_FILE "/usr/share/consolefonts/default8x16.psf.gz" CACHE FILEPATH "8x16 PSF1 font with the code page 437 glyphs")
set(KWIRL_HOST_PSF2CPP "" CACHE FILEPATH "The font converter built for the host (tools/psf2cpp)")
if(NOT EXISTS "${KWIRL_FONT_FILE}")
  message(FATAL_ERROR "${KWIRL_FONT_FILE} is missing: install Debian's console-data package")
endif()
if(NOT KWIRL_HOST_PSF2CPP OR NOT EXISTS "${KWIRL_HOST_PSF2CPP}")
  message(FATAL_ERROR "KWIRL_HOST_PSF2CPP must name the host's font converter (build the release preset first: make web does)")
endif()
get_filename_component(KWIRL_HOST_PSF2CPP "${KWIRL_HOST_PSF2CPP}" ABSOLUTE)
set(KWIRL_HOST_ICON "" CACHE FILEPATH "The game's 32x32 icon drawn by the host's build (icons/hicolor/32x32/apps/kwirl.png)")
if(NOT KWIRL_HOST_ICON OR NOT EXISTS "${KWIRL_HOST_ICON}")
  message(FATAL_ERROR "KWIRL_HOST_ICON must name the icon the host's build drew (build the release preset first: make web does)")
endif()
get_filename_component(KWIRL_HOST_ICON "${KWIRL_HOST_ICON}" ABSOLUTE)
set(KWIRL_HOST_KWIRL "" CACHE FILEPATH "The game built for the host, whose headless runner draws the title the page paints first")
if(NOT KWIRL_HOST_KWIRL OR NOT EXISTS "${KWIRL_HOST_KWIRL}")
  message(FATAL_ERROR "KWIRL_HOST_KWIRL must name the host's kwirl (build the release preset first: make web does)")
endif()
get_filename_component(KWIRL_HOST_KWIRL "${KWIRL_HOST_KWIRL}" ABSOLUTE)

set(KWIRL_FONT_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/generated/font_data.cpp")
add_custom_command(
  OUTPUT "${KWIRL_FONT_SOURCE}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
  COMMAND "${KWIRL_HOST_PSF2CPP}" "${KWIRL_FONT_FILE}" "${KWIRL_FONT_SOURCE}"
  DEPENDS "${KWIRL_HOST_PSF2CPP}" "${KWIRL_FONT_FILE}"
  COMMENT "Converting the console font")

# The game ends by throwing (ProgramEnded): C++ exceptions throughout.
add_compile_options(-fexceptions)
# Emscripten's size optimization (-Os) turns off all inlining, even of the
# containers' element access, so that a frame's 300,000 pixels become as many
# calls: small functions are inlined all the same.
add_compile_options(-sINLINING_LIMIT=0)
# The screen's buffers are cleared and copied by the WebAssembly's own
# memory.fill and memory.copy rather than by the C library's loops.
add_compile_options(-mbulk-memory)

file(GLOB KWIRL_CORE_SOURCES CONFIGURE_DEPENDS
  src/platform/*.cpp src/render/*.cpp src/play/*.cpp src/save/*.cpp src/flow/*.cpp)
add_library(kwirl_core STATIC ${KWIRL_CORE_SOURCES} "${KWIRL_FONT_SOURCE}")
# Under Emscripten's exceptions every call that an exception could unwind
# through a frame with a destructor goes through a JavaScript trampoline
# (invoke_*), which makes drawing several times slower. The end of the
# program and an error before the error handler is installed are thrown from
# the platform and caught by the game's run (flow/), and no drawing code
# stands between: the drawing is built without exceptions.
file(GLOB KWIRL_DRAWING_SOURCES CONFIGURE_DEPENDS src/render/*.cpp src/play/*.cpp)
# The same holds for what a key runs before its frame is drawn besides the
# game's flow: the page's key mapping and the narration's texts (a dozen
# trampolines a key), which read the game and throw nothing of the game's.
set_source_files_properties(${KWIRL_DRAWING_SOURCES} src/platform/screen.cpp src/platform/frame.cpp
                            src/frontend/host_keys.cpp src/frontend/narration.cpp
                            PROPERTIES COMPILE_OPTIONS -fignore-exceptions)
target_include_directories(kwirl_core PUBLIC src)

add_library(kwirl_frontend STATIC src/frontend/host_keys.cpp src/frontend/picture_fit.cpp src/frontend/run_game.cpp
  src/frontend/narration.cpp)
target_link_libraries(kwirl_frontend PUBLIC kwirl_core)

# The crossword readers, for the files the player opens on the page.
set(KWIRL_JSON_INCLUDE "${CMAKE_CURRENT_BINARY_DIR}/json-include")
if(NOT EXISTS "/usr/include/rapidjson/document.h")
  message(FATAL_ERROR "/usr/include/rapidjson/document.h is missing: install Debian's rapidjson-dev package")
endif()
file(MAKE_DIRECTORY "${KWIRL_JSON_INCLUDE}")
file(CREATE_LINK "/usr/include/rapidjson" "${KWIRL_JSON_INCLUDE}/rapidjson" SYMBOLIC)
add_library(kwirl_readers STATIC
  src/frontend/messages.cpp src/formats/crossword_reader.cpp src/formats/crossword_conversion.cpp
  src/formats/text_encoding.cpp src/formats/puz_reader.cpp src/formats/ipuz_reader.cpp src/formats/xd_reader.cpp
  # Emscripten has no port of Expat (nor of any XML parser Debian packages),
  # and the page takes no ports: a .jpz is refused in words.
  src/formats/jpz_unread.cpp)
target_include_directories(kwirl_readers SYSTEM PRIVATE "${KWIRL_JSON_INCLUDE}")
target_link_libraries(kwirl_readers PUBLIC kwirl_core)

set(KWIRL_WEB_DIR "${CMAKE_CURRENT_SOURCE_DIR}/src/web")
# The module: its script and its WebAssembly, made into the page below.
add_executable(kwirl_web "${KWIRL_WEB_DIR}/web_main.cpp" "${KWIRL_WEB_DIR}/page_calls.cpp"
  "${KWIRL_WEB_DIR}/web_frontend.cpp" "${KWIRL_WEB_DIR}/web_layout.cpp" "${KWIRL_WEB_DIR}/web_session.cpp"
  "${KWIRL_WEB_DIR}/web_open.cpp")
target_compile_options(kwirl_web PRIVATE -Wpedantic -Wshadow -Wconversion)
target_link_libraries(kwirl_web PRIVATE kwirl_frontend kwirl_readers)
set_target_properties(kwirl_web PROPERTIES
  OUTPUT_NAME kwirl-module
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
  LINK_DEPENDS "${KWIRL_WEB_DIR}/page.js;${KWIRL_WEB_DIR}/storage.js;${KWIRL_WEB_DIR}/open.js;${KWIRL_WEB_DIR}/shelf.js;${KWIRL_WEB_DIR}/page_access.js;${KWIRL_WEB_DIR}/asyncify_only.txt")
# The toolchain's settings of the page, which the floor of its start-up
# (below) is built with too.
set(KWIRL_WEB_LINK_SETTINGS
  -fexceptions -mbulk-memory -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  # The smaller allocator and the size optimizer's strongest passes at link
  # time: 4.8 KB less page, which the title's picture (shell.html) takes.
  -sMALLOC=emmalloc -Oz
  -sMODULARIZE=1 -sEXPORT_NAME=createKwirl -sENVIRONMENT=web
  # The game's heap peaks near 1 MB: a small memory to start with, grown if need be.
  -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1MB -sINITIAL_MEMORY=4MB)
target_link_options(kwirl_web PRIVATE
  ${KWIRL_WEB_LINK_SETTINGS}
  # A read of a key that has to wait suspends the game and hands the tab back
  # to the browser. Only the functions that are on the stack during such a
  # wait (or during a save's fsync, which stores IndexedDB) are instrumented,
  # which halves the WebAssembly. The list names some functions that the
  # optimizer may inline away: Binaryen then warns that it does not find them.
  # A function on such a stack that is missing from the list breaks the game
  # at that wait; the browser tests go through every wait.
  "-sASYNCIFY_ONLY=@${KWIRL_WEB_DIR}/asyncify_only.txt"
  "--pre-js=${KWIRL_WEB_DIR}/page.js" "--pre-js=${KWIRL_WEB_DIR}/open.js" "--pre-js=${KWIRL_WEB_DIR}/shelf.js"
  # The game's folder, kept in IndexedDB.
  "--pre-js=${KWIRL_WEB_DIR}/storage.js"
  "--pre-js=${KWIRL_WEB_DIR}/page_access.js"
  -sEXPORTED_FUNCTIONS=_main,_kwirl_key,_kwirl_typed,_kwirl_aids,_kwirl_focus,_kwirl_click,_kwirl_resize,_kwirl_open,_kwirl_shelf,_kwirl_choose,_kwirl_remove,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall)

# The title the page paints before its program runs: the headless runner's
# picture of issue 6's title (no key), made in a folder of its own.
set(KWIRL_TITLE_PICTURE "${CMAKE_CURRENT_BINARY_DIR}/title.png")
set(KWIRL_TITLE_FOLDER "${CMAKE_CURRENT_BINARY_DIR}/title-folder")
add_custom_command(
  OUTPUT "${KWIRL_TITLE_PICTURE}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${KWIRL_TITLE_FOLDER}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${KWIRL_TITLE_FOLDER}"
  COMMAND "${KWIRL_HOST_KWIRL}" --headless --keys "" --game-dir "${KWIRL_TITLE_FOLDER}" --shot "${KWIRL_TITLE_PICTURE}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${KWIRL_TITLE_FOLDER}"
  DEPENDS "${KWIRL_HOST_KWIRL}"
  COMMENT "Drawing the title the page paints first"
  VERBATIM)

# One page holding everything, for file:// and any static server.
find_program(KWIRL_NODE node REQUIRED)
set(KWIRL_PAGE "${CMAKE_CURRENT_BINARY_DIR}/kwirl.html")
add_custom_command(
  OUTPUT "${KWIRL_PAGE}"
  COMMAND "${KWIRL_NODE}" "${KWIRL_WEB_DIR}/make_page.mjs" "${KWIRL_WEB_DIR}/shell.html"
          "${CMAKE_CURRENT_BINARY_DIR}/kwirl-module.js" "${CMAKE_CURRENT_BINARY_DIR}/kwirl-module.wasm"
          "${KWIRL_HOST_ICON}" "${KWIRL_PAGE}" "${KWIRL_TITLE_PICTURE}"
  DEPENDS kwirl_web "${KWIRL_WEB_DIR}/make_page.mjs" "${KWIRL_WEB_DIR}/shell.html" "${KWIRL_WEB_DIR}/title.html"
          "${KWIRL_HOST_ICON}" "${KWIRL_TITLE_PICTURE}"
  COMMENT "Making the page kwirl.html"
  VERBATIM)
add_custom_target(kwirl_page ALL DEPENDS "${KWIRL_PAGE}")

# The floor of the page's start for the benchmark (bench/web/): a program
# that only puts one picture into the canvas, with the page's compile and
# link settings, packed into a page of the same shell the same way (without
# the title picture, which is no part of the toolchain's start).
add_executable(kwirl_floor "${CMAKE_CURRENT_SOURCE_DIR}/bench/web/floor.cpp")
set_target_properties(kwirl_floor PROPERTIES
  OUTPUT_NAME kwirl-floor-module
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
  LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/bench/web/floor_asyncify_only.txt")
target_link_options(kwirl_floor PRIVATE ${KWIRL_WEB_LINK_SETTINGS}
  "-sASYNCIFY_ONLY=@${CMAKE_CURRENT_SOURCE_DIR}/bench/web/floor_asyncify_only.txt")
set(KWIRL_FLOOR_PAGE "${CMAKE_CURRENT_BINARY_DIR}/kwirl-floor.html")
add_custom_command(
  OUTPUT "${KWIRL_FLOOR_PAGE}"
  COMMAND "${KWIRL_NODE}" "${KWIRL_WEB_DIR}/make_page.mjs" "${KWIRL_WEB_DIR}/shell.html"
          "${CMAKE_CURRENT_BINARY_DIR}/kwirl-floor-module.js" "${CMAKE_CURRENT_BINARY_DIR}/kwirl-floor-module.wasm"
          "${KWIRL_HOST_ICON}" "${KWIRL_FLOOR_PAGE}"
  DEPENDS kwirl_floor "${KWIRL_WEB_DIR}/make_page.mjs" "${KWIRL_WEB_DIR}/shell.html" "${KWIRL_HOST_ICON}"
  COMMENT "Making the floor page kwirl-floor.html"
  VERBATIM)
add_custom_target(kwirl_floor_page ALL DEPENDS "${KWIRL_FLOOR_PAGE}")
