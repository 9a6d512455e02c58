/*
 * Answers false, so the forward-compatible hint stays unset here.
 */
#include "ContextProfile.h"

bool coreContextNeedsForwardCompat() {
    return false;
}
