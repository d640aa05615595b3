# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The maker's promotions: the service's addresses, the cross-promotion full
# screen and the free-coin app list against a loopback server, and the built
# game's launch with and without the service.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
zafirel_test(advgame_tests LABEL content
  SOURCES
    advgame/PromoUrlsTest.cpp
    advgame/CrossPromotionTest.cpp
    advgame/FreeCoinListTest.cpp
  LIBS PkgConfig::HTTPLIB assetgen_tool)

zafirel_test(advgame_process_tests LABEL content
  SOURCES
    advgame/PromoLaunchTest.cpp
  LIBS PkgConfig::HTTPLIB assetgen_tool)
target_compile_definitions(advgame_process_tests PRIVATE ZAFIREL_EXE="$<TARGET_FILE:zafirel>")
add_dependencies(advgame_process_tests zafirel)
