# Sources of Classes/Board, relative to Classes/.
list(APPEND GAME_SOURCES
)
