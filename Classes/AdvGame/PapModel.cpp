/*
 * Makes a blank entry, which the caller must retain to keep.
 */
#include "AdvGame/PapModel.h"

PapModel* PapModel::create() { return eng::autoreleased(new PapModel()); }
