# Warnings for our own targets (not for third-party code).
function(zafirel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wno-unused-parameter -Wno-missing-field-initializers)
  if(ZAFIREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
