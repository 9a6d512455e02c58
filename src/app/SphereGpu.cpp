// Placeholder.
#include "SphereGpu.h"
bool initSphereShader() { return false; }
void uploadSphereBuffers() {}
std::uint32_t loadSphereTexture() { return 0; }
