# Names each file of the site as the page asks for it with a query of its content's hash
# ("index.wasm?v=0123456789abcdef"), so that a redeploy changes every name whose file changed:
# no cache, even one that goes by Last-Modified alone, pairs an old file with a new one. Files
# are tagged before the files that name them (the wasm before its script, everything before
# index.html); run again, the step replaces the earlier tags.
#   cmake -DSITE=DIRECTORY -P Version.cmake
# First, what the page's texture worker calls in the program's wasm (web/page.js), and the one
# import it gives: their names as the link minified them, read off index.js, into the attributes
# of index.html that name them.
file(READ ${SITE}/index.js program)
file(READ ${SITE}/index.html page)
foreach(export "paint:pagePaintTexture" "size:pagePaintedTextureSize")
    string(REPLACE ":" ";" pair ${export})
    list(GET pair 0 attribute)
    list(GET pair 1 function)
    set(key ${function}) # unminified: the function's own name
    if(program MATCHES "Module\\[\"_${function}\"\\]=Module\\[\"asm\"\\]\\[\"([^\"]+)\"\\]")
        set(key ${CMAKE_MATCH_1})
    endif()
    string(REGEX REPLACE "data-${attribute}-export=\"[^\"]*\"" "data-${attribute}-export=\"${key}\""
                         named "${page}")
    set(page "${named}")
endforeach()
# The one import the painter calls: large copies, which the wasm leaves to JavaScript.
set(key _emscripten_memcpy_big)
if(program MATCHES "\"([^\"]+)\":_emscripten_memcpy_big[,}]")
    set(key ${CMAKE_MATCH_1})
endif()
string(REGEX REPLACE "data-copy-import=\"[^\"]*\"" "data-copy-import=\"${key}\"" named "${page}")
set(page "${named}")
file(READ ${SITE}/index.html before)
if(NOT page STREQUAL before)
    file(WRITE ${SITE}/index.html "${page}")
endif()

set(references
    "how-icosahedron.svg:index.html"
    "how-grid.svg:index.html"
    "how-pushed.svg:index.html"
    "how-net.svg:index.html"
    "how-shading.svg:index.html"
    "index.wasm:index.js"
    "page.js:index.html"
    "warm-up.js:index.html"
    "index.js:index.html"
    "index.wasm:index.html")
foreach(reference ${references})
    string(REPLACE ":" ";" pair ${reference})
    list(GET pair 0 named)
    list(GET pair 1 naming)
    file(SHA256 ${SITE}/${named} hash)
    string(SUBSTRING ${hash} 0 16 tag)
    file(READ ${SITE}/${naming} text)
    string(REPLACE "." "\\." pattern ${named})
    string(REGEX REPLACE "${pattern}(\\?v=[0-9a-f]+)?" "${named}?v=${tag}" tagged "${text}")
    if(NOT tagged STREQUAL text)
        file(WRITE ${SITE}/${naming} "${tagged}")
    endif()
endforeach()
