# Sources of Classes/Menu, relative to Classes/.
list(APPEND GAME_SOURCES
)
