# Sources of Classes/AdvGame, relative to Classes/.
list(APPEND GAME_SOURCES
  AdvGame/AdvDelegate.cpp
  AdvGame/AdvHelper.cpp
  AdvGame/AdvGameHelper.cpp
  AdvGame/AdvGameLayer.cpp
  AdvGame/ImageAdvLoader.cpp
  AdvGame/PapModel.cpp
  AdvGame/PromoUrls.cpp
)
