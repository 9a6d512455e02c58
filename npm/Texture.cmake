# The template texture for the package: the program's own painter, compiled to WebAssembly and
# run under node at build time, writes the 1024 x 512 net as a BMP (there is no libpng here);
# make_texture.mjs encodes it as a palette PNG with node's zlib (the same pixels as the
# exporter's) and writes texture.js, which embeds the PNG's bytes so that no bundler has a file
# to find.
find_program(NODE_EXECUTABLE node REQUIRED)
if(NOT TARGET icosphere_template_painter)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tools/make_template
                     ${CMAKE_BINARY_DIR}/tools/make_template)
endif()

add_executable(icosphere_npm_make_template ${PROJECT_SOURCE_DIR}/tools/make_template/main.cpp)
target_link_libraries(icosphere_npm_make_template PRIVATE icosphere_template_painter)
icosphere_warnings(icosphere_npm_make_template)
# For node only, the output path a file on the build machine's disk; compiled synchronously, as
# this toolchain's loader would otherwise fetch() its .wasm by path, which node's fetch refuses.
target_link_options(icosphere_npm_make_template PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
                    -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1)
set_target_properties(icosphere_npm_make_template PROPERTIES OUTPUT_NAME make_template)

set(TEMPLATE_BMP ${CMAKE_CURRENT_BINARY_DIR}/icosahedron_template.bmp)
set(TEMPLATE_PNG ${ICOSPHERE_NPM_OUTPUT_DIR}/icosahedron_template.png)
set(TEXTURE_JS ${ICOSPHERE_NPM_OUTPUT_DIR}/texture.js)
add_custom_command(
    OUTPUT ${TEMPLATE_BMP}
    COMMAND ${NODE_EXECUTABLE} $<TARGET_FILE:icosphere_npm_make_template> ${TEMPLATE_BMP}
    DEPENDS icosphere_npm_make_template
    COMMENT "Painting the sphere texture for the npm package"
    VERBATIM)
add_custom_command(
    OUTPUT ${TEMPLATE_PNG} ${TEXTURE_JS}
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/make_texture.mjs ${TEMPLATE_BMP}
            ${TEMPLATE_PNG} ${TEXTURE_JS}
    DEPENDS ${TEMPLATE_BMP} ${CMAKE_CURRENT_SOURCE_DIR}/make_texture.mjs
    COMMENT "Encoding the sphere texture as icosahedron_template.png and texture.js"
    VERBATIM)
add_custom_target(icosphere_npm_texture
                  DEPENDS ${TEMPLATE_PNG} ${TEXTURE_JS})
add_dependencies(icosphere_npm_sources icosphere_npm_texture)
