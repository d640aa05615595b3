# Run by `cmake --install`: writes the menu entry with the program's installed
# path. Given ZAFIREL_APP_ID, ZAFIREL_BINDIR, ZAFIREL_DATADIR (as configured,
# relative to the prefix unless absolute) and ZAFIREL_DESKTOP_IN.
function(zafirel_under_prefix dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

zafirel_under_prefix("${ZAFIREL_BINDIR}" bindir)
zafirel_under_prefix("${ZAFIREL_DATADIR}" datadir)
set(EXEC_PATH "${bindir}/zafirel")
# An Exec value with a space, a quote or a character the entry rules reserve
# is quoted, and the characters that are special inside quotes escaped.
set(EXEC_LINE "${EXEC_PATH}")
string(REGEX MATCH "[] \t\n\"'\\\\><~|&;$*?#()`[]" special "${EXEC_PATH}")
if(NOT special STREQUAL "")
  string(REPLACE "\\" "\\\\" EXEC_LINE "${EXEC_LINE}")
  string(REPLACE "\"" "\\\"" EXEC_LINE "${EXEC_LINE}")
  string(REPLACE "`" "\\`" EXEC_LINE "${EXEC_LINE}")
  string(REPLACE "$" "\\$" EXEC_LINE "${EXEC_LINE}")
  set(EXEC_LINE "\"${EXEC_LINE}\"")
endif()
# In a desktop entry a backslash is itself escaped once more.
string(REPLACE "\\" "\\\\" EXEC_LINE "${EXEC_LINE}")
string(REPLACE "\\" "\\\\" EXEC_PATH_ENTRY "${EXEC_PATH}")
set(EXEC_PATH "${EXEC_PATH_ENTRY}")

set(entry "$ENV{DESTDIR}${datadir}/applications/${ZAFIREL_APP_ID}.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${ZAFIREL_DESKTOP_IN}" "${entry}" @ONLY)
