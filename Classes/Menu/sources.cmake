# Sources of Classes/Menu, relative to Classes/.
list(APPEND GAME_SOURCES
  Menu/SplashScreen.cpp
  Menu/MenuScreen.cpp
  Menu/EndGameDialog.cpp
)
