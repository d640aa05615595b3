# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The built game's command line and how a run ends on a signal.
zafirel_test(desktop_command_line_tests LABEL app TIMEOUT 300
  SOURCES
    desktop/CommandLineTest.cpp
  LIBS game_process)

# The data folder: where a relative one lies, and one run at a time on it.
zafirel_test(desktop_data_folder_tests LABEL app TIMEOUT 300
  SOURCES
    desktop/DataFolderTest.cpp
  LIBS game_process)

# `cmake --install` into a temporary prefix: the menu entry, the metainfo,
# the icons and the installed program started headless from there.
add_test(NAME DesktopInstall.IntoAFreshPrefixAndMoved
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/InstallTest.sh ${CMAKE_BINARY_DIR})
set_tests_properties(DesktopInstall.IntoAFreshPrefixAndMoved PROPERTIES LABELS app TIMEOUT 300)

# The Debian package (cpack -G DEB): what it declares and holds, installed
# by dpkg into a throwaway root and started headless from there.
add_test(NAME DebPackage.InstalledIntoAThrowawayRootAndStarted
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/DebPackageTest.sh ${CMAKE_BINARY_DIR})
set_tests_properties(DebPackage.InstalledIntoAThrowawayRootAndStarted PROPERTIES LABELS app TIMEOUT 300)

# Playing with the keyboard and a controller, the pause, a game kept when the
# window closes, and the window's state in the settings, headless.
zafirel_test(desktop_controls_tests LABEL app
  SOURCES
    desktop/KeyControlsTest.cpp
    desktop/PauseTest.cpp
    desktop/CloseSaveTest.cpp
    desktop/WindowStateTest.cpp
  LIBS desktop_controls play_harness SDL2::SDL2)

# The window's size and fullscreen kept between runs, in a real window.
zafirel_test(desktop_window_tests LABEL window
  SOURCES
    desktop/WindowKeptTest.cpp
  LIBS desktop_controls SDL2::SDL2)

# The trace of a run, whoever plays, headless.
zafirel_test(desktop_trace_tests LABEL app
  SOURCES
    desktop/TraceTest.cpp
  LIBS autoplay play_harness)
target_include_directories(desktop_trace_tests PRIVATE ${RAPIDJSON_INCLUDE_DIRS})
