# The program's scene, camera and input, judged from its window's pixels. The pixel judgements
# are a library of their own: the browser tests judge the page with them too.
add_library(icosphere_scene_pixels STATIC ${CMAKE_CURRENT_LIST_DIR}/ScenePixels.cpp)
target_include_directories(icosphere_scene_pixels PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(icosphere_scene_pixels
    PUBLIC icosphere_e2e_harness icosphere_template_painter icosphere::geometry)
icosphere_warnings(icosphere_scene_pixels)

add_executable(e2e_scene_tests
    ${CMAKE_CURRENT_LIST_DIR}/KeyPressCounter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SceneTest.cpp)
target_link_libraries(e2e_scene_tests
    PRIVATE icosphere_scene_pixels X11::X11 GTest::gtest_main)
# The program finds its painted texture in its run directory.
add_dependencies(e2e_scene_tests icosphere_texture)
icosphere_warnings(e2e_scene_tests)
icosphere_e2e_tests(e2e_scene_tests 120)
