/*
 * Builds the text form of a pair: Vec2I(3, -1) gives "(3, -1)".
 */
#include "Util/Vec2I.h"

std::string Vec2I::toString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
