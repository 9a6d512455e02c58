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
# The site's copies leave out the scripts' comment lines and their lines' indentation, which are
# for their readers here: bytes every visitor would download (the first view keeps within its
# 400 KB). Neither script has a string or template that spans lines.
foreach(script "${WEB_PAGE_SCRIPT}:page.js" "${WEB_WARM_UP_SCRIPT}:warm-up.js")
    string(REPLACE ":" ";" pair ${script})
    list(GET pair 0 source)
    list(GET pair 1 name)
    # The copy in the build tree makes a change of the source configure the build again.
    configure_file(${source} ${CMAKE_BINARY_DIR}/web-scripts/${name} COPYONLY)
    file(READ ${CMAKE_BINARY_DIR}/web-scripts/${name} text)
    string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" stripped "${text}")
    string(REGEX REPLACE "^//[^\n]*\n" "" stripped "${stripped}")
    string(REGEX REPLACE "\n[ \t]+" "\n" stripped "${stripped}")
    set(site_copy ${ICOSPHERE_WEB_OUTPUT_DIR}/${name})
    set(current "")
    if(EXISTS ${site_copy})
        file(READ ${site_copy} current)
    endif()
    if(NOT current STREQUAL stripped)
        file(WRITE ${site_copy} "${stripped}")
    endif()
endforeach()
set_target_properties(icosphere PROPERTIES
    OUTPUT_NAME index
    SUFFIX .html
    RUNTIME_OUTPUT_DIRECTORY ${ICOSPHERE_WEB_OUTPUT_DIR}
    LINK_DEPENDS "${WEB_SHELL};${WEB_PAGE_GLFW}")
target_sources(icosphere PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PaintedTexture.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/StartUpInTasks.cpp)
target_include_directories(icosphere PRIVATE ${CMAKE_CURRENT_LIST_DIR})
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
    -sEXPORTED_RUNTIME_METHODS=callMain
    -Os)

# The pictures of "How it is built", drawn from the library's arrays at build time: the drawing
# tool, compiled to WebAssembly as the page is, runs under node and writes its SVG files into
# the site. The page asks for them only when they are scrolled near.
find_program(NODE_EXECUTABLE node REQUIRED)
add_executable(icosphere_web_draw_steps ${PROJECT_SOURCE_DIR}/tools/draw_steps/main.cpp)
target_link_libraries(icosphere_web_draw_steps PRIVATE icosphere::geometry)
icosphere_warnings(icosphere_web_draw_steps)
# For node only, writing to the build machine's disk; compiled synchronously, as this
# toolchain's loader would otherwise fetch() its .wasm by path, which node's fetch refuses.
target_link_options(icosphere_web_draw_steps PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
                    -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1)
set_target_properties(icosphere_web_draw_steps PROPERTIES OUTPUT_NAME draw_steps
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools/draw_steps)
set(WEB_STEP_PICTURES)
foreach(picture icosahedron grid pushed net shading)
    list(APPEND WEB_STEP_PICTURES ${ICOSPHERE_WEB_OUTPUT_DIR}/how-${picture}.svg)
endforeach()
add_custom_command(
    OUTPUT ${WEB_STEP_PICTURES}
    COMMAND ${NODE_EXECUTABLE} $<TARGET_FILE:icosphere_web_draw_steps> ${ICOSPHERE_WEB_OUTPUT_DIR}
    DEPENDS icosphere_web_draw_steps
    COMMENT "Drawing the pictures of how the sphere is built"
    VERBATIM)
add_custom_target(icosphere_web_pictures DEPENDS ${WEB_STEP_PICTURES})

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
            ${CMAKE_CURRENT_LIST_DIR}/Version.cmake ${WEB_STEP_PICTURES}
    COMMENT "Compressing the page's files (.br, .gz)"
    VERBATIM)
add_custom_target(icosphere_web_compressed ALL DEPENDS ${WEB_COMPRESSED_STAMP})

# The flat rows' loops, unrolled and vectorised for the desktop, are compiled for size here: the
# page's wasm has no SIMD and its builds are rare beside its frames. 0.5 KB less wasm.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/geometry/IcosphereFlat.cpp
                            DIRECTORY ${PROJECT_SOURCE_DIR}/src/geometry
                            PROPERTIES COMPILE_OPTIONS -Os)
