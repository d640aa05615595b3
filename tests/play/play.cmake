# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The play screen: its states, the offer, levels and points, touches, the
# settings panel and the saved games.
zafirel_test(play_tests LABEL play
  SOURCES
    play/PlayStateTest.cpp
    play/TouchTest.cpp
    play/LayerRebuildTest.cpp
    play/SettingPanelTest.cpp
    play/SavedGameTest.cpp
  LIBS play_harness SDL2::SDL2 SDL2_mixer::SDL2_mixer)
