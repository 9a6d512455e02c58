# GLFW 3.3 or newer as the target `glfw`: from its CMake package, which vcpkg, MSYS2, Homebrew
# and Debian's libglfw3-dev all install, or else from pkg-config's glfw3 (a GLFW built by hand
# without its CMake files, or an older distribution).
find_package(glfw3 3.3 QUIET)
if(NOT TARGET glfw)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
        pkg_check_modules(ICOSPHERE_GLFW3 QUIET IMPORTED_TARGET glfw3>=3.3)
    endif()
    if(NOT ICOSPHERE_GLFW3_FOUND)
        message(FATAL_ERROR "GLFW 3.3 or newer not found, neither as a CMake package (glfw3Config.cmake) nor through pkg-config (glfw3.pc): install it (Debian: libglfw3-dev, Homebrew: glfw, vcpkg: glfw3, MSYS2: mingw-w64-ucrt-x86_64-glfw) or name its folder with -DCMAKE_PREFIX_PATH=...")
    endif()
    add_library(glfw INTERFACE)
    target_link_libraries(glfw INTERFACE PkgConfig::ICOSPHERE_GLFW3)
    message(STATUS "GLFW ${ICOSPHERE_GLFW3_VERSION} from pkg-config")
endif()
