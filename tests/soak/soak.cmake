# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Seeded games played by a bot, with the board's invariants checked every
# tick. ZAFIREL_LONG=1 plays many more and longer games.
zafirel_test(board_soak_tests LABEL soak TIMEOUT 600
  SOURCES
    soak/BoardSoakTest.cpp
  LIBS play_harness)

# The autoplay bot: its moves, dialogs and video answers, the cross-promotion
# closed by its corner (against a loopback promotion service), its tally and
# its trace in the headless engine, and the built game played by it from the
# command line.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
zafirel_test(autoplay_tests LABEL soak
  SOURCES
    soak/AutoplayTest.cpp
    soak/AutoplayPromotionTest.cpp
  LIBS play_harness autoplay PkgConfig::HTTPLIB assetgen_tool)
target_include_directories(autoplay_tests PRIVATE ${RAPIDJSON_INCLUDE_DIRS})
zafirel_test(autoplay_process_tests LABEL soak TIMEOUT 300
  SOURCES
    soak/AutoplayProcessTest.cpp)
target_include_directories(autoplay_process_tests PRIVATE ${RAPIDJSON_INCLUDE_DIRS})
target_compile_definitions(autoplay_process_tests PRIVATE ZAFIREL_BIN="$<TARGET_FILE:zafirel>")
add_dependencies(autoplay_process_tests zafirel)

# The soak ./test.sh also builds and runs under the sanitizers, in its own
# tree (build-sanitize/): seeded games of both modes from the launch, the
# board checked every tick, games left through the settings panel and taken
# up again. ZAFIREL_LONG=1 plays a few hundred games.
zafirel_test(sanitizer_soak_tests LABEL soak TIMEOUT 3000
  SOURCES
    soak/SanitizerSoakTest.cpp
  LIBS play_harness autoplay)
