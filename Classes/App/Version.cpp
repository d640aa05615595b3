/*
 * Returns the text of ZAFIREL_VERSION, which must be defined when this compiles.
 */
#include "App/Version.h"

const char* zafirelVersion() { return ZAFIREL_VERSION; }
