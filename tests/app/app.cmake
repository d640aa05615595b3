# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.

# The application shell, headless: screen manager, screens and dialogs, MyApp
# and the launch.
zafirel_test(app_tests LABEL app SOURCES
  app/ScreenManagerTest.cpp
  app/DialogTest.cpp
  app/MyAppTest.cpp
)

# The built game as a process.
zafirel_test(app_process_tests LABEL app SOURCES
  app/ProcessTest.cpp
)
target_compile_definitions(app_process_tests PRIVATE ZAFIREL_EXE="$<TARGET_FILE:zafirel>")
add_dependencies(app_process_tests zafirel)

# The layers of the tree, read from the sources.
zafirel_test(layering_tests LABEL app SOURCES
  app/LayeringTest.cpp
)
# The engine's lists of the headers it offers, of those it keeps, and of the
# other platform's, which this build leaves out.
string(REPLACE ";" "," offered "${ENGINE_PUBLIC_HEADER_LIST}")
string(REPLACE ";" "," kept "${ENGINE_PRIVATE_HEADER_LIST}")
string(REPLACE ";" "," other "${ENGINE_OTHER_PLATFORM_HEADER_LIST}")
target_compile_definitions(layering_tests PRIVATE
  ZAFIREL_ENGINE_OFFERED_HEADERS="${offered}" ZAFIREL_ENGINE_KEPT_HEADERS="${kept}"
  ZAFIREL_ENGINE_OTHER_PLATFORM_HEADERS="${other}")
