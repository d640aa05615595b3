# Sources of Classes/AdvGame, relative to Classes/.
list(APPEND GAME_SOURCES
)
