# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The stand-in promotion service the content tests and local demos talk to.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
zafirel_test(promo_service_tests LABEL engine
  SOURCES
    tools/promo-server/PromoServiceTest.cpp
  LIBS PkgConfig::HTTPLIB promo_service)
