# The program as a page: index.html (from web/shell.html), warm-up.js, page.js, index.js and
# index.wasm, which also paints the texture into the working directory of the page's file
# system (PaintedTexture.cpp).
set(ICOSPHERE_WEB_OUTPUT_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page is written")
file(MAKE_DIRECTORY ${ICOSPHERE_WEB_OUTPUT_DIR})

set(WEB_SHELL ${CMAKE_CURRENT_LIST_DIR}/shell.html)
# The page's own behaviour (touch, buttons, sizes, the WebGL 2 check) and its GLFW for HiDPI;
# the warm-up of WebGL that the check waits for.
set(WEB_PAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/page.js)
set(WEB_PAGE_GLFW ${CMAKE_CURRENT_LIST_DIR}/PageGlfw.js)
set(WEB_WARM_UP_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WarmUpWebGl.js)
configure_file(${WEB_PAGE_SCRIPT} ${ICOSPHERE_WEB_OUTPUT_DIR}/page.js COPYONLY)
configure_file(${WEB_WARM_UP_SCRIPT} ${ICOSPHERE_WEB_OUTPUT_DIR}/warm-up.js COPYONLY)
set_target_properties(icosphere PROPERTIES
    OUTPUT_NAME index
    SUFFIX .html
    RUNTIME_OUTPUT_DIRECTORY ${ICOSPHERE_WEB_OUTPUT_DIR}
    LINK_DEPENDS "${WEB_SHELL};${WEB_PAGE_GLFW}")
target_sources(icosphere PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PaintedTexture.cpp)
target_link_libraries(icosphere PRIVATE icosphere_template_painter)
# The program asks for no WebGL extension: enabling them all on a new context cost 57 ms of
# start-up (SwiftShader). The link optimises for size (the code stays compiled with -O3): 17 KB
# less wasm (233 KB), which keeps the site within its 400 KB; the frames spend their time in
# WebGL, and their times stayed within the machine's noise (make bench-web). The memory grows
# as the page's level control asks for more (level 100, flat: about 45 MB of arrays); the levels
# SPACE reaches stay within the first 16 MB.
target_link_options(icosphere PRIVATE
    --shell-file ${WEB_SHELL}
    --js-library ${WEB_PAGE_GLFW}
    -sENVIRONMENT=web
    -sMINIFY_HTML=0
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sGL_SUPPORT_SIMPLE_ENABLE_EXTENSIONS=0
    -sALLOW_MEMORY_GROWTH=1
    -Os)

# After each link or new page script, the site's files named by their content (Version.cmake)
# and compressed beside them (Compress.cmake).
find_program(BROTLI_EXECUTABLE brotli REQUIRED)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(WEB_COMPRESSED_STAMP ${CMAKE_BINARY_DIR}/web-compressed.stamp)
add_custom_command(
    OUTPUT ${WEB_COMPRESSED_STAMP}
    COMMAND ${CMAKE_COMMAND} -DSITE=${ICOSPHERE_WEB_OUTPUT_DIR}
            -P ${CMAKE_CURRENT_LIST_DIR}/Version.cmake
    COMMAND ${CMAKE_COMMAND} -DSITE=${ICOSPHERE_WEB_OUTPUT_DIR} -DBROTLI=${BROTLI_EXECUTABLE}
            -DGZIP=${GZIP_EXECUTABLE} -P ${CMAKE_CURRENT_LIST_DIR}/Compress.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${WEB_COMPRESSED_STAMP}
    DEPENDS icosphere $<TARGET_FILE:icosphere> ${ICOSPHERE_WEB_OUTPUT_DIR}/page.js
            ${ICOSPHERE_WEB_OUTPUT_DIR}/warm-up.js ${CMAKE_CURRENT_LIST_DIR}/Compress.cmake
            ${CMAKE_CURRENT_LIST_DIR}/Version.cmake
    COMMENT "Compressing the page's files (.br, .gz)"
    VERBATIM)
add_custom_target(icosphere_web_compressed ALL DEPENDS ${WEB_COMPRESSED_STAMP})
