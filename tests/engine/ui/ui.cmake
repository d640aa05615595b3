# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Controls: button menus, sliders, scroll and table views.
zafirel_test(engine_ui_tests LABEL engine
  SOURCES
    engine/ui/ButtonMenuTest.cpp
    engine/ui/SliderTest.cpp
    engine/ui/ScrollViewTest.cpp
    engine/ui/TableViewTest.cpp)
