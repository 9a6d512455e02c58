/*
 * Forwards seam queries to the same test that claimVertex applies when welding.
 */
#include "Icosphere.h"
#include "SeamTest.h"

namespace icosphere {

bool liesOnSeam(float s, float t) {
    return seams::onAnySeam(s, t);
}

} // namespace icosphere
