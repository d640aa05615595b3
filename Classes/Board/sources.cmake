# Sources of Classes/Board, relative to Classes/.
list(APPEND GAME_SOURCES
  Board/DiaMice.cpp
  Board/ContainDia.cpp
  Board/EatOB.cpp
)
