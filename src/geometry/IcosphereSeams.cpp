#include "Icosphere.h"
#include "SeamTest.h"

bool liesOnSeam(float s, float t) {
    return seams::onAnySeam(s, t);
}
