# Sources of Classes/Play, relative to Classes/.
list(APPEND GAME_SOURCES
  Play/NewPlay.cpp
  Play/NewPlayLayout.cpp
  Play/NewPlayLevel.cpp
  Play/NewPlaySave.cpp
  Play/SavedGame.cpp
)
