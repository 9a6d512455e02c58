#pragma once

#include <icosphere/Icosphere.h>
#include <icosphere/Mat4.h>

#include <cstdint>

struct GLFWwindow;

// The sphere's shader program with its uniform and attribute locations (-1: no such name).
struct SphereShader {
    std::uint32_t program = 0;
    std::int32_t uniformMatrixModelView = 0;
    std::int32_t uniformMatrixModelViewProjection = 0;
    std::int32_t uniformMatrixNormal = 0;
    std::int32_t uniformLightPosition = 0;
    std::int32_t uniformLightAmbient = 0;
    std::int32_t uniformLightDiffuse = 0;
    std::int32_t uniformLightSpecular = 0;
    std::int32_t uniformMaterialAmbient = 0;
    std::int32_t uniformMaterialDiffuse = 0;
    std::int32_t uniformMaterialSpecular = 0;
    std::int32_t uniformMaterialShininess = 0;
    std::int32_t uniformMap0 = 0;
    std::int32_t uniformTextureUsed = 0;
    std::int32_t attribVertexPosition = 0;
    std::int32_t attribVertexNormal = 0;
    std::int32_t attribVertexTexCoord = 0;
};

// Application-wide variables. The one instance is constant-initialised: subdivisionLevel must
// already be 3 when the global sphere is constructed, whatever the order of static construction.
struct AppState {
    GLFWwindow* window = nullptr;
    int windowWidth = 0;
    int windowHeight = 0;
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    double mouseX = 0.0;
    double mouseY = 0.0;
    bool mouseLeftDown = false;
    bool mouseRightDown = false;
    float cameraAngleX = 0.0f;
    float cameraAngleY = 0.0f;
    float cameraDistance = 0.0f;
    int drawMode = 0;
    int subdivisionLevel = 3;
    std::uint32_t vao = 0;
    std::uint32_t vbo = 0;
    std::uint32_t ibo = 0;
    std::uint32_t textureId = 0;
    SphereShader sphereShader;
    icosphere::Mat4 projectionMatrix;
    icosphere::Mat4 modelViewMatrix;
};

extern AppState appState;
extern icosphere::Icosphere sphere;

// Sets the run-time defaults (all but window, subdivisionLevel, sphereShader and the matrices),
// then prints the sphere's statistics: the program's first console output.
void initSharedState();

// GLFW error callback: "[ERROR]: " and the description.
void onError(int error, const char* description);
