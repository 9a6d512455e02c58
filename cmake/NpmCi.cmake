# npm packages for the build tree, installed from a committed package.json and lock file when
# something that needs them is built:
#   icosphere_npm_ci(TARGET SOURCE_DIR INSTALL_DIR COMMENT [ALL] [ARGS npm ci arguments...])
# makes INSTALL_DIR/node_modules and the custom target TARGET that stands for it (built by
# default with ALL).
function(icosphere_npm_ci target source_dir install_dir comment)
    cmake_parse_arguments(PARSE_ARGV 4 NPM "ALL" "" "ARGS")
    find_program(NPM_EXECUTABLE npm REQUIRED)
    set(stamp ${install_dir}/node_modules/.package-lock.json)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E copy ${source_dir}/package.json ${source_dir}/package-lock.json
                ${install_dir}
        COMMAND ${NPM_EXECUTABLE} ci --no-audit --no-fund --loglevel=error ${NPM_ARGS}
        WORKING_DIRECTORY ${install_dir}
        DEPENDS ${source_dir}/package.json ${source_dir}/package-lock.json
        COMMENT ${comment}
        VERBATIM)
    file(MAKE_DIRECTORY ${install_dir})
    if(NPM_ALL)
        add_custom_target(${target} ALL DEPENDS ${stamp})
    else()
        add_custom_target(${target} DEPENDS ${stamp})
    endif()
endfunction()
