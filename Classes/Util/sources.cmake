# Sources of Classes/Util, relative to Classes/.
list(APPEND GAME_SOURCES
  Util/ManagerImageLoader.cpp
  Util/StringUtil.cpp
  Util/Util.cpp
  Util/Vec2I.cpp
)
