# The zip a Windows user unpacks and double-clicks: a folder icosphere/ with the program, its
# texture beside it (the program reads it from its working directory, which a double-click sets
# to the program's folder, or finds it beside the .exe), and the licences: the project's, and the
# built-in font's, whose licence travels with every copy.
set(ICOSPHERE_ZIP ${PROJECT_BINARY_DIR}/icosphere-windows.zip)
set(ICOSPHERE_ZIP_STAGING ${PROJECT_BINARY_DIR}/zip)
file(MAKE_DIRECTORY ${ICOSPHERE_ZIP_STAGING})
set(folder ${ICOSPHERE_ZIP_STAGING}/icosphere)
add_custom_command(
    OUTPUT ${ICOSPHERE_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:icosphere>
            ${ICOSPHERE_RUN_DIR}/icosahedron_template3.bmp ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${folder}/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/tools/make_font/OFL.txt
            ${folder}/OFL.txt
    COMMAND ${CMAKE_COMMAND} -E tar cf ${ICOSPHERE_ZIP} --format=zip icosphere
    WORKING_DIRECTORY ${ICOSPHERE_ZIP_STAGING}
    DEPENDS icosphere icosphere_texture ${PROJECT_SOURCE_DIR}/LICENSE
            ${PROJECT_SOURCE_DIR}/tools/make_font/OFL.txt
    COMMENT "Packing icosphere-windows.zip"
    VERBATIM)
add_custom_target(icosphere_windows_zip ALL DEPENDS ${ICOSPHERE_ZIP})
