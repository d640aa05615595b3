# Warnings for our own targets (not for third-party code).
function(zafirel_warnings target)
  # -Wconversion: a narrowing that loses a value is written out as a cast;
  # -Woverloaded-virtual: no declaration hides a base class's virtual.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Woverloaded-virtual
    -Wno-unused-parameter -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
  else()
    # Clang's -Wconversion takes in sign changes as well, which GCC's (in C++)
    # does not: both compilers hold the code to the same rule.
    target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local -Wno-sign-conversion)
  endif()
  if(ZAFIREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
