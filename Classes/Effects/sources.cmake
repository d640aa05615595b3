# Sources of Classes/Effects, relative to Classes/.
list(APPEND GAME_SOURCES
  Effects/iTemStorm.cpp
  Effects/ListStorm.cpp
  Effects/StormPath.cpp
  Effects/StormNode.cpp
  Effects/StormEfx.cpp
  Effects/StormBand.cpp
  Effects/StormEfxHozirontal.cpp
  Effects/StormEfxVertical.cpp
  Effects/BaseAction.cpp
  Effects/Ani4.cpp
  Effects/AniBomb.cpp
)
