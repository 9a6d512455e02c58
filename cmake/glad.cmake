# The OpenGL loader is generated at build time by Debian's glad generator; nothing generated is
# committed. --reproducible makes it use its bundled XML instead of the network.
find_program(GLAD_EXECUTABLE glad REQUIRED)
set(GLAD_OUT ${PROJECT_BINARY_DIR}/glad)
add_custom_command(
    OUTPUT ${GLAD_OUT}/src/gl.c ${GLAD_OUT}/include/glad/gl.h ${GLAD_OUT}/include/KHR/khrplatform.h
    COMMAND ${GLAD_EXECUTABLE} --quiet --reproducible --api gl:core=4.6 --extensions ""
            --out-path ${GLAD_OUT} c
    COMMENT "Generating the OpenGL loader with glad"
    VERBATIM)
add_library(icosphere_glad STATIC ${GLAD_OUT}/src/gl.c)
add_library(icosphere::glad ALIAS icosphere_glad)
target_include_directories(icosphere_glad SYSTEM PUBLIC ${GLAD_OUT}/include)
target_link_libraries(icosphere_glad PUBLIC ${CMAKE_DL_LIBS})
