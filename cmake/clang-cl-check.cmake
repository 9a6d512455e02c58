# A check, not a build: clang-cl in its MSVC mode (_MSC_VER, /W4 /permissive-, MSVC's rules)
# compiles the program's and the libraries' sources here on Linux, so that what MSVC would warn
# about shows before anyone builds on Windows (make msvc-check). There is no Windows SDK here:
# mingw-w64's C headers and its libstdc++ stand in, which want GCC's attributes
# (-fgnuc-version) and a __declspec they can test for. Nothing is linked: the build stops at
# the static libraries and the objects of the programs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER clang-cl-14)
set(CMAKE_CXX_COMPILER clang-cl-14)
set(CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_LINKER lld-link-14)
set(CMAKE_AR llvm-lib-14)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

file(GLOB ICOSPHERE_MINGW_CXX_HEADERS /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++)
list(GET ICOSPHERE_MINGW_CXX_HEADERS 0 mingw_cxx)
# GLFW's header alone, linked into the build folder by make msvc-check, without the rest of the
# Linux system's include folder.
set(glfw_headers ${CMAKE_BINARY_DIR}/glfw-headers)
set(headers "-fgnuc-version=12 -D__STRICT_ANSI__ -D__declspec=__declspec")
# clang's intrin.h declares _setjmp as MSVC does, which mingw-w64 otherwise makes a macro.
string(APPEND headers " -DUSE_NO_MINGW_SETJMP_TWO_ARGS")
string(APPEND headers " -imsvc ${mingw_cxx} -imsvc ${mingw_cxx}/x86_64-w64-mingw32")
string(APPEND headers " -imsvc /usr/share/mingw-w64/include -imsvc ${glfw_headers}")
# cl's /W4 also warns of narrowing conversions (C4244, C4267) and of names that hide others
# (C4456 to C4458), which clang-cl's /W4 leaves out: asked for here by their clang names.
set(CMAKE_C_FLAGS_INIT "${headers}")
set(CMAKE_CXX_FLAGS_INIT "${headers} -Wconversion -Wno-sign-conversion -Wshadow")
