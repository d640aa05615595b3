# Sources of Classes/Play, relative to Classes/.
list(APPEND GAME_SOURCES
  Play/NewPlay.cpp
)
