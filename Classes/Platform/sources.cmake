# Sources of Classes/Platform, relative to Classes/.
list(APPEND GAME_SOURCES
  Platform/DeviceHelper.cpp
  Platform/GameHelper.cpp
)
