# Sources of Classes/Platform, relative to Classes/. The JNI back end and the
# exported callbacks (JniJava.cpp, JniCallbacks.cpp) need a JDK's headers and
# are built into the native bridge library by java/CMakeLists.txt.
list(APPEND GAME_SOURCES
  Platform/JavaCall.cpp
  Platform/DesktopJava.cpp
  Platform/JavaResults.cpp
  Platform/MainThread.cpp
  Platform/Utf16.cpp
  Platform/DeviceHelper.cpp
  Platform/GameHelper.cpp
  Platform/FIRHelper.cpp
)
