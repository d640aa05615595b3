# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
