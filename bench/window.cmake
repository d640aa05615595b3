# Whole-process figures of the real window (bench/window_bench.sh): a watcher
# that sees the window from the X server's side, as a player does.
pkg_check_modules(XLIB IMPORTED_TARGET x11 xext)
if(XLIB_FOUND)
  add_executable(window_watch window_watch.cpp)
  target_link_libraries(window_watch PRIVATE PkgConfig::XLIB SDL2_image::SDL2_image SDL2::SDL2)
  zafirel_warnings(window_watch)
else()
  message(STATUS "bench: no Xlib development files, no window_watch")
endif()

# The floor under those figures: a window and a small patch presented 60
# times a second, with SDL alone (bench/window_bench.sh runs it beside the game).
add_executable(sdl_floor sdl_floor.cpp)
target_link_libraries(sdl_floor PRIVATE SDL2::SDL2)
zafirel_warnings(sdl_floor)
