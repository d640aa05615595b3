# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The play screen: its states, the offer, levels and points, touches.
zafirel_test(play_tests LABEL play
  SOURCES
    play/PlayStateTest.cpp
    play/TouchTest.cpp
    play/LayerRebuildTest.cpp
    play/SettingPanelTest.cpp
  LIBS play_harness SDL2::SDL2 SDL2_mixer::SDL2_mixer)
