# Sources of Classes/Util, relative to Classes/.
list(APPEND GAME_SOURCES
  Util/DataLoader.cpp
  Util/ImageLoader.cpp
  Util/JsonReply.cpp
  Util/ManagerImageLoader.cpp
  Util/StringUtil.cpp
  Util/Util.cpp
  Util/Vec2I.cpp
)
