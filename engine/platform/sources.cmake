# Sources and headers of engine/platform, relative to engine/.
list(APPEND ENGINE_SOURCES
  platform/AppName.cpp
  platform/Audio.cpp
  platform/KeyValueStore.cpp
  platform/Files.cpp
  platform/FolderLock.cpp
  platform/Image.cpp
  platform/TextureCache.cpp
  platform/Gamepad.cpp
  platform/WindowFit.cpp
  platform/FramePacing.cpp
  platform/Application.cpp
)
# What the module offers: the headers the game, the desktop shell, the tools
# and the benchmarks can include.
list(APPEND ENGINE_HEADERS
  platform/AppName.h
  platform/Application.h
  platform/Audio.h
  platform/Files.h
  platform/FolderLock.h
  platform/Gamepad.h
  platform/HttpClient.h
  platform/Image.h
  platform/KeyValueStore.h
  platform/Platform.h
  platform/TextureCache.h
)
# What it keeps: headers only the engine's sources and its own tests include.
list(APPEND ENGINE_PRIVATE_HEADERS
  platform/FramePacing.h
  platform/WindowFit.h
)
# The platform's own back ends, the browser's beside the desktop's, behind
# Platform.h and HttpClient.h. The desktop's display pieces (the X server's
# connection, its window manager) and its plain HTTP client are the
# desktop's alone, and the engine keeps them; it offers the reader of HTTP
# replies, which the fuzz suite tries as outside input. The browser's
# IndexedDB folder and page address are the page's, whose shell reaches
# them. The other platform's headers stay out of this build's include roots.
set(DESKTOP_PLATFORM_HEADERS
  platform/HttpReply.h
)
set(DESKTOP_PLATFORM_PRIVATE_HEADERS
  platform/DisplayConnection.h
  platform/PlainHttp.h
  platform/X11Desktop.h
)
set(WEB_PLATFORM_HEADERS
  platform/PlatformWeb.h
)
if(EMSCRIPTEN)
  list(APPEND ENGINE_SOURCES
    platform/PlatformWeb.cpp
    platform/HttpClientWeb.cpp
  )
  list(APPEND ENGINE_HEADERS ${WEB_PLATFORM_HEADERS})
  list(APPEND ENGINE_OTHER_PLATFORM_HEADERS ${DESKTOP_PLATFORM_HEADERS} ${DESKTOP_PLATFORM_PRIVATE_HEADERS})
else()
  list(APPEND ENGINE_SOURCES
    platform/Platform.cpp
    platform/HttpClient.cpp
    platform/HttpReply.cpp
    platform/PlainHttp.cpp
    platform/CurlLibrary.cpp
    platform/DisplayConnection.cpp
    platform/X11Desktop.cpp
  )
  list(APPEND ENGINE_HEADERS ${DESKTOP_PLATFORM_HEADERS})
  list(APPEND ENGINE_PRIVATE_HEADERS ${DESKTOP_PLATFORM_PRIVATE_HEADERS})
  list(APPEND ENGINE_OTHER_PLATFORM_HEADERS ${WEB_PLATFORM_HEADERS})
endif()
