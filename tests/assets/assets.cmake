# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
zafirel_test(pictures_test LABEL assets SOURCES assets/pictures_test.cpp LIBS assetgen_pictures)
