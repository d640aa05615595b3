# Sources and headers of engine/platform, relative to engine/.
list(APPEND ENGINE_SOURCES
  platform/AppName.cpp
  platform/DisplayConnection.cpp
  platform/Audio.cpp
  platform/HttpClient.cpp
  platform/HttpReply.cpp
  platform/PlainHttp.cpp
  platform/CurlLibrary.cpp
  platform/KeyValueStore.cpp
  platform/Files.cpp
  platform/FolderLock.cpp
  platform/Image.cpp
  platform/TextureCache.cpp
  platform/Gamepad.cpp
  platform/WindowFit.cpp
  platform/X11Desktop.cpp
  platform/FramePacing.cpp
  platform/Application.cpp
)
list(APPEND ENGINE_HEADERS
  platform/AppName.h
  platform/Application.h
  platform/Audio.h
  platform/DisplayConnection.h
  platform/Files.h
  platform/FramePacing.h
  platform/FolderLock.h
  platform/Gamepad.h
  platform/HttpClient.h
  platform/HttpReply.h
  platform/PlainHttp.h
  platform/Image.h
  platform/KeyValueStore.h
  platform/TextureCache.h
  platform/WindowFit.h
  platform/X11Desktop.h
)
