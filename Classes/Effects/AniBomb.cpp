/*
 * Gets its animation, already autoreleased, from BaseAction's createCut.
 */
#include "Effects/AniBomb.h"

#include "App/ResIds.h"

AniBomb* AniBomb::create() { return createCut<AniBomb>(ResId::IMG_EXPLOSION, 1, 8, 150.f, 150.f); }
