# Names each file of the site as the page asks for it with a query of its content's hash
# ("index.wasm?v=0123456789abcdef"), so that a redeploy changes every name whose file changed:
# no cache, even one that goes by Last-Modified alone, pairs an old file with a new one. Files
# are tagged before the files that name them (the wasm before its script, everything before
# index.html); run again, the step replaces the earlier tags.
#   cmake -DSITE=DIRECTORY -P Version.cmake
set(references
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
