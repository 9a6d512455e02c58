# npm packages pinned by a committed package.json and package-lock.json, installed with `npm ci`
# into DESTINATION/node_modules of the build tree when TARGET is built (again when either file
# changes), never into the source tree.
#   icosphere_npm_packages(TARGET SOURCE_DIRECTORY DESTINATION COMMENT)
find_program(NPM_EXECUTABLE npm REQUIRED)
function(icosphere_npm_packages target source destination comment)
    set(stamp ${destination}/node_modules/.package-lock.json)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${destination}
        COMMAND ${CMAKE_COMMAND} -E copy ${source}/package.json ${source}/package-lock.json
                ${destination}
        COMMAND ${NPM_EXECUTABLE} ci --no-audit --no-fund --loglevel=error
        WORKING_DIRECTORY ${destination}
        DEPENDS ${source}/package.json ${source}/package-lock.json
        COMMENT ${comment}
        VERBATIM)
    file(MAKE_DIRECTORY ${destination})
    add_custom_target(${target} DEPENDS ${stamp})
endfunction()
