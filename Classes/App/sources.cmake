# Sources of Classes/App, relative to Classes/.
list(APPEND GAME_SOURCES
  App/Version.cpp
  App/ApplicationManager.cpp
  App/MyApp.cpp
  App/BaseScreen.cpp
  App/BaseLayer.cpp
  App/BaseDialog.cpp
  App/Dialog.cpp
  App/AppDelegate.cpp
  App/Extras.cpp
  App/Res.cpp
  App/MySprite.cpp
  App/PictureButton.cpp
  App/PanelPicture.cpp
  App/Sound.cpp
)
