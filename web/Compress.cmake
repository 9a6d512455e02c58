# Writes a brotli (.br) and a gzip (.gz) copy beside each file of the site, for servers that send
# a compressed copy to browsers that accept one (web/serve.mjs does); the copies of files that
# are gone go too, as does the texture file that earlier builds downloaded (index.data).
#   cmake -DSITE=DIRECTORY -DBROTLI=PATH -DGZIP=PATH -P Compress.cmake
file(REMOVE ${SITE}/index.data)
file(GLOB copies ${SITE}/*.br ${SITE}/*.gz)
foreach(copy ${copies})
    string(REGEX REPLACE "\\.(br|gz)$" "" original ${copy})
    if(NOT EXISTS ${original})
        file(REMOVE ${copy})
    endif()
endforeach()
file(GLOB files LIST_DIRECTORIES false ${SITE}/*)
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$")
foreach(file ${files})
    execute_process(COMMAND ${BROTLI} --force --best --keep ${file} RESULT_VARIABLE brotliFailed)
    execute_process(COMMAND ${GZIP} --force --best --keep --no-name ${file}
                    RESULT_VARIABLE gzipFailed)
    if(brotliFailed OR gzipFailed)
        message(FATAL_ERROR "cannot compress ${file}")
    endif()
endforeach()
