# Sources of Classes/AdvGame, relative to Classes/.
list(APPEND GAME_SOURCES
  AdvGame/AdvHelper.cpp
  AdvGame/AdvGameHelper.cpp
  AdvGame/PapModel.cpp
)
