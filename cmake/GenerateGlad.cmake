# Writes the OpenGL loader with Debian's glad generator: the core profile's functions up to 4.6,
# no extensions, from glad's bundled XML (--reproducible: no network, no date in the files).
# Run as a script: cmake -DGLAD=glad -DOUT_DIR=dir -P GenerateGlad.cmake, which writes
# OUT_DIR/include/glad/gl.h, OUT_DIR/include/KHR/khrplatform.h and OUT_DIR/src/gl.c. `make glad`
# writes them into src/glad; the test glad_loader_regenerates writes them into its scratch
# folder and compares them with the committed ones.
set(GLAD_FILES include/glad/gl.h include/KHR/khrplatform.h src/gl.c)
if(CMAKE_SCRIPT_MODE_FILE)
    execute_process(COMMAND "${GLAD}" --quiet --reproducible --api gl:core=4.6 --extensions ""
                            --out-path "${OUT_DIR}" c
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "glad failed with status ${status}")
    endif()
endif()
