/*
 * Appends cells in the order given, keeping any duplicates.
 */
#include "Board/EatOB.h"

EatOB* EatOB::create(int group) { return eng::autoreleased(new EatOB(group)); }

void EatOB::add(const std::vector<Vec2I>& cells) { cells_.insert(cells_.end(), cells.begin(), cells.end()); }
