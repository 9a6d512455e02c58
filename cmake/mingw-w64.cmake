# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (make windows). The posix thread model
# gives libstdc++ its std::thread and std::mutex. What the build runs of its own (make_template,
# the tests' discovery) goes through CMAKE_CROSSCOMPILING_EMULATOR, scripts/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ICOSPHERE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ICOSPHERE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ICOSPHERE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ICOSPHERE_MINGW_TRIPLE}-windres)

# Libraries and packages come from mingw's own tree and from what make windows built for it
# (GLFW, GoogleTest: CMAKE_PREFIX_PATH), never from the host's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ICOSPHERE_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Linked statically, the .exe runs on its own: no libgcc_s_seh-1.dll, libstdc++-6.dll or
# libwinpthread-1.dll to ship beside it (and wine finds none of them either).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
