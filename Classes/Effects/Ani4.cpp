/*
 * Cuts and wraps one animation through createCut, with fixed measurements.
 */
#include "Effects/Ani4.h"

#include "App/ResIds.h"

Ani4* Ani4::create() { return createCut<Ani4>(ResId::IMG_FIRE, 1, 8, 90.f, 90.f); }
