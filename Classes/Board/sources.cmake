# Sources of Classes/Board, relative to Classes/.
list(APPEND GAME_SOURCES
  Board/DiaMice.cpp
  Board/ContainDia.cpp
  Board/EatOB.cpp
  Board/NewPlayModel.cpp
  Board/NewPlayDeal.cpp
  Board/NewPlaySwap.cpp
  Board/NewPlayClear.cpp
  Board/NewPlayGravity.cpp
  Board/NewPlayHint.cpp
  Board/NewPlayVisuals.cpp
  Board/NewPlaySequences.cpp
)
