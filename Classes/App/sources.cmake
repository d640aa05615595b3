# Sources of Classes/App, relative to Classes/.
list(APPEND GAME_SOURCES
  App/Version.cpp
)
