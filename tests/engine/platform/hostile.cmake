# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Files, the settings file and pictures as outside input: hostile files read
# as nothing without a hang, nothing saved is lost, pictures under a cap.
zafirel_test(engine_hostile_files_tests LABEL engine
  SOURCES
    engine/platform/FilesTest.cpp
    engine/platform/SettingsFileTest.cpp
    engine/platform/PictureLimitsTest.cpp
  LIBS SDL2::SDL2 SDL2_image::SDL2_image)
target_include_directories(engine_hostile_files_tests PRIVATE ${RAPIDJSON_INCLUDE_DIRS})

# The platform loop in a real window (./test.sh runs ctest under xvfb-run):
# input while the game is in the background.
zafirel_test(engine_background_input_tests LABEL window
  SOURCES
    engine/platform/BackgroundInputTest.cpp
  LIBS SDL2::SDL2)
