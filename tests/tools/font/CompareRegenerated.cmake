# Runs make_font into an empty directory and compares its output with the committed file.
# Inputs: MAKE_FONT, FONT_FILE, COMMITTED, WORK_DIR.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(regenerated "${WORK_DIR}/FontData.cpp")

execute_process(COMMAND "${MAKE_FONT}" "${regenerated}" "${FONT_FILE}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_font failed with status ${status}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${regenerated}" "${COMMITTED}"
                RESULT_VARIABLE different)
if(different)
    message(FATAL_ERROR "${COMMITTED} differs from what make_font writes now (${regenerated}); "
                        "run make font and commit the result")
endif()
message(STATUS "make_font reproduces ${COMMITTED}")
