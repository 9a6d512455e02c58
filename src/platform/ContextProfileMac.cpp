/*
 * Answers true, so window creation asks for a forward-compatible context.
 */
#include "ContextProfile.h"

bool coreContextNeedsForwardCompat() {
    return true;
}
