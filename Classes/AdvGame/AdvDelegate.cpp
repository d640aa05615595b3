/*
 * Each destructor makes AdvHelper drop its pointers to the dying delegate.
 */
#include "AdvGame/AdvDelegate.h"

#include "AdvGame/AdvHelper.h"

AdvDelegate::~AdvDelegate() { AdvHelper::forget(this); }

AdvGiftDelegate::~AdvGiftDelegate() { AdvHelper::forget(this); }
