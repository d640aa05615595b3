# Sources of Classes/Effects, relative to Classes/.
list(APPEND GAME_SOURCES
)
