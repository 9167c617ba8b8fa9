# The source lists of every build, in one place: the root CMakeLists.txt (the
# desktop or the console, their replay tool, tests and bot) and
# tools/web/CMakeLists.txt (the page and the node replay tool) include this
# after setting WIREKEEP_TOP to the source tree's root.

# The game: every folder of src/ but the platform layer, main() apart so
# that the tools and the tests can link the rest.
file(GLOB WIREKEEP_GAME_SOURCES CONFIGURE_DEPENDS
  ${WIREKEEP_TOP}/src/core/*.cpp ${WIREKEEP_TOP}/src/raster/*.cpp ${WIREKEEP_TOP}/src/zl/*.cpp
  ${WIREKEEP_TOP}/src/world/*.cpp ${WIREKEEP_TOP}/src/enemies/*.cpp
  ${WIREKEEP_TOP}/src/player/*.cpp ${WIREKEEP_TOP}/src/title/*.cpp
  ${WIREKEEP_TOP}/src/game/*.cpp ${WIREKEEP_TOP}/src/tables/*.cpp)
set(WIREKEEP_MAIN_SOURCE ${WIREKEEP_TOP}/src/game/main.cpp)
list(REMOVE_ITEM WIREKEEP_GAME_SOURCES ${WIREKEEP_MAIN_SOURCE})

# The platform layer: one set of sources per kind of program, no #ifdef
# between them; the port's own features (src/port/) go with it.
set(p ${WIREKEEP_TOP}/src/platform)
set(o ${WIREKEEP_TOP}/src/port)
# Replay scripts, demos and shared links, and the files the game and its tools write.
set(WIREKEEP_PLATFORM_SCRIPT ${o}/script.cpp ${o}/demo.cpp ${o}/share.cpp ${o}/deflate.cpp
  ${p}/sys/i_file.cpp ${p}/sys/i_signal.cpp)
# SDL's services, the same on the desktop and the console.
set(WIREKEEP_PLATFORM_SDL
  ${p}/sdl/i_system.cpp ${p}/sdl/i_keys.cpp ${p}/sdl/i_sound.cpp ${p}/sdl/i_modplayer.cpp ${p}/common/i_console.cpp
  ${p}/sdl/sdl_display.cpp ${p}/sys/i_png.cpp ${o}/settings.cpp ${p}/sys/i_keep.cpp
  ${p}/null/i_watch_null.cpp ${WIREKEEP_PLATFORM_SCRIPT})
# The desktop: its start-up, frame loop and controller; the window for the game.
set(WIREKEEP_PLATFORM_DESKTOP ${p}/sdl/i_desktop.cpp ${p}/sdl/i_input.cpp ${p}/sdl/i_events.cpp
  ${p}/sdl/i_padlayout.cpp ${p}/common/i_vpad.cpp)
set(WIREKEEP_PLATFORM_DESKTOP_GAME ${p}/sdl/i_video.cpp ${p}/sdl/i_sdl2.cpp ${p}/null/i_console_null.cpp)
# The handheld console: the same, and its hardware for the game.
set(WIREKEEP_PLATFORM_CONSOLE
  ${p}/console/i_system_console.cpp ${p}/console/i_input_console.cpp ${p}/common/i_vpad.cpp)
set(WIREKEEP_PLATFORM_CONSOLE_GAME
  ${p}/console/i_video_console.cpp ${p}/console/i_console_hw.cpp)
# What the replay tool, the tests and the benchmark show frames on instead.
set(WIREKEEP_PLATFORM_HEADLESS
  ${p}/null/i_video_null.cpp ${p}/sdl/i_sdlvideo.cpp ${p}/null/i_console_null.cpp)
# No SDL at all: the bot and the node replay tool.
set(WIREKEEP_PLATFORM_NULL
  ${p}/null/i_system_null.cpp ${p}/null/i_input_null.cpp ${p}/null/i_sound_null.cpp
  ${p}/null/i_video_null.cpp ${p}/null/i_png_null.cpp ${p}/null/i_console_null.cpp
  ${p}/common/i_vpad.cpp ${p}/common/i_console.cpp ${p}/null/i_watch_null.cpp)
# A web page, on emscripten's SDL_mixer.
set(WIREKEEP_PLATFORM_WEB
  ${p}/web/i_system_web.cpp ${p}/web/i_input_web.cpp ${p}/web/i_video_web.cpp
  ${o}/settings_page.cpp ${p}/web/i_storage_web.cpp ${p}/web/i_modplayer_web.cpp ${p}/web/i_keep_web.cpp ${p}/web/i_watch_web.cpp ${p}/sdl/i_sound.cpp ${p}/common/i_vpad.cpp
  ${p}/common/i_console.cpp ${p}/null/i_console_null.cpp)
unset(p)
unset(o)

# The replay tool: its state dump, checked outputs and image writers, which
# the tests link too, and its main().
set(WIREKEEP_REPLAYTOOL_SOURCES ${WIREKEEP_TOP}/tools/replay/state.cpp
  ${WIREKEEP_TOP}/tools/replay/output.cpp ${WIREKEEP_TOP}/tools/replay/image.cpp)
set(WIREKEEP_REPLAY_MAIN ${WIREKEEP_TOP}/tools/replay/replay.cpp)
