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
