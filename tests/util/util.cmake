# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Content loading: the text utilities, the service's replies, the text and
# picture loaders against a cpp-httplib server on the loopback interface, and
# the stand-in promotion service with the pictures the build draws for it.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
zafirel_test(util_tests LABEL content
  SOURCES
    util/StringUtilTest.cpp
    util/JsonReplyTest.cpp
    util/DataLoaderTest.cpp
    util/ImageLoaderTest.cpp
    util/PromoServerTest.cpp
  LIBS PkgConfig::HTTPLIB assetgen_tool promo_service)
target_compile_definitions(util_tests PRIVATE
  PROMO_DIR="${CMAKE_BINARY_DIR}/promo/"
  PROMO_SERVER_PATH="$<TARGET_FILE:promo-server>")
add_dependencies(util_tests promo-server promo_assets)
