# What the desktop finds installed, the web build has from emscripten: GLFW 3 as a JavaScript
# library, and WebGL 2 behind a stand-in for the loader (web/include/glad/gl.h). The targets
# keep the desktop's names so the subsystems link exactly as they do there.
set(ICOSPHERE_WEB_FLAGS -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_library(icosphere_glad STATIC ${CMAKE_CURRENT_LIST_DIR}/WebGlCompat.cpp)
add_library(icosphere::glad ALIAS icosphere_glad)
target_include_directories(icosphere_glad SYSTEM PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
icosphere_warnings(icosphere_glad)

add_library(glfw INTERFACE)
# The GL header is the stand-in's, never the desktop GL/gl.h that GLFW would pull in.
target_compile_definitions(glfw INTERFACE GLFW_INCLUDE_NONE)
target_link_options(glfw INTERFACE ${ICOSPHERE_WEB_FLAGS})

add_library(OpenGL::GL INTERFACE IMPORTED)
