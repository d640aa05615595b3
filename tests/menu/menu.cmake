# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.

# The main menu, the splash screen and the game-over dialog, and the player's
# whole loop through them and a game, headless, driven by touches in design
# coordinates.
zafirel_test(menu_tests LABEL menu SOURCES
  menu/MenuScreenTest.cpp
  menu/SplashScreenTest.cpp
  menu/EndGameDialogTest.cpp
  menu/MenuLoopTest.cpp
  LIBS play_harness autoplay
)
