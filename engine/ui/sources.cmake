# Sources and headers of engine/ui, relative to engine/.
list(APPEND ENGINE_SOURCES
  ui/ImageButton.cpp
  ui/Slider.cpp
  ui/ScrollView.cpp
  ui/TableView.cpp
)
# What the module offers: the headers the game, the desktop shell, the tools
# and the benchmarks can include. It keeps none of its own.
list(APPEND ENGINE_HEADERS
  ui/HitTest.h
  ui/ImageButton.h
  ui/ScrollView.h
  ui/Slider.h
  ui/TableView.h
)
