# Sources of Classes/Play, relative to Classes/.
list(APPEND GAME_SOURCES
  Play/NewPlay.cpp
  Play/NewPlayLayout.cpp
  Play/NewPlayLevel.cpp
  Play/NewPlaySave.cpp
  Play/NewPlayModel.cpp
  Play/NewPlayDeal.cpp
  Play/NewPlaySwap.cpp
  Play/NewPlayClear.cpp
  Play/NewPlayGravity.cpp
  Play/NewPlayHint.cpp
  Play/NewPlayVisuals.cpp
  Play/NewPlaySequences.cpp
  Play/SavedGame.cpp
)
