# The text overlay read back from the running program's window. The cell reader that does the
# reading (testing/overlay) is tested against synthetic windows without X.
set(OVERLAY_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})

add_executable(overlay_cell_reader_tests ${OVERLAY_TEST_DIR}/CellReaderTest.cpp)
target_link_libraries(overlay_cell_reader_tests
    PRIVATE icosphere_overlay_cell_reader GTest::gtest_main)
icosphere_warnings(overlay_cell_reader_tests)
gtest_discover_tests(overlay_cell_reader_tests NO_PRETTY_VALUES
                     PROPERTIES LABELS unit DISCOVERY_MODE PRE_TEST)

add_executable(e2e_overlay_tests ${OVERLAY_TEST_DIR}/OverlayTest.cpp)
target_link_libraries(e2e_overlay_tests PRIVATE icosphere_overlay_cell_reader GTest::gtest_main)
icosphere_warnings(e2e_overlay_tests)
icosphere_e2e_tests(e2e_overlay_tests 120)
