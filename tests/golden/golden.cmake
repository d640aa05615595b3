# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The game's stored spellings (its settings keys, its saved games' files,
# the service's requests and replies, its picture caches) held against what
# the built game writes, asks and logs when it runs as a process beside the
# loopback promotion service, and what its engine stores of the two things
# a desktop run cannot be made to do.
zafirel_test(golden_tests LABEL app
  SOURCES golden/StoredSpellingsTest.cpp
  LIBS assetgen_tool)
target_include_directories(golden_tests PRIVATE ${RAPIDJSON_INCLUDE_DIRS})
target_compile_definitions(golden_tests PRIVATE
  ZAFIREL_EXE="$<TARGET_FILE:zafirel>"
  ZAFIREL_PROMO_SERVER="$<TARGET_FILE:promo-server>")
add_dependencies(golden_tests zafirel promo-server)
