# Sources of engine/ui, relative to engine/.
list(APPEND ENGINE_SOURCES
  ui/ImageButton.cpp
  ui/Slider.cpp
  ui/ScrollView.cpp
  ui/TableView.cpp
)
