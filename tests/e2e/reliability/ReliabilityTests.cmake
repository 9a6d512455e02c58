# Reliability of the real program: a soak, bad texture files and failure paths
# (e2e_reliability_tests), and a session under valgrind memcheck (memcheck_session, run by
# `make memcheck` through scripts/memcheck.sh, not by ctest).
set(RELIABILITY_DIR ${CMAKE_CURRENT_LIST_DIR})

add_executable(e2e_reliability_tests
    ${RELIABILITY_DIR}/Checks.cpp
    ${RELIABILITY_DIR}/Session.cpp
    ${RELIABILITY_DIR}/SoakTest.cpp
    ${RELIABILITY_DIR}/TextureFileTest.cpp
    ${RELIABILITY_DIR}/FailurePathTest.cpp)
target_link_libraries(e2e_reliability_tests
    PRIVATE icosphere_e2e_harness icosphere_bmp_builder GTest::gtest_main)
icosphere_warnings(e2e_reliability_tests)
# The soak takes 15 to 30 seconds on two cores, sanitized or not; the rest about a second each.
icosphere_e2e_tests(e2e_reliability_tests 300)

add_executable(memcheck_session ${RELIABILITY_DIR}/MemcheckSession.cpp ${RELIABILITY_DIR}/Session.cpp)
target_link_libraries(memcheck_session PRIVATE icosphere_e2e_harness)
icosphere_warnings(memcheck_session)
