# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The platform services: the settings store and files, picture decoding and
# the texture cache, the application window, audio and HTTP; files, the
# settings file and pictures as outside input (hostile files read as nothing
# without a hang, nothing saved is lost, pictures under a cap). The HTTP tests
# talk to a cpp-httplib server on the loopback interface, on the plain path and
# on libcurl, and the plain path also to a raw server that sends hostile replies.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
zafirel_test(engine_platform_tests LABEL engine
  SOURCES
    engine/platform/KeyValueStoreTest.cpp
    engine/platform/TextureCacheTest.cpp
    engine/platform/ApplicationTest.cpp
    engine/platform/AudioTest.cpp
    engine/platform/HttpClientTest.cpp
    engine/platform/HttpReplyTest.cpp
    engine/platform/PlainHttpTest.cpp
    engine/platform/FilesTest.cpp
    engine/platform/SettingsFileTest.cpp
    engine/platform/PictureLimitsTest.cpp
    engine/platform/GamepadTest.cpp
    engine/platform/WindowFitTest.cpp
    engine/platform/FramePacingTest.cpp
  LIBS PkgConfig::HTTPLIB SDL2::SDL2 SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer)
target_include_directories(engine_platform_tests PRIVATE ${RAPIDJSON_INCLUDE_DIRS})

# A process ending while its first download starts the HTTP library: in a
# suite of its own, which loads no TLS library before the game's first request.
zafirel_test(engine_http_exit_tests LABEL engine
  SOURCES
    engine/platform/HttpClientExitTest.cpp)

# The platform loop in a real window (./test.sh runs ctest under xvfb-run):
# input while the game is in the background.
zafirel_test(engine_background_input_tests LABEL window
  SOURCES
    engine/platform/BackgroundInputTest.cpp
  LIBS SDL2::SDL2)

# A still window's loop, on an X server of its own: it waits instead of
# stepping frames that change nothing, yet keys, tasks and timers come on time.
zafirel_test(engine_still_loop_tests LABEL window
  SOURCES
    engine/platform/StillLoopTest.cpp
  LIBS SDL2::SDL2 X11::X11)
