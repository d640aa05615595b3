# Sources and headers of engine/ui, relative to engine/.
list(APPEND ENGINE_SOURCES
  ui/ImageButton.cpp
  ui/Slider.cpp
  ui/ScrollView.cpp
  ui/TableView.cpp
)
list(APPEND ENGINE_HEADERS
  ui/HitTest.h
  ui/ImageButton.h
  ui/ScrollView.h
  ui/Slider.h
  ui/TableView.h
)
