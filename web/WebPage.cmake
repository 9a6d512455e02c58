# The program as a page: index.html (from web/shell.html), page.js, index.js, index.wasm and
# index.data, which holds the painted texture in the working directory of the page's file system.
set(ICOSPHERE_WEB_OUTPUT_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page is written")
file(MAKE_DIRECTORY ${ICOSPHERE_WEB_OUTPUT_DIR})

set(WEB_SHELL ${CMAKE_CURRENT_LIST_DIR}/shell.html)
set(WEB_TEXTURE ${ICOSPHERE_RUN_DIR}/icosahedron_template3.bmp)
# The page's own behaviour (touch, buttons, sizes, the WebGL 2 check) and its GLFW for HiDPI.
set(WEB_PAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/page.js)
set(WEB_PAGE_GLFW ${CMAKE_CURRENT_LIST_DIR}/PageGlfw.js)
configure_file(${WEB_PAGE_SCRIPT} ${ICOSPHERE_WEB_OUTPUT_DIR}/page.js COPYONLY)
set_target_properties(icosphere PROPERTIES
    OUTPUT_NAME index
    SUFFIX .html
    RUNTIME_OUTPUT_DIRECTORY ${ICOSPHERE_WEB_OUTPUT_DIR}
    LINK_DEPENDS "${WEB_SHELL};${WEB_TEXTURE};${WEB_PAGE_SCRIPT};${WEB_PAGE_GLFW}")
target_link_options(icosphere PRIVATE
    --shell-file ${WEB_SHELL}
    --js-library ${WEB_PAGE_GLFW}
    --preload-file ${WEB_TEXTURE}@/icosahedron_template3.bmp
    -sENVIRONMENT=web
    -sMINIFY_HTML=0)
add_dependencies(icosphere icosphere_texture)

# The painter runs at build time under node (the toolchain's emulator) and writes the real file.
# Instantiated synchronously: the loader of this emscripten would fetch() the .wasm, which
# newer node has but cannot use on a file path.
target_link_options(icosphere_make_template PRIVATE -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)
